// What a window shows on the headless screen, as a small XRGB image, compared with what it must
// show: shared by the picture window and play window tests.
#pragma once

#include <platform/gdi_surface.h>
#include <platform/user.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace orv::testing {

// XRGB pixels, top row first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  Image() = default;
  Image(int w, int h, std::uint32_t fill = 0) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), fill) {}
  std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// "" when the images are equal, else where they first differ.
inline std::string difference(const Image& shown, const Image& wanted) {
  if (shown.width != wanted.width || shown.height != wanted.height) {
    return "size " + std::to_string(shown.width) + "x" + std::to_string(shown.height) + ", wanted " +
           std::to_string(wanted.width) + "x" + std::to_string(wanted.height);
  }
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (shown.at(x, y) != wanted.at(x, y)) {
        char text[96];
        std::snprintf(text, sizeof text, "pixel (%d, %d) is %06X, wanted %06X", x, y, shown.at(x, y), wanted.at(x, y));
        return text;
      }
    }
  }
  return "";
}

// Draws `picture` into the rectangle (x, y, w, h) of `into`, each destination pixel taking the
// source pixel its offset scales down to (truncated): what nearest-pixel stretching gives.
inline void draw_scaled(Image& into, const Image& picture, int x, int y, int w, int h) {
  for (int dy = 0; dy < h; ++dy) {
    for (int dx = 0; dx < w; ++dx) {
      const int tx = x + dx;
      const int ty = y + dy;
      if (tx < 0 || ty < 0 || tx >= into.width || ty >= into.height) continue;
      into.at(tx, ty) = picture.at(dx * picture.width / w, dy * picture.height / h);
    }
  }
}

// The client area of `hwnd` as the screen shows it now.
inline Image client_image(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  const gdi::Surface& screen = gdi::screen();
  Image shown(rc.right, rc.bottom);
  for (int y = 0; y < rc.bottom; ++y) {
    for (int x = 0; x < rc.right; ++x) shown.at(x, y) = screen.at(origin.x + x, origin.y + y);
  }
  return shown;
}

}  // namespace orv::testing
