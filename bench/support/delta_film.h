// The FLC the FLIC benchmarks play: delta frames of a moving sprite and a changing line over a
// still background of many colours, after a full first frame with the palette.
#pragma once

#include "animlib/flic_writer.h"

#include <cstdint>
#include <vector>

namespace orv::bench {

inline std::vector<std::uint8_t> delta_film(int width, int height, int frames, std::uint32_t speed) {
  namespace flic = orv::testing::flic;
  flic::File file;
  file.kind = flic::Kind::kFlc;
  file.width = width;
  file.height = height;
  file.speed = speed;
  std::vector<flic::Rgb> colors(256);
  for (int i = 0; i < 256; ++i) colors[i] = flic::Rgb{std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 3)};
  flic::Picture background = flic::blank(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      background.at(x, y) = static_cast<std::uint8_t>((x / 8 + y / 8) % 16 + 16 * ((x ^ y) & 3));
  }
  flic::Picture previous = background;
  file.frames.push_back(flic::Frame{{flic::color256(colors), flic::byte_run(background)}});
  const int sprite = height / 4;
  for (int k = 1; k < frames; ++k) {
    flic::Picture next = background;
    const int sx = (k * 3) % (width - sprite);
    const int sy = (k * 2) % (height - sprite);
    for (int y = 0; y < sprite; ++y) {
      for (int x = 0; x < sprite; ++x) {
        next.at(sx + x, sy + y) = static_cast<std::uint8_t>(200 + ((x + y + k) / 4) % 40);
      }
    }
    for (int x = 0; x < width; ++x) next.at(x, (k * 7) % height) = static_cast<std::uint8_t>(x + k);
    file.frames.push_back(flic::Frame{{flic::delta_flc(previous, next)}});
    previous = next;
  }
  return flic::write(file);
}

}  // namespace orv::bench
