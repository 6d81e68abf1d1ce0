// The pictures of the shipped films, drawn on one shared palette.
#pragma once

#include "picture_file.h"

namespace orv::demofilms {

// 0 black; 1..63 a gold ramp; 64..127 a blue ramp; 128..191 a colour wheel (the rotating part);
// 192..255 greys.
inline constexpr int kGold = 1;
inline constexpr int kBlue = 64;
inline constexpr int kWheel = 128;
inline constexpr int kGrey = 192;
inline constexpr int kRamp = 63;

flmc::IndexedPicture blank_picture(int width, int height);

// A blue gradient from the top with `title` large in gold and `subtitle` under it in grey.
flmc::IndexedPicture title_picture(int width, int height, const char* title, const char* subtitle);
// Rings of the colour wheel around the centre, with a caption along the bottom.
flmc::IndexedPicture rings_picture(int width, int height, const char* caption);
// A grey checkerboard with a gold ball at (ball_x, ball_y).
flmc::IndexedPicture checker_picture(int width, int height, int ball_x, int ball_y);

}  // namespace orv::demofilms
