/*
 * Keeps the frame bottom row first in a byte vector, and translates top-left coordinates to it in
 * one place, at(). Calls made by the effects are appended to public logs that tests read
 * afterwards. The free functions paint recognisable pictures and drive an effect from its start to
 * its end.
 */
#include "fake_effect_host.h"

namespace orv::animlib::flm::effect_tests {

FakeEffectHost::FakeEffectHost(PictureRect picture, int width, int height)
    : rect(picture), width_(width), height_(height), stride_(stride_for_width(width)) {
  // Sized here rather than in the initialiser list because pixels is declared before the width,
  // height and stride, and so is initialised before them.
  pixels.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_), 0);
}

void FakeEffectHost::invalidate(const Rect& frame_area) { invalidated.push_back(frame_area); }

void FakeEffectHost::update_window() {
  ++updates;
  // Runs after the count has gone up, so the hook sees the current update included.
  if (on_update) on_update();
}

void FakeEffectHost::palette_changed(int first, int count) {
  // Stores a copy of the whole palette, so intermediate steps can still be checked after later
  // ones.
  palette_changes.push_back({first, count, logical_palette});
}

unsigned FakeEffectHost::random(unsigned n) {
  random_ranges.push_back(n);
  // The range is logged even when no number is taken; a range of 0 leaves the script untouched and
  // avoids a modulo by zero.
  if (n == 0 || script.empty()) return 0;
  const unsigned value = script.front();
  script.pop_front();
  return value % n;
}

std::uint8_t& FakeEffectHost::at(int x, int y) {
  return pixels[static_cast<std::size_t>(height_ - 1 - y) * static_cast<std::size_t>(stride_) +
                static_cast<std::size_t>(x)];
}

void FakeEffectHost::paint_old() {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) at(x, y) = old_colour(x, y);
}

// Leaves the pixels, the palette, the remaining script and the hook as they are.
void FakeEffectHost::clear_log() {
  invalidated.clear();
  updates = 0;
  samples_kept = 0;
  palette_changes.clear();
  random_ranges.clear();
}

// Old colours fall in 1 to 100 and new ones in 128 to 254, so neither can be mistaken for the
// other or for a cleared pixel.
std::uint8_t old_colour(int x, int y) { return static_cast<std::uint8_t>(1 + (x * 3 + y * 5) % 100); }
std::uint8_t new_colour(int x, int y) { return static_cast<std::uint8_t>(128 + (x * 7 + y * 11) % 127); }

void fill_new_picture(std::span<std::uint8_t> picture, int w, int h) {
  if (picture.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      picture[static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
          new_colour(x, y);
}

void start(Effects& effects, FakeEffectHost& host, std::uint8_t opcode, std::uint8_t mode) {
  // The picture has to be in the buffer before the transition starts.
  fill_new_picture(effects.begin_transition(), host.rect.w, host.rect.h);
  effects.start_transition(opcode, mode);
}

int run_to_end(Effects& effects, int limit) {
  int ticks = 0;
  // A result equal to the limit can mean that the effect is still running.
  while (effects.state() != 0 && ticks < limit) {
    effects.step();
    ++ticks;
  }
  return ticks;
}

}  // namespace orv::animlib::flm::effect_tests
