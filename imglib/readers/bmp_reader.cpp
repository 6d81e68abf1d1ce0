// Windows bitmap files: 8-bit (with a 256-entry colour table) and 24-bit, uncompressed.
#include "core/dib.h"
#include "readers/readers.h"

#include <array>
#include <cstdint>
#include <string>

namespace orv::imglib {

namespace {

constexpr std::uint16_t kBmpType = 0x4D42;  // "BM"
constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::size_t kColourTableBytes = 256 * 4;

// The caller has read all 40 bytes.
BITMAPINFOHEADER parse_info_header(Bytes b) {
  base::ByteReader in(b);
  BITMAPINFOHEADER h;
  h.biSize = in.u32le().value_or(0);
  h.biWidth = in.i32le().value_or(0);
  h.biHeight = in.i32le().value_or(0);
  h.biPlanes = in.u16le().value_or(0);
  h.biBitCount = in.u16le().value_or(0);
  h.biCompression = in.u32le().value_or(0);
  h.biSizeImage = in.u32le().value_or(0);
  h.biXPelsPerMeter = in.i32le().value_or(0);
  h.biYPelsPerMeter = in.i32le().value_or(0);
  h.biClrUsed = in.u32le().value_or(0);
  h.biClrImportant = in.u32le().value_or(0);
  return h;
}

// Reads up to `count` bytes into `out`; a file that ends sooner fills less.
bool read_pixels(PictureSource& file, std::uint8_t* out, std::size_t count) {
  constexpr std::size_t kPiece = std::size_t{1} << 30;  // the file calls take 32-bit counts
  while (count > 0) {
    const std::size_t want = count < kPiece ? count : kPiece;
    const std::optional<std::size_t> got = file.read({out, want});
    if (!got) return false;
    if (*got < want) return true;
    out += want;
    count -= want;
  }
  return true;
}

}  // namespace

ReadResult read_bmp(PictureSource& file, PictureSink& sink) {
  std::array<std::uint8_t, kFileHeaderBytes> file_header{};
  const std::optional<std::size_t> got = file.read(file_header);
  if (!got) return ReadResult::error;
  const std::optional<std::uint16_t> type = base::le16_at(Bytes(file_header.data(), *got), 0);
  if (type != kBmpType) return ReadResult::not_this_format;
  if (*got < kFileHeaderBytes) return ReadResult::error;  // says it is a bitmap, but ends at once
  const std::uint32_t pixel_offset = base::load_le32(file_header.data() + 10);

  std::array<std::uint8_t, kInfoHeaderBytes> info_bytes{};
  if (!read_exact(file, info_bytes)) return ReadResult::error;
  BITMAPINFOHEADER info = parse_info_header(info_bytes);  // biSize is deliberately not checked
  if (info.biBitCount != 8 && info.biBitCount != 24) {
    sink.decline(std::to_string(info.biBitCount) + " bits per pixel");
    return ReadResult::not_this_format;
  }
  // A picture without pixels, or one drawn right to left, is no bitmap we can show.
  if (info.biWidth <= 0 || info.biHeight == 0) return ReadResult::not_this_format;

  BITMAPINFO* header = sink.allocate_header();
  if (!header) return ReadResult::no_memory;
  if (info.biBitCount == 8) {
    // Always 256 entries from offset 54, as many as the file has: entries past a shorter table
    // are never used by its pixels.
    std::array<std::uint8_t, kColourTableBytes> table{};
    const std::optional<std::size_t> table_bytes = file.read(table);
    if (!table_bytes) return ReadResult::error;
    for (std::size_t i = 0; i < *table_bytes / 4; ++i) {
      RGBQUAD& entry = header->bmiColors[i];
      entry.rgbBlue = table[i * 4];
      entry.rgbGreen = table[i * 4 + 1];
      entry.rgbRed = table[i * 4 + 2];
      entry.rgbReserved = table[i * 4 + 3];
    }
  }
  if (info.biCompression != BI_RGB) {
    sink.decline(info.biCompression == 1   ? "RLE8 compression"
                 : info.biCompression == 2 ? "RLE4 compression"
                 : info.biCompression == 3 ? "bit-field pixels"
                                           : "compression " + std::to_string(info.biCompression));
    return ReadResult::not_this_format;
  }

  // round4(width) x rows (x 3 for 24 bits) is at least what the DIB needs.
  const bool top_down = info.biHeight < 0;
  const std::uint64_t rows = top_down ? -static_cast<std::int64_t>(info.biHeight) : info.biHeight;
  const std::uint64_t bytes = round4(static_cast<std::uint64_t>(info.biWidth)) * rows * (info.biBitCount / 8);
  if (bytes > SIZE_MAX) return ReadResult::no_memory;
  std::uint8_t* pixels = sink.allocate_pixels(static_cast<std::size_t>(bytes));
  if (!pixels) return ReadResult::no_memory;

  // Straight into the pixel block; a file that ends sooner fills less.
  if (pixel_offset <= file.size()) {
    if (!file.seek(pixel_offset) || !read_pixels(file, pixels, static_cast<std::size_t>(bytes))) {
      return ReadResult::error;
    }
  }

  if (top_down) {
    // Our pictures are always stored bottom row first.
    info.biHeight = static_cast<LONG>(rows);
    reverse_rows(pixels, static_cast<std::size_t>(rows),
                 static_cast<std::size_t>(dib_stride(static_cast<std::uint64_t>(info.biWidth), info.biBitCount)));
  }
  header->bmiHeader = info;
  return ReadResult::ok;
}

}  // namespace orv::imglib
