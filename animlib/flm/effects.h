// The transitions and palette effects of FLM films: slides, wipes, the dissolve, the shake,
// palette rotation and fades. They draw on the player's frame and palette through EffectHost,
// so they hold no platform state and can be driven tick by tick from a test.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "flic/frame_canvas.h"

namespace orv::animlib::flm {

// The picture rectangle: frame pixels, top-left origin.
struct PictureRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// What the FLM player lends the effects.
class EffectHost {
 public:
  virtual ~EffectHost() = default;
  // Bottom-up rows of frame_stride() bytes: frame row r starts at (frame_height() - 1 - r) * stride.
  virtual std::uint8_t* frame() = 0;
  virtual int frame_width() const = 0;
  virtual int frame_height() const = 0;
  virtual int frame_stride() const = 0;
  virtual PictureRect picture_rect() const = 0;
  virtual int frame_period_ms() const = 0;
  // Invalidates, without erasing, an area in frame coordinates (the host widens it to the whole
  // window when the film is scaled or the window iconic).
  virtual void invalidate(const Rect& frame_area) = 0;
  // Repaints what is invalid at once.
  virtual void update_window() = 0;
  // The logical palette, 8-bit components.
  virtual Palette& palette() = 0;
  // Entries first..first+count-1 of palette() changed: copy them to the GDI palette and realise.
  virtual void palette_changed(int first, int count) = 0;
  // Keeps a playing sample fed during effects that run inside one tick (only when samples are on).
  virtual void keep_sample_alive() = 0;
  // A uniform integer in 0..n-1; 0 when n is 0.
  virtual unsigned random(unsigned n) = 0;
};

class Effects {
 public:
  explicit Effects(EffectHost& host) : host_(host) {}

  // 0 while the player reads commands, else the code of the running effect (4, 24, 7, 26, 8, 16).
  std::uint8_t state() const { return state_; }

  // The start of a transition (commands 4, 24, 8): saves the rectangle as the old picture, fills
  // the new picture with the first w x h bytes of the frame, and returns the new picture (w x h,
  // bottom-up, stride w) for the player to decode the command's picture into. Empty when the
  // buffers cannot be had (a rectangle too large): the player then draws the picture straight
  // into the frame, and start_transition only ends the transition.
  std::span<std::uint8_t> begin_transition();
  // After the decode: starts the slide or wipe and performs its first step at once (wipe mode 16
  // runs the dissolve completely and leaves the state 0). Slide directions outside 1..4 and wipe
  // modes above 17 draw the new picture at once and end, as does a transition without buffers.
  void start_transition(std::uint8_t opcode, std::uint8_t direction_or_mode);
  void start_shake(std::uint16_t t);
  // A count that makes no steps (0, or first equal to last) rotates nothing and ends at once.
  void start_rotation(std::uint8_t opcode, std::uint16_t count, std::uint8_t first, std::uint8_t last);
  // One tick of the running effect; the state returns to 0 when it ends.
  void step();
  // A key press ends an endless palette rotation.
  void key_pressed();
  // Frees the buffers and clears the state (Rewind, a new Open, the player's end).
  void cancel();

  // The fades run completely in the calling tick. Colours are 8-bit (the command's value x 4);
  // `mask` is 256 bytes or empty, and protects each entry whose byte is not 0.
  void fade_from_colour(Rgb colour, const Palette& target, std::span<const std::uint8_t> mask);
  void fade_to_colour(Rgb colour, std::span<const std::uint8_t> mask);

 private:
  void free_buffers();
  void end_transition();
  void draw_new_picture_at_once();
  void repaint(const Rect& frame_area);
  void repaint_relative(int left, int top, int right, int bottom);
  // Each draws step s of the running transition (transition_steps.cpp).
  void slide_step(int s);
  void wipe_step(int s);
  void box_step(int s);
  void zoom_step(int s);
  void comb_step(int s);
  void dissolve();
  void shake_step();
  // palette_effects.cpp
  void rotation_step();
  void show_fade_palette();

  EffectHost& host_;
  std::uint8_t state_ = 0;
  std::uint8_t mode_ = 0;
  // Steps done by a slide or wipe; ticks left for the shake.
  int step_ = 0;
  int step_count_ = 0;
  // The rectangle the buffers were made for, so a later change of it cannot misread them.
  PictureRect rect_;
  std::vector<std::uint8_t> new_picture_;
  // The rectangle before a transition; the saved picture during a shake.
  std::vector<std::uint8_t> old_picture_;
  bool buffers_ok_ = false;
  std::int64_t rotation_steps_ = 0;
  std::uint8_t rotation_first_ = 0;
  std::uint8_t rotation_last_ = 0;
  bool rotation_endless_ = false;
};

}  // namespace orv::animlib::flm
