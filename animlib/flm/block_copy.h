// The one block copy every FLM effect draws with: from a rectangle-sized image into the frame,
// relative to the picture rectangle, clipped to the frame and to the image and never to the
// rectangle's own right or bottom edge. Also the reverse copy and the zoom's scaled copy.
#pragma once

#include <algorithm>
#include <cstdint>

#include "flic/frame_canvas.h"
#include "flm/effects.h"

namespace orv::animlib::flm {

// The frame as the effects see it; rows are bottom-up, `stride` bytes each.
struct FrameView {
  std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  PictureRect rect;

  // The host's frame with `rect` as the picture rectangle.
  static FrameView of(EffectHost& host, const PictureRect& rect);
  std::uint8_t* row(int y) const {
    return pixels + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(stride);
  }
  // `area` relative to the rectangle, moved to frame coordinates and cut to the frame.
  Rect to_frame(int left, int top, int right, int bottom) const;
};

// A w x h image, bottom-up, stride w: line y (0 = top) starts at (h - 1 - y) * w.
struct ImageView {
  std::uint8_t* pixels = nullptr;
  int w = 0;
  int h = 0;
  std::uint8_t* row(int y) const { return pixels + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w); }
};

// A block of the image after clipping, and where it lands relative to the rectangle.
struct Block {
  int sx = 0;
  int sy = 0;
  int dx = 0;
  int dy = 0;
  int bw = 0;
  int bh = 0;
  bool empty() const { return bw <= 0 || bh <= 0; }
};

// Clips bw x bh from (sx, sy) of a w x h image to (dx, dy), in the order the films rely on: the
// negative offsets first, then the image size, then the frame's stride and height.
Block clip_block(const FrameView& frame, int image_w, int image_h, Block block);

// Copies the block into the frame; returns the frame area written (empty when nothing was).
Rect copy_block(const FrameView& frame, const ImageView& image, int sx, int sy, int bw, int bh, int dx, int dy);
// The reverse: the rectangle's pixels into the image, under the same clipping.
void read_rectangle(const FrameView& frame, const ImageView& image);
// The whole image drawn scaled into bw x bh at (dx, dy). The block is clipped to the image size
// before scaling, so a block as large as the rectangle is an exact copy; what falls outside the
// frame is then cut off. Returns the frame area written.
Rect copy_scaled(const FrameView& frame, const ImageView& image, int dx, int dy, int bw, int bh);

// The host's Random(n), kept below n (0 when n is 0) whatever the host returns.
inline int random_below(EffectHost& host, int n) {
  const unsigned range = static_cast<unsigned>(std::max(n, 0));
  const unsigned value = host.random(range);
  return range == 0 ? 0 : static_cast<int>(std::min(value, range - 1));
}

// The source index for each of `to` destination pixels when `from` pixels are stepped onto them.
template <typename Visit>
void step_scaled(int from, int to, Visit visit) {
  int error = from > to ? from - to : to - from;
  int source = 0;
  for (int i = 0; i < to; ++i) {
    visit(i, source < from ? source : from - 1);
    if (i + 1 == to) break;
    error -= from;
    while (error < 0) {
      error += to;
      ++source;
    }
  }
}

}  // namespace orv::animlib::flm
