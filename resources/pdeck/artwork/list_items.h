// The dialogs' list pictures, registered by name ("FL_MID", "DR_DIROPEN", "CDAUDIO" ...).
#pragma once

#include "canvas.h"

#include <cstdint>
#include <vector>

namespace orv::pdeck::artwork {

struct ListBitmap {
  const char* name;
  int width;
  int height;
  bool masked;  // has a "_M" twin
};

const std::vector<ListBitmap>& list_bitmaps();
// Draws the picture; transparent pixels of a masked one stay a colour split_mask recognises.
void draw_list_bitmap(Canvas& c, const ListBitmap& b);
// Makes `mask` from the transparent pixels of `picture` and turns those pixels black.
void split_mask(Canvas& picture, Canvas& mask);
// A packed 24-bit DIB: these pictures keep their exact colours, masks stay pure black and white.
std::vector<std::uint8_t> to_rgb_dib(const Canvas& c);

}  // namespace orv::pdeck::artwork
