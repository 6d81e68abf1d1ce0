// Keys SDL makes up when one of our host windows gains the keyboard focus. On a focus change SDL
// compares its idea of the keyboard with the X server's and presses, as new key events, the keys
// it reckons held (a modifier still down from the window that had the focus), releasing them as
// the server tells it so: keys the user never pressed, which would open or close menus (Alt
// alone). They come in the same instant as the focus gain, or, for a modifier whose state the
// server reported late, as a press and release in one instant soon after it; no hand presses
// and lets go of a key within a millisecond.
#pragma once

#include <cstdint>
#include <set>

namespace orv::host {

class FocusKeyFilter {
 public:
  static constexpr std::uint32_t kSameInstantMs = 1;
  static constexpr std::uint32_t kSettleMs = 100;  // a late modifier report, under load

  struct Key {
    bool down = false;
    bool repeat = false;
    int scancode = 0;
    bool modifier = false;
    std::uint32_t ms = 0;
    bool released_at_once = false;  // the next key event releases it at the same time
  };

  void focus_gained(std::uint32_t ms) { focus_gained_at_ = ms; }

  // True when the key is made up (a press, or the release of a made-up press): leave it out.
  bool made_up(const Key& key) {
    if (!key.down) return made_up_.erase(key.scancode) != 0;
    if (key.repeat || focus_gained_at_ == 0) return false;
    const std::uint32_t since = key.ms - focus_gained_at_;
    const bool with_gain = since <= kSameInstantMs;
    const bool late_modifier = key.modifier && key.released_at_once && since <= kSettleMs;
    if (!with_gain && !late_modifier) return false;
    made_up_.insert(key.scancode);
    return true;
  }

 private:
  std::uint32_t focus_gained_at_ = 0;
  std::set<int> made_up_;
};

}  // namespace orv::host
