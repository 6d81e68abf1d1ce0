// Placeholder bodies so the player builds against the interface; the effects are written in
// their own branch and replace this file.
#include "flm/effects.h"

namespace orv::animlib::flm {

std::span<std::uint8_t> Effects::begin_transition() {
  const PictureRect rect = host_.picture_rect();
  new_picture_.assign(static_cast<std::size_t>(rect.w) * static_cast<std::size_t>(rect.h), 0);
  return new_picture_;
}
void Effects::start_transition(std::uint8_t, std::uint8_t) { cancel(); }
void Effects::start_shake(std::uint16_t) {}
void Effects::start_rotation(std::uint8_t, std::uint16_t, std::uint8_t, std::uint8_t) {}
void Effects::step() { cancel(); }
void Effects::key_pressed() {}
void Effects::cancel() {
  state_ = 0;
  new_picture_.clear();
  old_picture_.clear();
}
void Effects::fade_from_colour(Rgb, const Palette&, std::span<const std::uint8_t>) {}
void Effects::fade_to_colour(Rgb, std::span<const std::uint8_t>) {}

}  // namespace orv::animlib::flm
