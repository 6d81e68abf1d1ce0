// Layout of device-independent bitmaps in memory.
#pragma once

#include <platform/gdi_types.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orv::imglib {

constexpr std::uint64_t round4(std::uint64_t n) { return (n + 3) / 4 * 4; }

// Bytes of one pixel row: rows are padded to whole 32-bit words.
constexpr std::uint64_t dib_stride(std::uint64_t width, unsigned bits_per_pixel) {
  return (width * bits_per_pixel + 31) / 32 * 4;
}

// The fields every reader sets the same way; the rest stay as the zero-filled header has them.
inline void set_basic_header(BITMAPINFOHEADER& header, std::int32_t width, std::int32_t height,
                             unsigned bits_per_pixel) {
  header.biSize = 40;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bits_per_pixel);
  header.biCompression = BI_RGB;
  header.biClrImportant = 0;
}

inline void set_colour(RGBQUAD& entry, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  entry.rgbRed = red;
  entry.rgbGreen = green;
  entry.rgbBlue = blue;
  entry.rgbReserved = 0;
}

// Puts rows in the opposite order: row i and row rows - 1 - i change places, a piece at a time
// through a small buffer (whole-block copies, not a loop of byte swaps).
inline void reverse_rows(std::uint8_t* block, std::size_t rows, std::size_t stride) {
  std::array<std::uint8_t, 4096> piece;
  for (std::size_t i = 0; i < rows / 2; ++i) {
    std::uint8_t* top = block + i * stride;
    std::uint8_t* bottom = block + (rows - 1 - i) * stride;
    for (std::size_t at = 0; at < stride; at += piece.size()) {
      const std::size_t n = std::min(piece.size(), stride - at);
      std::memcpy(piece.data(), top + at, n);
      std::memcpy(top + at, bottom + at, n);
      std::memcpy(bottom + at, piece.data(), n);
    }
  }
}

}  // namespace orv::imglib
