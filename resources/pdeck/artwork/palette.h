// One palette of 256 colours for the whole panel, chosen from the pictures themselves (median
// cut), so the artwork looks the same on a 256-colour display as on a true-colour one.
#pragma once

#include "canvas.h"

#include <array>
#include <cstdint>
#include <vector>

namespace orv::pdeck::artwork {

struct Palette {
  std::array<COLORREF, 256> colours{};
  int used = 0;
  // The index of the entry nearest to `c`.
  int nearest(COLORREF c) const;
};

Palette choose_palette(const std::vector<const Canvas*>& pictures);
// Replaces every pixel of `c` by its nearest palette colour and returns the picture as a packed
// 8-bit DIB with the palette as its colour table.
std::vector<std::uint8_t> to_palette_dib(Canvas& c, const Palette& palette);

}  // namespace orv::pdeck::artwork
