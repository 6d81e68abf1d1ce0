// CEL pictures: 8-bit rows from the top, a 6-bit palette.
#include "core/dib.h"
#include "readers/readers.h"

#include <algorithm>
#include <array>

namespace orv::imglib {

namespace {

constexpr std::uint16_t kCelSignature = 0x9119;
constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kPaletteBytes = 768;

}  // namespace

ReadResult read_cel(PictureSource& file, PictureSink& sink) {
  std::array<std::uint8_t, kHeaderBytes> head{};
  const std::optional<std::size_t> got = file.read(head);
  if (!got) return ReadResult::error;
  if (base::le16_at(Bytes(head.data(), *got), 0) != kCelSignature) return ReadResult::not_this_format;
  if (*got < kHeaderBytes) return ReadResult::error;
  const std::uint32_t width = base::load_le16(head.data() + 2);
  const std::uint32_t height = base::load_le16(head.data() + 4);
  const std::uint32_t data_bytes = base::load_le32(head.data() + 12);
  if (width == 0 || height == 0) return ReadResult::not_this_format;

  std::array<std::uint8_t, kPaletteBytes> palette{};
  if (!read_exact(file, palette)) return ReadResult::error;
  BITMAPINFO* header = sink.allocate_header();
  if (!header) return ReadResult::no_memory;
  for (std::size_t i = 0; i < 256; ++i) {
    // Values are 0 to 63; the scaled byte wraps like the original arithmetic did.
    set_colour(header->bmiColors[i], static_cast<std::uint8_t>(palette[i * 3] * 4),
               static_cast<std::uint8_t>(palette[i * 3 + 1] * 4), static_cast<std::uint8_t>(palette[i * 3 + 2] * 4));
  }

  const std::uint32_t stride = static_cast<std::uint32_t>(round4(width));
  BITMAPINFOHEADER& h = header->bmiHeader;
  set_basic_header(h, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 8);
  h.biSizeImage = stride * height;
  h.biXPelsPerMeter = 72;
  h.biYPelsPerMeter = 72;
  h.biClrUsed = 0;

  std::uint8_t* pixels = sink.allocate_pixels(h.biSizeImage);
  if (!pixels) return ReadResult::no_memory;
  // File rows run top to bottom without padding; each is read straight into its DIB row, the
  // first one into the last. The pixel count of the header bounds them, and so does the file.
  std::size_t left = data_bytes;
  for (std::uint32_t k = 0; k < height && left > 0; ++k) {
    const std::size_t want = std::min<std::size_t>(width, left);
    const std::optional<std::size_t> row = file.read({pixels + static_cast<std::size_t>(height - 1 - k) * stride, want});
    if (!row) return ReadResult::error;
    if (*row < want) break;
    left -= want;
  }
  return ReadResult::ok;
}

}  // namespace orv::imglib
