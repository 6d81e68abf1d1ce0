// What one step of each slide and wipe draws, and the dissolve.
#include <algorithm>
#include <array>

#include "flm/block_copy.h"
#include "flm/effects.h"
#include "flm/opcodes.h"

namespace orv::animlib::flm {

namespace {

// Line drawn at step s (1-based) of the interleaved wipes over n lines. The first pass takes
// every other line, the second the lines left, each in its own direction:
//   0: n-2, n-4, ... upwards, then the rest downwards     1: 0, 2, ... downwards, then the rest upwards
//   2: n-2, n-4, ... upwards, then the rest upwards       3: 0, 2, ... downwards, then the rest downwards
// On odd n the top-down first pass ends on the last line, so the second pass draws each line left
// exactly once (the stepping by 2 x s alone would repeat lines and skip others).
int interleaved_line(int mode, int n, int s) {
  const int k = s - 1;
  const bool from_bottom = mode == 0 || mode == 2;
  const int first_pass = from_bottom ? n / 2 : (n + 1) / 2;
  if (k < first_pass) return from_bottom ? n - 2 - 2 * k : 2 * k;
  const int j = k - first_pass;
  // The lines of the second pass have the other parity; `lowest` is its first line.
  const int lowest = from_bottom ? (n + 1) % 2 : 1;
  const int highest = lowest + 2 * ((n - 1 - lowest) / 2);
  const bool downwards = mode == 0 || mode == 3;
  return downwards ? lowest + 2 * j : highest - 2 * j;
}

// One whole row or column of the new picture in its place.
Rect copy_line(const FrameView& frame, const ImageView& image, int line, bool column) {
  return column ? copy_block(frame, image, line, 0, 1, image.h, line, 0)
                : copy_block(frame, image, 0, line, image.w, 1, 0, line);
}

}  // namespace

void Effects::slide_step(int s) {
  const FrameView frame = FrameView::of(host_, rect_);
  const int w = rect_.w;
  const int h = rect_.h;
  const ImageView fresh{new_picture_.data(), w, h};
  const ImageView old{old_picture_.data(), w, h};
  const bool push = state_ == kPush;
  switch (mode_) {
    case 1:
      copy_block(frame, fresh, 0, 0, s, h, w - s, 0);
      if (push) copy_block(frame, old, s, 0, w - s, h, 0, 0);
      else repaint_relative(w - s, 0, w, h);
      break;
    case 2:
      copy_block(frame, fresh, w - s, 0, s, h, 0, 0);
      if (push) copy_block(frame, old, 0, 0, w - s, h, s, 0);
      else repaint_relative(0, 0, s, h);
      break;
    case 3:
      copy_block(frame, fresh, 0, 0, w, s, 0, h - s);
      if (push) copy_block(frame, old, 0, s, w, h - s, 0, 0);
      else repaint_relative(0, h - s - 1, w, h);
      break;
    default:
      copy_block(frame, fresh, 0, h - s, w, s, 0, 0);
      if (push) copy_block(frame, old, 0, 0, w, h - s, 0, s);
      else repaint_relative(0, 0, w, s);
      break;
  }
  if (push) repaint_relative(0, 0, w, h);
}

void Effects::wipe_step(int s) {
  const int w = rect_.w;
  const int h = rect_.h;
  const FrameView frame = FrameView::of(host_, rect_);
  const ImageView fresh{new_picture_.data(), w, h};
  if (mode_ <= 7) {
    const bool columns = mode_ >= 4;
    const int line = interleaved_line(mode_ % 4, columns ? w : h, s);
    repaint(copy_line(frame, fresh, line, columns));
  } else if (mode_ <= 9) {
    box_step(s);
  } else if (mode_ == 10) {
    zoom_step(s);
  } else if (mode_ <= 14) {
    const bool columns = mode_ <= 12;
    const int half = (columns ? w : h) / 2;
    const int c = (mode_ == 11 || mode_ == 13) ? s - 1 : half - s + 1;
    for (const int line : {half + c, half - c}) {
      repaint(copy_line(frame, fresh, line, columns));
      if (c == 0) break;
    }
  } else if (mode_ == 15) {
    if (s == step_count_ - 1) {
      repaint(copy_block(frame, fresh, 0, 0, w, h, 0, 0));
      return;
    }
    const int x = random_below(host_, w);
    const int y = random_below(host_, h);
    const int bw = random_below(host_, w / 4);
    const int bh = random_below(host_, h / 4);
    repaint(copy_block(frame, fresh, x, y, bw, bh, x, y));
  } else {
    comb_step(s);
  }
}

void Effects::box_step(int s) {
  const int w = rect_.w;
  const int h = rect_.h;
  const int e = mode_ == 8 ? step_count_ - s : s - 1;
  int f = e;
  int g = e;
  if (w > h) g = e * h / w;
  else f = h == 0 ? 0 : e * w / h;
  const FrameView frame = FrameView::of(host_, rect_);
  const ImageView fresh{new_picture_.data(), w, h};
  copy_block(frame, fresh, f, g, w - 2 * f, 1, f, g);
  copy_block(frame, fresh, f, g, 1, h - 2 * g + 1, f, g);
  copy_block(frame, fresh, w - f, g, 1, h - 2 * g + 1, w - f, g);
  copy_block(frame, fresh, f, h - g, w - 2 * f, 1, f, h - g);
  repaint_relative(f, g, w - f + 1, h - g + 2);
}

void Effects::zoom_step(int s) {
  const int w = rect_.w;
  const int h = rect_.h;
  const int inset = std::max(w, h) / 2 - (s - 1);
  int f = inset;
  int g = inset;
  if (w > h) g = inset * h / w;
  else f = h == 0 ? 0 : inset * w / h;
  repaint(
      copy_scaled(FrameView::of(host_, rect_), ImageView{new_picture_.data(), w, h}, f, g, w - 2 * f, h - 2 * g + 1));
  // Two steps a tick; when that would pass over the last step (inset 0, the whole picture), the
  // next tick draws the last step instead of ending short of it.
  step_ = (s < step_count_ && s + 2 > step_count_) ? step_count_ - 1 : s + 1;
}

void Effects::comb_step(int s) {
  const int w = rect_.w;
  const int h = rect_.h;
  const FrameView frame = FrameView::of(host_, rect_);
  const ImageView fresh{new_picture_.data(), w, h};
  for (int r = 0; r < h; r += 2) {
    copy_block(frame, fresh, w - s, r, s, 1, 0, r);
    // Cut to the rectangle: the row's part beyond it is not this picture's to show.
    copy_block(frame, fresh, 0, r + 1, s, 1, w - s, r + 1);
  }
  repaint_relative(0, 0, w, h);
}

void Effects::dissolve() {
  constexpr int kGrid = 10;
  // A random source that keeps hitting used cells gives up after this many draws and takes the
  // first cell left, so the dissolve always ends.
  constexpr int kDrawsPerCell = 10000;
  std::array<bool, kGrid * kGrid> used{};
  const FrameView frame = FrameView::of(host_, rect_);
  const ImageView fresh{new_picture_.data(), rect_.w, rect_.h};
  const Block visible = clip_block(frame, rect_.w, rect_.h, Block{0, 0, 0, 0, rect_.w, rect_.h});
  for (int cells = 0; cells < kGrid * kGrid; ++cells) {
    host_.keep_sample_alive();
    int cell = -1;
    for (int draw = 0; draw < kDrawsPerCell && cell < 0; ++draw) {
      const int i = random_below(host_, kGrid);
      const int j = random_below(host_, kGrid);
      if (!used[static_cast<std::size_t>(i * kGrid + j)]) cell = i * kGrid + j;
    }
    if (cell < 0) cell = static_cast<int>(std::find(used.begin(), used.end(), false) - used.begin());
    used[static_cast<std::size_t>(cell)] = true;
    const int i = cell / kGrid;
    const int j = cell % kGrid;
    // The cell's first row and column inside the visible block, then every tenth.
    const int first_row = (i - visible.sy % kGrid + kGrid) % kGrid;
    const int first_column = (j - visible.sx % kGrid + kGrid) % kGrid;
    for (int r = first_row; r < visible.bh; r += kGrid) {
      const std::uint8_t* from = fresh.row(visible.sy + r) + visible.sx;
      std::uint8_t* to = frame.row(frame.rect.y + visible.dy + r) + frame.rect.x + visible.dx;
      for (int c = first_column; c < visible.bw; c += kGrid) to[c] = from[c];
    }
    repaint_relative(0, 0, rect_.w, rect_.h);
    host_.update_window();
  }
}

}  // namespace orv::animlib::flm
