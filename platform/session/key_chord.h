// Key chords of a session script: "F5", "Return", "ctrl+Right", "alt+x", "shift+F1".
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace orv::session {

struct KeySpec {
  int vk = 0;
  std::vector<int> modifiers;  // VK_CONTROL, VK_MENU, VK_SHIFT, held around the key in this order
};

// Names ignore case. Modifiers: ctrl (control), alt, shift, each followed by '+'. Keys: a letter
// or digit, F1..F12, Return (Enter), Escape (Esc), Tab, Space, BackSpace, Delete, Insert, Home,
// End, PageUp (Prior), PageDown (Next), Left, Right, Up, Down, Pause, CapsLock, NumLock,
// ScrollLock, PrintScreen, and the modifiers themselves (Alt alone opens the menu bar).
std::optional<KeySpec> parse_key_spec(std::string_view spec);

}  // namespace orv::session
