// The effect state machine: the start of each effect, the tick dispatch and the end.
#include "flm/effects.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "flm/block_copy.h"
#include "flm/opcodes.h"

namespace orv::animlib::flm {

namespace {

// Larger rectangles than this (rectangle sides are 16-bit) are treated as buffers that cannot be
// allocated; no picture of the 320 x 200 frame comes near it.
constexpr std::size_t kMaxPictureBytes = std::size_t{1} << 24;

// Negative sides count as 0, and the sides are widened before multiplying because 65535 x 65535
// does not fit an int.
std::size_t picture_bytes(const PictureRect& rect) {
  return static_cast<std::size_t>(std::max(rect.w, 0)) * static_cast<std::size_t>(std::max(rect.h, 0));
}

// Steps of a slide or wipe; -1 for a direction or mode that has none.
int transition_steps(std::uint8_t opcode, std::uint8_t mode, int w, int h, int frame_w, int frame_h) {
  if (opcode != kWipe) {
    if (mode == 1 || mode == 2) return w;
    if (mode == 3 || mode == 4) return h;
    return -1;
  }
  if (mode <= 3) return h;
  if (mode <= 7) return w;
  // For a 320 x 200 rectangle this gives 161 steps, and modes 11 to 14 below give 161 or 101.
  if (mode <= 10) return std::max(w, h) / 2 + 1;
  if (mode <= 12) return w / 2 + 1;
  if (mode <= 14) return h / 2 + 1;
  // The only count taken from the frame instead of the rectangle: 520 steps for 320 x 200.
  if (mode == 15) return frame_w + frame_h;
  if (mode == 17) return w;
  // Mode 16 also ends here; start_transition runs the dissolve itself when the buffers exist, and
  // otherwise the -1 makes it draw the picture at once.
  return -1;
}

}  // namespace

std::span<std::uint8_t> Effects::begin_transition() {
  // Also clears buffers_ok_, so every early exit below leaves the transition marked as having no
  // buffers.
  free_buffers();
  rect_ = host_.picture_rect();
  rect_.w = std::max(rect_.w, 0);
  rect_.h = std::max(rect_.h, 0);
  const std::size_t bytes = picture_bytes(rect_);
  if (bytes > kMaxPictureBytes) return {};
  try {
    new_picture_.assign(bytes, 0);
    // For a rectangle covering the frame this is the current picture, so a pixel list changes
    // only some of its pixels.
    const std::size_t frame_bytes =
        static_cast<std::size_t>(host_.frame_stride()) * static_cast<std::size_t>(host_.frame_height());
    // The rectangle may hold more bytes than the frame; those beyond the frame's data stay 0.
    if (bytes != 0) std::memcpy(new_picture_.data(), host_.frame(), std::min(bytes, frame_bytes));
    old_picture_.assign(bytes, 0);
    read_rectangle(FrameView::of(host_, rect_), ImageView{old_picture_.data(), rect_.w, rect_.h});
    buffers_ok_ = true;
  } catch (const std::bad_alloc&) {
    old_picture_ = {};
    // If only the old picture failed to allocate, the new one is kept and returned, so the player
    // can still decode into it and start_transition can draw it at once.
    if (new_picture_.size() != bytes) new_picture_ = {};
  }
  return new_picture_;
}

// Relies on rect_ and the buffers left by begin_transition, so it must follow that call and the
// decode.
void Effects::start_transition(std::uint8_t opcode, std::uint8_t direction_or_mode) {
  mode_ = direction_or_mode;
  step_ = 0;
  const bool known = opcode == kPush || opcode == kCover || opcode == kWipe;
  step_count_ =
      known ? transition_steps(opcode, mode_, rect_.w, rect_.h, host_.frame_width(), host_.frame_height()) : -1;
  if (known && opcode == kWipe && mode_ == 16 && buffers_ok_) {
    dissolve();
    free_buffers();
    state_ = 0;
    return;
  }
  if (!buffers_ok_ || step_count_ < 0) {
    draw_new_picture_at_once();
    free_buffers();
    state_ = 0;
    return;
  }
  // Set before step(), which dispatches on it; the call draws step 1.
  state_ = opcode;
  step();
}

void Effects::start_shake(std::uint16_t t) {
  // Ends whatever effect is running first, since the shake reuses old_picture_ and step_.
  cancel();
  rect_ = host_.picture_rect();
  rect_.w = std::max(rect_.w, 0);
  rect_.h = std::max(rect_.h, 0);
  const std::size_t bytes = picture_bytes(rect_);
  if (bytes > kMaxPictureBytes) return;
  try {
    old_picture_.assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    old_picture_ = {};
    return;
  }
  read_rectangle(FrameView::of(host_, rect_), ImageView{old_picture_.data(), rect_.w, rect_.h});
  const int period_ms = host_.frame_period_ms() > 0 ? host_.frame_period_ms() : 10;
  // t counts units of 10 ms: t 30 at 50 ms per frame gives 6 ticks, 5 displaced and a last one
  // that restores the picture. The minimum of 1 goes straight to the restoring draw.
  step_ = std::max(t * 10 / period_ms, 1);
  state_ = kShake;
  shake_step();
}

void Effects::step() {
  switch (state_) {
    case kPush:
    case kCover:
    case kWipe: {
      // Steps run from 1 to step_count_, and the tick after the last one ends the transition, so
      // the final picture stays up for a tick before the buffers go.
      const int s = ++step_;
      if (s > step_count_) {
        end_transition();
      } else if (state_ == kWipe) {
        wipe_step(s);
      } else {
        slide_step(s);
      }
      break;
    }
    case kShake: shake_step(); break;
    case kRotateDown:
    case kRotateUp: rotation_step(); break;
    default: break;
  }
}

void Effects::key_pressed() {
  // Clearing the state is enough, as step() then does nothing; a rotation with a finite count
  // ignores the key.
  if ((state_ == kRotateDown || state_ == kRotateUp) && rotation_endless_) state_ = 0;
}

void Effects::cancel() {
  state_ = 0;
  free_buffers();
}

void Effects::free_buffers() {
  new_picture_ = {};
  old_picture_ = {};
  buffers_ok_ = false;
}

void Effects::end_transition() {
  host_.update_window();
  state_ = 0;
  free_buffers();
}

void Effects::draw_new_picture_at_once() {
  // An empty buffer for a rectangle with area means the player drew straight into the frame, so
  // nothing is left to copy.
  if (new_picture_.size() != picture_bytes(rect_)) return;
  repaint(copy_block(FrameView::of(host_, rect_), ImageView{new_picture_.data(), rect_.w, rect_.h}, 0, 0, rect_.w,
                     rect_.h, 0, 0));
}

void Effects::repaint(const Rect& frame_area) {
  if (!frame_area.empty()) host_.invalidate(frame_area);
}

void Effects::repaint_relative(int left, int top, int right, int bottom) {
  repaint(FrameView::of(host_, rect_).to_frame(left, top, right, bottom));
}

void Effects::shake_step() {
  const FrameView frame = FrameView::of(host_, rect_);
  const ImageView saved{old_picture_.data(), rect_.w, rect_.h};
  if (--step_ > 0) {
    // On a 320 x 200 frame dx falls in -19..20 and dy in -12..12.
    const int dx = frame.width / 16 - random_below(host_, frame.width / 8);
    const int dy = frame.height / 16 - random_below(host_, frame.height / 8);
    // Kept to the rectangle, so that a picture smaller than the frame leaves nothing around it.
    copy_block(frame, saved, 0, 0, rect_.w - std::max(dx, 0), rect_.h - std::max(dy, 0), dx, dy);
    // Marks the whole rectangle, though the shifted copy covers less; the uncovered strip keeps
    // the pixels of the previous draw.
    repaint_relative(0, 0, rect_.w, rect_.h);
    return;
  }
  // The last tick puts the saved picture back undisplaced before the buffer is dropped.
  copy_block(frame, saved, 0, 0, rect_.w, rect_.h, 0, 0);
  repaint_relative(0, 0, rect_.w, rect_.h);
  free_buffers();
  state_ = 0;
}

}  // namespace orv::animlib::flm
