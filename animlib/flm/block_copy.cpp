/*
 * Moves pixels between the bottom-up frame and rectangle-sized images. Callers give positions
 * relative to the picture rectangle with y counted from the top; clip_block cuts the block to both
 * sides, and only then are addresses formed through row(), which does the vertical flip. The
 * drawing functions return the written area in frame coordinates for repainting.
 */
#include "flm/block_copy.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace orv::animlib::flm {

FrameView FrameView::of(EffectHost& host, const PictureRect& rect) {
  return FrameView{host.frame(), host.frame_width(), host.frame_height(), host.frame_stride(), rect};
}

Rect FrameView::to_frame(int left, int top, int right, int bottom) const {
  Rect area{std::max(rect.x + left, 0), std::max(rect.y + top, 0), std::min(rect.x + right, width),
            std::min(rect.y + bottom, height)};
  return area.empty() ? Rect{} : area;
}

Block clip_block(const FrameView& frame, int image_w, int image_h, Block b) {
  // Cutting the left edge moves the source along with it: dx -5 with sx 0 and bw 100 becomes dx 0,
  // sx 5, bw 95.
  if (b.dx < 0) {
    b.bw += b.dx;
    b.sx -= b.dx;
    b.dx = 0;
  }
  if (b.dy < 0) {
    b.bh += b.dy;
    b.sy -= b.dy;
    b.dy = 0;
  }
  b.bw = std::min(b.bw, image_w);
  b.bh = std::min(b.bh, image_h);
  // The limit is the stride, not the width, so a copy may run into the padding at the end of a
  // row; the returned area is cut to the width.
  b.bw = std::min(b.bw, frame.stride - frame.rect.x - b.dx);
  b.bw = std::min(b.bw, image_w - b.sx);
  b.bh = std::min(b.bh, frame.height - frame.rect.y - b.dy);
  b.bh = std::min(b.bh, image_h - b.sy);
  // A rectangle given left of or above the frame: keep to the frame and the image as well.
  const int fx = frame.rect.x + b.dx;
  const int fy = frame.rect.y + b.dy;
  // With rect.x -10 and dx 0, bw loses 10 while sx and dx gain 10, so the block starts at frame
  // column 0 and its right edge stays put.
  if (fx < 0) {
    b.bw += fx;
    b.sx -= fx;
    b.dx -= fx;
  }
  if (fy < 0) {
    b.bh += fy;
    b.sy -= fy;
    b.dy -= fy;
  }
  if (b.sx < 0 || b.sy < 0 || b.bw <= 0 || b.bh <= 0) return Block{};
  return b;
}

Rect copy_block(const FrameView& frame, const ImageView& image, int sx, int sy, int bw, int bh, int dx, int dy) {
  const Block b = clip_block(frame, image.w, image.h, Block{sx, sy, dx, dy, bw, bh});
  if (b.empty()) return Rect{};
  const int x = frame.rect.x + b.dx;
  const int y = frame.rect.y + b.dy;
  for (int r = 0; r < b.bh; ++r)
    std::memcpy(frame.row(y + r) + x, image.row(b.sy + r) + b.sx, static_cast<std::size_t>(b.bw));
  return Rect{x, y, std::min(x + b.bw, frame.width), y + b.bh};
}

// Image pixels whose place lies outside the frame are not written and keep their earlier values.
void read_rectangle(const FrameView& frame, const ImageView& image) {
  const Block b = clip_block(frame, image.w, image.h, Block{0, 0, 0, 0, image.w, image.h});
  if (b.empty()) return;
  const int x = frame.rect.x + b.dx;
  const int y = frame.rect.y + b.dy;
  for (int r = 0; r < b.bh; ++r)
    std::memcpy(image.row(b.sy + r) + b.sx, frame.row(y + r) + x, static_cast<std::size_t>(b.bw));
}

Rect copy_scaled(const FrameView& frame, const ImageView& image, int dx, int dy, int bw, int bh) {
  if (dx < 0 || dy < 0) return Rect{};
  bw = std::min(bw, image.w);
  bh = std::min(bh, image.h);
  if (bw <= 0 || bh <= 0) return Rect{};
  // The scaled block as an image of its own, then cut to the frame by the ordinary copy.
  const Block visible = clip_block(frame, bw, bh, Block{0, 0, dx, dy, bw, bh});
  if (visible.empty()) return Rect{};
  std::vector<int> columns(static_cast<std::size_t>(bw));
  // Stepped over the full block width, so clipping never alters the scaling: 6 columns shown as 3
  // take source columns 0, 1 and 3.
  step_scaled(image.w, bw, [&](int i, int source) { columns[static_cast<std::size_t>(i)] = source; });
  const int x = frame.rect.x + visible.dx;
  const int y = frame.rect.y + visible.dy;
  step_scaled(image.h, bh, [&](int r, int source_row) {
    // Hidden rows are skipped here rather than in the stepping, which must pass them to reach the
    // right source row.
    if (r < visible.sy || r >= visible.sy + visible.bh) return;
    const std::uint8_t* from = image.row(source_row);
    std::uint8_t* to = frame.row(y + r - visible.sy) + x;
    for (int c = 0; c < visible.bw; ++c) to[c] = from[columns[static_cast<std::size_t>(visible.sx + c)]];
  });
  return Rect{x, y, std::min(x + visible.bw, frame.width), y + visible.bh};
}

}  // namespace orv::animlib::flm
