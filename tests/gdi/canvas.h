// A memory context on a bitmap of its own, with direct access to the pixels for assertions.
#pragma once

#include <gtest/gtest.h>
#include <platform/gdi.h>
#include <platform/gdi_surface.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace orv::gdi::testing {

// Owns the context and the bitmap selected into it; pixel access goes through the context, so it
// sees what GDI calls have just drawn.
class Canvas {
 public:
  Canvas(int width, int height, std::uint32_t background = 0) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, width, height);
    previous_ = SelectObject(dc_, bitmap_);
    surface().fill(background);
  }
  ~Canvas() {
    // The bitmap is swapped out first, because GDI does not delete one that is still selected into
    // a context.
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  // A copy would release the same handles twice.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  Surface& surface() const { return *dc_surface(dc_); }
  std::uint32_t at(int x, int y) const { return surface().at(x, y); }
  std::vector<std::uint32_t> row(int y) const {
    const Surface& s = surface();
    return std::vector<std::uint32_t>(s.row(y), s.row(y) + s.width());
  }
  // The smallest rectangle holding every pixel that differs from `background`.
  Rect ink(std::uint32_t background) const {
    const Surface& s = surface();
    // Starts inside out, so the first differing pixel sets all four sides. Right and bottom are
    // exclusive: a lone pixel at (2, 1) gives {2, 1, 3, 2}. With no such pixel the box stays empty
    // and a zero Rect is returned.
    Rect box{s.width(), s.height(), 0, 0};
    for (int y = 0; y < s.height(); ++y) {
      for (int x = 0; x < s.width(); ++x) {
        if (s.at(x, y) == background) continue;
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
    }
    return box.empty() ? Rect{} : box;
  }
  int count(std::uint32_t pixel) const {
    int n = 0;
    for (std::uint32_t p : surface().pixels()) n += p == pixel;
    return n;
  }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HBITMAP previous_ = nullptr;
};

}  // namespace orv::gdi::testing

namespace orv::gdi {
// Must stay in Rect's own namespace, where GoogleTest finds it by argument-dependent lookup.
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
}  // namespace orv::gdi
