#include <imglib/picture.h>

#include "core/dib.h"

namespace orv::img {

RgbPixels picture_to_rgb(const Picture& picture) {
  const BITMAPINFOHEADER& h = picture.info.bmiHeader;
  RgbPixels out;
  if (h.biWidth <= 0 || h.biHeight <= 0) return out;
  const unsigned bits = h.biBitCount;
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24) return out;
  const std::size_t width = static_cast<std::size_t>(h.biWidth);
  const std::size_t height = static_cast<std::size_t>(h.biHeight);
  const std::size_t stride = static_cast<std::size_t>(dib_stride(width, bits));
  if (picture.pixels.size() < stride * height) return out;

  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.rgb.resize(width * height * 3);
  std::uint8_t* dst = out.rgb.data();
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* row = picture.pixels.data() + (height - 1 - y) * stride;  // bottom-up rows
    for (std::size_t x = 0; x < width; ++x, dst += 3) {
      if (bits == 24) {
        dst[0] = row[x * 3 + 2];
        dst[1] = row[x * 3 + 1];
        dst[2] = row[x * 3];
      } else if (bits == 16) {
        const unsigned w = row[x * 2] | (row[x * 2 + 1] << 8);
        auto widen = [](unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); };
        dst[0] = widen((w >> 10) & 0x1F);
        dst[1] = widen((w >> 5) & 0x1F);
        dst[2] = widen(w & 0x1F);
      } else {
        const std::size_t bit = x * bits;
        const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        const RGBQUAD& c = picture.info.bmiColors[index];
        dst[0] = c.rgbRed;
        dst[1] = c.rgbGreen;
        dst[2] = c.rgbBlue;
      }
    }
  }
  return out;
}

}  // namespace orv::img
