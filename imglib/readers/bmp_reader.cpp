// Windows bitmap files: 8-bit (with a 256-entry colour table) and 24-bit, uncompressed.
#include "core/dib.h"
#include "readers/readers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace orv::img {

namespace {

constexpr std::uint16_t kBmpType = 0x4D42;  // "BM"
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::size_t kColourTableBytes = 256 * 4;

BITMAPINFOHEADER parse_info_header(Bytes b) {
  BITMAPINFOHEADER h;
  h.biSize = le32_at(b, 0);
  h.biWidth = static_cast<LONG>(le32_at(b, 4));
  h.biHeight = static_cast<LONG>(le32_at(b, 8));
  h.biPlanes = le16_at(b, 12);
  h.biBitCount = le16_at(b, 14);
  h.biCompression = le32_at(b, 16);
  h.biSizeImage = le32_at(b, 20);
  h.biXPelsPerMeter = static_cast<LONG>(le32_at(b, 24));
  h.biYPelsPerMeter = static_cast<LONG>(le32_at(b, 28));
  h.biClrUsed = le32_at(b, 32);
  h.biClrImportant = le32_at(b, 36);
  return h;
}

}  // namespace

ReadResult read_bmp(Bytes file, PictureSink& sink) {
  ByteReader in(file);
  auto file_header = in.take(kFileHeaderBytes);
  if (!file_header) {
    // Too short for a file header: a bitmap only if it at least says so.
    return file.size() >= 2 && le16_at(file, 0) == kBmpType ? ReadResult::error : ReadResult::not_this_format;
  }
  if (le16_at(*file_header, 0) != kBmpType) return ReadResult::not_this_format;
  const std::uint32_t pixel_offset = le32_at(*file_header, 10);

  auto info_bytes = in.take(kInfoHeaderBytes);
  if (!info_bytes) return ReadResult::error;
  BITMAPINFOHEADER info = parse_info_header(*info_bytes);  // biSize is deliberately not checked
  if (info.biBitCount != 8 && info.biBitCount != 24) return ReadResult::not_this_format;
  // A picture without pixels, or one drawn right to left, is no bitmap we can show.
  if (info.biWidth <= 0 || info.biHeight == 0) return ReadResult::not_this_format;

  BITMAPINFO* header = sink.allocate_header();
  if (!header) return ReadResult::no_memory;
  if (info.biBitCount == 8) {
    // Always 256 entries from offset 54, as many as the file has: entries past a shorter table
    // are never used by its pixels.
    Bytes table = in.take_upto(kColourTableBytes);
    for (std::size_t i = 0; i < table.size() / 4; ++i) {
      RGBQUAD& entry = header->bmiColors[i];
      entry.rgbBlue = table[i * 4];
      entry.rgbGreen = table[i * 4 + 1];
      entry.rgbRed = table[i * 4 + 2];
      entry.rgbReserved = table[i * 4 + 3];
    }
  }
  if (info.biCompression != BI_RGB) return ReadResult::not_this_format;

  // round4(width) x rows (x 3 for 24 bits) is at least what the DIB needs.
  const bool top_down = info.biHeight < 0;
  const std::uint64_t rows = top_down ? -static_cast<std::int64_t>(info.biHeight) : info.biHeight;
  const std::uint64_t bytes = round4(static_cast<std::uint64_t>(info.biWidth)) * rows * (info.biBitCount / 8);
  if (bytes > SIZE_MAX) return ReadResult::no_memory;
  std::uint8_t* pixels = sink.allocate_pixels(static_cast<std::size_t>(bytes));
  if (!pixels) return ReadResult::no_memory;

  in.seek(pixel_offset);
  Bytes data = in.take_upto(static_cast<std::size_t>(bytes));  // a file that ends sooner fills less
  std::memcpy(pixels, data.data(), data.size());

  if (top_down) {
    // Our pictures are always stored bottom row first.
    info.biHeight = static_cast<LONG>(rows);
    reverse_rows(pixels, static_cast<std::size_t>(rows),
                 static_cast<std::size_t>(dib_stride(static_cast<std::uint64_t>(info.biWidth), info.biBitCount)));
  }
  header->bmiHeader = info;
  return ReadResult::ok;
}

}  // namespace orv::img
