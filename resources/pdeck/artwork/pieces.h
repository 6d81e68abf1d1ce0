// The drawings, one function per kind of piece; each fills a canvas of the piece's own size.
#pragma once

#include "canvas.h"

#include <cstdint>
#include <vector>

namespace orv::pdeck::artwork {

// Digit bitmaps 8..19: -2 a dash, -1 blank, 0..9 the digits.
void draw_digit(Canvas& c, int value);
// Indicators: time mode 0..4 (bitmaps 90..94), device state bitmaps 95..99, play mode 0..3
// (bitmaps 100..103).
void draw_time_mode(Canvas& c, int mode);
void draw_state(Canvas& c, int bitmap);
void draw_play_mode(Canvas& c, int mode);
// The face of button `id` (200..214), released or pressed.
void draw_key(Canvas& c, int id, bool pressed);
// Device pictures 21..24, 31..33, 51..53, 61..63.
void draw_device(Canvas& c, int bitmap);
// Backgrounds 20, 30, 35, 40, 50, 60, 70.
void draw_panel(Canvas& c, int background);
// Icon `n` (1..6): a 32 x 32 icon image in the sixteen standard colours, 4 bits a pixel, with
// its mask.
std::vector<std::uint8_t> draw_icon(int n, Canvas& preview);

}  // namespace orv::pdeck::artwork
