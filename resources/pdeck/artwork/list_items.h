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
// The faces of the dialogs' own buttons (Plus 992, Minus 993, Del. 994, browse 130, Open 110,
// Save 109): bitmap numbers 1000 + id (normal), 3000 + id (pressed), 5000 + id (focused).
struct ButtonFace {
  int number;
  int width;
  int height;
};
const std::vector<ButtonFace>& button_faces();
void draw_button_face(Canvas& c, int number);

// A packed 24-bit DIB: these pictures keep their exact colours, masks stay pure black and white.
std::vector<std::uint8_t> to_rgb_dib(const Canvas& c);

}  // namespace orv::pdeck::artwork
