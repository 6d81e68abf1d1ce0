// The frame buffer as the decoders see it, and the palette they fill.
//
// Pixels are 8-bit colour indices stored bottom-up like a device-independent bitmap: picture
// line y (0 = top) starts at (height - 1 - y) * stride, stride being the width rounded up to a
// multiple of 4. Every write goes through the clipping helpers here, so no file value can reach
// outside a line.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace orv::animlib {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};
using Palette = std::array<Rgb, 256>;

// Frame coordinates; right and bottom are exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
  void unite(int l, int t, int r, int b) {
    if (empty()) {
      *this = Rect{l, t, r, b};
      return;
    }
    left = std::min(left, l);
    top = std::min(top, t);
    right = std::max(right, r);
    bottom = std::max(bottom, b);
  }
  bool operator==(const Rect&) const = default;
};

constexpr int stride_for_width(int width) { return (width + 3) & ~3; }

class FrameCanvas {
 public:
  // `pixels` must hold stride * height bytes; rows that do not fit are treated as absent.
  FrameCanvas(std::span<std::uint8_t> pixels, int width, int height)
      : pixels_(pixels), width_(std::max(width, 0)), stride_(stride_for_width(width_)) {
    const std::size_t rows = stride_ == 0 ? 0 : pixels.size() / static_cast<std::size_t>(stride_);
    height_ = static_cast<int>(std::min<std::size_t>(rows, static_cast<std::size_t>(std::max(height, 0))));
  }

  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return stride_; }
  std::span<std::uint8_t> pixels() const { return pixels_; }

  // Line y of the picture (0 = top); y must be in [0, height).
  std::uint8_t* line(int y) const {
    return pixels_.data() + static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(stride_);
  }
  std::uint8_t at(int x, int y) const { return line(y)[x]; }

  void clear() const { std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0}); }

  // Clipped writes into line y at x; each returns nothing and notes what it wrote in `touched`.
  void copy(int y, long x, const std::uint8_t* bytes, long count, Rect& touched) const {
    long from = std::max(x, 0L);
    long to = std::min(x + count, static_cast<long>(width_));
    if (from >= to) return;
    std::memcpy(line(y) + from, bytes + (from - x), static_cast<std::size_t>(to - from));
    touched.unite(static_cast<int>(from), y, static_cast<int>(to), y + 1);
  }
  void fill(int y, long x, std::uint8_t value, long count, Rect& touched) const {
    long from = std::max(x, 0L);
    long to = std::min(x + count, static_cast<long>(width_));
    if (from >= to) return;
    std::memset(line(y) + from, value, static_cast<std::size_t>(to - from));
    touched.unite(static_cast<int>(from), y, static_cast<int>(to), y + 1);
  }
  // `words` repetitions of the byte pair (low, high), starting with low at x.
  void fill_words(int y, long x, std::uint8_t low, std::uint8_t high, long words, Rect& touched) const;

 private:
  std::span<std::uint8_t> pixels_;
  int width_ = 0;
  int stride_ = 0;
  int height_ = 0;
};

}  // namespace orv::animlib
