// CEL pictures: 8-bit rows from the top, a 6-bit palette.
#include "core/dib.h"
#include "readers/readers.h"

#include <algorithm>
#include <cstring>

namespace orv::img {

namespace {

constexpr std::uint16_t kCelSignature = 0x9119;
constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kPaletteBytes = 768;

}  // namespace

ReadResult read_cel(Bytes file, PictureSink& sink) {
  ByteReader in(file);
  if (file.size() < 2 || le16_at(file, 0) != kCelSignature) return ReadResult::not_this_format;
  auto head = in.take(kHeaderBytes);
  if (!head) return ReadResult::error;
  const std::uint32_t width = le16_at(*head, 2);
  const std::uint32_t height = le16_at(*head, 4);
  const std::uint32_t data_bytes = le32_at(*head, 12);
  if (width == 0 || height == 0) return ReadResult::not_this_format;

  auto palette = in.take(kPaletteBytes);
  if (!palette) return ReadResult::error;
  BITMAPINFO* header = sink.allocate_header();
  if (!header) return ReadResult::no_memory;
  for (std::size_t i = 0; i < 256; ++i) {
    // Values are 0 to 63; the scaled byte wraps like the original arithmetic did.
    set_colour(header->bmiColors[i], static_cast<std::uint8_t>((*palette)[i * 3] * 4),
               static_cast<std::uint8_t>((*palette)[i * 3 + 1] * 4), static_cast<std::uint8_t>((*palette)[i * 3 + 2] * 4));
  }

  // The pixel count from the header, bounded by what the file holds.
  Bytes data = in.take_upto(data_bytes);

  const std::uint32_t stride = static_cast<std::uint32_t>(round4(width));
  BITMAPINFOHEADER& h = header->bmiHeader;
  set_basic_header(h, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 8);
  h.biSizeImage = stride * height;
  h.biXPelsPerMeter = 72;
  h.biYPelsPerMeter = 72;
  h.biClrUsed = 0;

  std::uint8_t* pixels = sink.allocate_pixels(h.biSizeImage);
  if (!pixels) return ReadResult::no_memory;
  // File rows run top to bottom; the first one becomes the last DIB row.
  for (std::uint32_t k = 0; k < height; ++k) {
    const std::size_t start = static_cast<std::size_t>(k) * width;
    if (start >= data.size()) break;
    const std::size_t count = std::min<std::size_t>(width, data.size() - start);
    std::memcpy(pixels + static_cast<std::size_t>(height - 1 - k) * stride, data.data() + start, count);
  }
  return ReadResult::ok;
}

}  // namespace orv::img
