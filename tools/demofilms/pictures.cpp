/*
 * Draws the film pictures as arrays of palette indices. Each picture starts from blank_picture(),
 * which sets the size, the common palette and all pixels to 0; the drawing function then fills in
 * a background by index. Titles and captions are rendered separately by text_coverage() and laid
 * on top by overlay(), so text has to come after the background.
 */
#include "pictures.h"

#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "style.h"

namespace orv::demofilms {
namespace {

using pdeck::artwork::Box;
using pdeck::artwork::Canvas;
using pdeck::artwork::Font;

constexpr double kPi = 3.14159265358979323846;

// Takes a level from 0 to 63 and scales it to a byte: 63 gives 252, and anything above is clamped
// to that.
std::uint8_t six(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 63.0) * 4); }

// Text drawn white on black through the GDI, kept as its coverage 0..255 per pixel.
std::vector<int> text_coverage(int width, int height, const Box& box, const char* text, int size, int weight) {
  Canvas canvas(width, height);
  canvas.fill({0, 0, width, height}, RGB(0, 0, 0));
  const Font font(pdeck::artwork::kLogoFace, size, weight, false);
  canvas.text(box, text, font, RGB(255, 255, 255), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  std::vector<int> coverage(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) coverage[static_cast<std::size_t>(y) * width + x] = GetRValue(canvas.at(x, y));
  }
  return coverage;
}

// Lays text over the picture in a ramp, brighter where the text covers more.
void overlay(flmc::IndexedPicture& picture, const std::vector<int>& coverage, int ramp) {
  // The coverage must have the picture's size, as both are walked with one index. Coverage up to
  // 40 leaves the background alone; 128 gives step 31 and 255 gives step 62, the last of a ramp of
  // kRamp entries.
  for (std::size_t i = 0; i < coverage.size(); ++i) {
    if (coverage[i] > 40) picture.pixels[i] = static_cast<std::uint8_t>(ramp + coverage[i] * (kRamp - 1) / 255);
  }
}

}  // namespace

flmc::IndexedPicture blank_picture(int width, int height) {
  flmc::IndexedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  for (int k = 0; k < kRamp; ++k) {
    const double t = (k + 1) / 63.0;
    picture.palette[kGold + k] = {six(63 * t), six(50 * t), six(12 * t)};
  }
  for (int k = 0; k < 64; ++k) {
    picture.palette[kBlue + k] = {six(k / 8.0), six(k / 3.0), six(k)};
    // Red, green and blue are cosines a third of a turn apart. The 64 steps make one full turn, so
    // the last colour leads back to the first and rotating the range shows no seam.
    const double hue = 2 * kPi * k / 64;
    picture.palette[kWheel + k] = {six(32 + 31 * std::cos(hue)), six(32 + 31 * std::cos(hue - 2 * kPi / 3)),
                                   six(32 + 31 * std::cos(hue + 2 * kPi / 3))};
    picture.palette[kGrey + k] = {six(k), six(k), six(k)};
  }
  return picture;
}

flmc::IndexedPicture title_picture(int width, int height, const char* title, const char* subtitle) {
  flmc::IndexedPicture picture = blank_picture(width, height);
  for (int y = 0; y < height; ++y) {
    // Runs from index 112 in the top row down to 72 at the bottom, inside the blue ramp.
    const auto colour = static_cast<std::uint8_t>(kBlue + 8 + (height - y) * 40 / height);
    std::fill_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, width, colour);
  }
  const int title_size = height / 4;
  overlay(picture, text_coverage(width, height, {0, height / 6, width, height / 2}, title, title_size, FW_BOLD), kGold);
  overlay(picture, text_coverage(width, height, {0, height * 5 / 8, width, height / 4}, subtitle, height / 10, FW_NORMAL),
          kGrey);
  return picture;
}

flmc::IndexedPicture rings_picture(int width, int height, const char* caption) {
  flmc::IndexedPicture picture = blank_picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Vertical distance counts 1.2 times, so the rings are wider than they are high in pixels. A
      // colour lasts for 2 units of distance and the wheel repeats after 128.
      const double d = std::hypot(x - width / 2.0, (y - height / 2.0) * 1.2);
      picture.pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(kWheel + static_cast<int>(d / 2) % 64);
    }
  }
  // Clears the bottom sixth to index 0, so the caption doesn't stand on colours that rotate.
  for (int y = height - height / 6; y < height; ++y) std::fill_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, width, 0);
  overlay(picture, text_coverage(width, height, {0, height - height / 6, width, height / 6}, caption, height / 12, FW_BOLD),
          kGrey);
  return picture;
}

flmc::IndexedPicture checker_picture(int width, int height, int ball_x, int ball_y) {
  flmc::IndexedPicture picture = blank_picture(width, height);
  const int radius = height / 6;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t colour = static_cast<std::uint8_t>(((x / 20 + y / 20) % 2) ? kGrey + 20 : kGrey + 34);
      const double d = std::hypot(x - ball_x, y - ball_y);
      // A lit ball: brighter towards its upper left.
      if (d < radius) {
        // The light is 1 at a point a third of the radius left of and above the centre and falls
        // with distance. At the far edge it is about 0.08, or step 4, which the clamp raises to 8;
        // the index stays within 9 to 63, all gold.
        const double light = 1 - std::hypot(x - (ball_x - radius / 3.0), y - (ball_y - radius / 3.0)) / (1.6 * radius);
        colour = static_cast<std::uint8_t>(kGold + std::clamp(static_cast<int>(light * 62), 8, 62));
      }
      picture.pixels[static_cast<std::size_t>(y) * width + x] = colour;
    }
  }
  return picture;
}

}  // namespace orv::demofilms
