// Palette rotation and the fades.
#include <algorithm>
#include <array>

#include "flm/effects.h"
#include "flm/opcodes.h"

namespace orv::animlib::flm {

namespace {

// A mask shorter than the palette leaves the entries past its end unprotected, and an empty one
// protects nothing.
bool is_protected(std::span<const std::uint8_t> mask, std::size_t entry) {
  return entry < mask.size() && mask[entry] != 0;
}

// The percentages of a fade from a colour: 1, 4, ..., 97, then 100.
constexpr std::array<int, 34> kFadePercentages = [] {
  std::array<int, 34> p{};
  for (std::size_t i = 0; i + 1 < p.size(); ++i) p[i] = 1 + 3 * static_cast<int>(i);
  p.back() = 100;
  return p;
}();

// At 100 percent the result is exactly `to`, and for 0 to 100 it stays between the two values, so
// the cast loses nothing. From 200 to 100 at 4 percent: 200 + 4 * -100 / 100 = 196.
std::uint8_t blend(std::uint8_t from, std::uint8_t to, int percent) {
  // Integer division truncates towards zero, also when fading downwards.
  return static_cast<std::uint8_t>(from + percent * (to - from) / 100);
}

// Steps by 10 and lands on the target once it is nearer than that, so a value can neither
// overshoot nor wrap. From 0 to 255 takes 25 steps to 250 and a 26th that sets 255. The result
// tells whether anything moved.
bool move_towards(std::uint8_t& value, std::uint8_t target) {
  if (value == target) return false;
  const int distance = target - value;
  value = static_cast<std::uint8_t>(std::abs(distance) < 10 ? target : value + (distance > 0 ? 10 : -10));
  return true;
}

}  // namespace

void Effects::start_rotation(std::uint8_t opcode, std::uint16_t count, std::uint8_t first, std::uint8_t last) {
  rotation_endless_ = count == 0xFFFF;
  // Counted with the entries as the film gives them: last below first makes it negative, and such
  // a rotation runs until the film is stopped.
  rotation_steps_ = static_cast<std::int64_t>(count) * (static_cast<int>(last) - static_cast<int>(first));
  rotation_first_ = std::min(first, last);
  rotation_last_ = std::max(first, last);
  // A count of zero must end here: the first step would decrement it to -1 and the test for zero
  // would not be met.
  if (!rotation_endless_ && rotation_steps_ == 0) {
    state_ = 0;
    return;
  }
  state_ = opcode == kRotateDown ? kRotateDown : kRotateUp;
  rotation_step();
}

void Effects::rotation_step() {
  Palette& palette = host_.palette();
  const auto first = palette.begin() + rotation_first_;
  const auto last = palette.begin() + rotation_last_;
  // Both ends belong to the range, hence last + 1. Down moves the first entry to the end; up
  // brings the last entry to the front.
  if (state_ == kRotateDown) std::rotate(first, first + 1, last + 1);
  else std::rotate(first, last, last + 1);
  host_.palette_changed(rotation_first_, rotation_last_ - rotation_first_ + 1);
  // Entries 10 to 13 with a count of 2 give 2 * 3 = 6 steps, the one made by start_rotation
  // included.
  if (!rotation_endless_ && --rotation_steps_ == 0) state_ = 0;
}

void Effects::show_fade_palette() {
  host_.palette_changed(0, 256);
  host_.update_window();
  host_.keep_sample_alive();
}

void Effects::fade_from_colour(Rgb colour, const Palette& target, std::span<const std::uint8_t> mask) {
  const Palette goal = target;  // the target may be the host's own palette
  Palette& palette = host_.palette();
  for (const int percent : kFadePercentages) {
    for (std::size_t i = 0; i < palette.size(); ++i) {
      if (is_protected(mask, i)) continue;
      palette[i] = Rgb{blend(colour.red, goal[i].red, percent), blend(colour.green, goal[i].green, percent),
                       blend(colour.blue, goal[i].blue, percent)};
    }
    show_fade_palette();
  }
}

void Effects::fade_to_colour(Rgb colour, std::span<const std::uint8_t> mask) {
  Palette& palette = host_.palette();
  bool changed = true;
  // Ends with a pass that changes nothing, which is still shown. Masked entries never set
  // `changed`, so they cannot keep the loop going.
  while (changed) {
    changed = false;
    for (std::size_t i = 0; i < palette.size(); ++i) {
      if (is_protected(mask, i)) continue;
      changed |= move_towards(palette[i].red, colour.red);
      changed |= move_towards(palette[i].green, colour.green);
      changed |= move_towards(palette[i].blue, colour.blue);
    }
    show_fade_palette();
  }
}

}  // namespace orv::animlib::flm
