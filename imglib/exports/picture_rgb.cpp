/*
 * Turns the rows of a decoded bitmap into packed 3-byte pixels, top row first. colour_row() checks
 * nothing itself, so has_colour_rows() must have accepted the picture before a row is asked for.
 * picture_to_rgb() keeps that order: it checks, sizes the output, then converts row by row, and
 * gives a default RgbPixels when the picture is refused or memory runs out.
 */
#include <imglib/picture.h>

#include "core/dib.h"

#include <base/byte_reader.h>

#include <array>
#include <cstring>
#include <new>

namespace orv::imglib {

namespace {

// Repeats the top bits in the low ones so that the full range is reached: 31 gives 248 | 7 = 255,
// 16 gives 128 | 4 = 132, and 0 stays 0.
std::uint8_t widen5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }

// Rows at least this wide go through a table of packed colours, which pays for its making.
constexpr std::size_t kPackedRowMinimum = 256;

}  // namespace

bool has_colour_rows(const Picture& picture) noexcept {
  const BITMAPINFOHEADER& h = picture.info.bmiHeader;
  if (h.biWidth <= 0 || h.biHeight <= 0) return false;
  const unsigned bits = h.biBitCount;
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24) return false;
  const std::uint64_t stride = dib_stride(static_cast<std::uint64_t>(h.biWidth), bits);
  // The header may promise more than the block holds. In 64 bits the product cannot overflow, even
  // for the largest width and height at 24 bits.
  return picture.pixels.size() >= stride * static_cast<std::uint64_t>(h.biHeight);
}

// Needs y below the height and room for width * 3 bytes at out; row padding is not copied.
void colour_row(const Picture& picture, std::size_t y, ChannelOrder order, std::uint8_t* out) noexcept {
  const BITMAPINFOHEADER& h = picture.info.bmiHeader;
  const unsigned bits = h.biBitCount;
  const std::size_t width = static_cast<std::size_t>(h.biWidth);
  const std::size_t height = static_cast<std::size_t>(h.biHeight);
  const std::size_t stride = static_cast<std::size_t>(dib_stride(width, bits));
  // With a height of 3, y = 0 starts at 2 * stride, the last row stored.
  const std::uint8_t* row = picture.pixels.data() + (height - 1 - y) * stride;  // bottom-up rows
  // Where red and blue go.
  const std::size_t r = order == ChannelOrder::rgb ? 0 : 2;
  const std::size_t b = 2 - r;
  if (bits == 24 && order == ChannelOrder::bgr) {
    std::memcpy(out, row, width * 3);  // the block's own order
  } else if (bits == 24) {
    for (std::size_t x = 0; x < width; ++x, out += 3, row += 3) {
      out[r] = row[2];
      out[1] = row[1];
      out[b] = row[0];
    }
  } else if (bits == 16) {
    for (std::size_t x = 0; x < width; ++x, out += 3) {
      const unsigned w = base::load_le16(row + x * 2);
      out[r] = widen5((w >> 10) & 0x1F);
      out[1] = widen5((w >> 5) & 0x1F);
      out[b] = widen5(w & 0x1F);
    }
  } else if (bits == 8 && width >= kPackedRowMinimum) {
    // Each colour packed in output order: one 4-byte store a pixel, whose fourth byte the next
    // pixel overwrites.
    std::array<std::uint32_t, 256> packed;
    for (std::size_t i = 0; i < 256; ++i) {
      const RGBQUAD& c = picture.info.bmiColors[i];
      std::uint8_t bytes[4] = {};
      bytes[r] = c.rgbRed;
      bytes[1] = c.rgbGreen;
      bytes[b] = c.rgbBlue;
      std::memcpy(&packed[i], bytes, 4);
    }
    for (std::size_t x = 0; x + 1 < width; ++x) std::memcpy(out + x * 3, &packed[row[x]], 4);
    // The last pixel copies 3 bytes only: a fourth would land past the end of the row.
    std::memcpy(out + (width - 1) * 3, &packed[row[width - 1]], 3);
  } else if (bits == 8) {
    for (std::size_t x = 0; x < width; ++x, out += 3) {
      const RGBQUAD& c = picture.info.bmiColors[row[x]];
      out[r] = c.rgbRed;
      out[1] = c.rgbGreen;
      out[b] = c.rgbBlue;
    }
  } else {
    for (std::size_t x = 0; x < width; ++x, out += 3) {
      const std::size_t bit = x * bits;
      // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 gives bit 8, so byte 1
      // shifted by 4; x = 3 gives bit 12, the same byte shifted by 0.
      const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
      const RGBQUAD& c = picture.info.bmiColors[index];
      out[r] = c.rgbRed;
      out[1] = c.rgbGreen;
      out[b] = c.rgbBlue;
    }
  }
}

RgbPixels picture_to_rgb(const Picture& picture) noexcept {
  RgbPixels out;
  if (!has_colour_rows(picture)) return out;
  const std::size_t width = static_cast<std::size_t>(picture.info.bmiHeader.biWidth);
  const std::size_t height = static_cast<std::size_t>(picture.info.bmiHeader.biHeight);
  try {
    out.rgb.resize(width * height * 3);
  } catch (const std::bad_alloc&) {
    return RgbPixels{};
  }
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  for (std::size_t y = 0; y < height; ++y) colour_row(picture, y, ChannelOrder::rgb, out.rgb.data() + y * width * 3);
  return out;
}

}  // namespace orv::imglib
