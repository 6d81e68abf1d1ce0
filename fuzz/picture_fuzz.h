// Shared body of the picture reader fuzz targets: decode everything, then read every pixel so
// that a block smaller than its header claims shows up under the sanitizers.
#pragma once

#include "core/picture_sink.h"
#include "readers/readers.h"

#include <cstddef>
#include <cstdint>

namespace orv::img::fuzz {

// Small enough that a made-up header costs little, large enough for real pictures.
inline constexpr std::size_t kPixelLimit = std::size_t{8} << 20;

inline int run_reader(ReadResult (*reader)(Bytes, PictureSink&), Bytes file) {
  Picture picture;
  MemorySink sink(picture, kPixelLimit);
  if (reader(file, sink) != ReadResult::ok) return 0;
  const BITMAPINFOHEADER& h = picture.info.bmiHeader;
  // The header must describe a block the pixels fit in.
  const std::uint64_t stride = (static_cast<std::uint64_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
  if (h.biWidth <= 0 || h.biHeight <= 0 || stride * static_cast<std::uint64_t>(h.biHeight) > picture.pixels.size()) {
    __builtin_trap();
  }
  volatile std::uint8_t sum = 0;
  for (std::uint8_t b : picture.pixels) sum = static_cast<std::uint8_t>(sum + b);
  return 0;
}

}  // namespace orv::img::fuzz
