/*
 * Turns a written key press into virtual-key codes. Modifiers are peeled off the front one at a
 * time, and what remains is looked up as the key: first as a single letter or digit, then by name,
 * then as a function key. A spec that fits nowhere gives no value, and the caller words the error.
 */
#include "session/key_chord.h"

#include <platform/user.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace orv::session {

namespace {

struct NamedKey {
  std::string_view name;  // lower case
  int vk;
};

// Names must be lower case, since key_of lowers its input before comparing. The modifiers are
// listed so that they can be the key too; parse_key_spec matches its prefixes separately.
constexpr std::array kNamedKeys{
    NamedKey{"return", VK_RETURN},   NamedKey{"enter", VK_RETURN},      NamedKey{"escape", VK_ESCAPE},
    NamedKey{"esc", VK_ESCAPE},      NamedKey{"tab", VK_TAB},           NamedKey{"space", VK_SPACE},
    NamedKey{"backspace", VK_BACK},  NamedKey{"delete", VK_DELETE},     NamedKey{"insert", VK_INSERT},
    NamedKey{"home", VK_HOME},       NamedKey{"end", VK_END},           NamedKey{"pageup", VK_PRIOR},
    NamedKey{"prior", VK_PRIOR},     NamedKey{"pagedown", VK_NEXT},     NamedKey{"next", VK_NEXT},
    NamedKey{"left", VK_LEFT},       NamedKey{"right", VK_RIGHT},       NamedKey{"up", VK_UP},
    NamedKey{"down", VK_DOWN},       NamedKey{"pause", VK_PAUSE},       NamedKey{"capslock", VK_CAPITAL},
    NamedKey{"numlock", VK_NUMLOCK}, NamedKey{"scrolllock", VK_SCROLL}, NamedKey{"printscreen", VK_SNAPSHOT},
    NamedKey{"ctrl", VK_CONTROL},    NamedKey{"control", VK_CONTROL},   NamedKey{"alt", VK_MENU},
    NamedKey{"shift", VK_SHIFT},
};

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::optional<int> key_of(std::string_view name) {
  if (name.size() == 1) {
    const auto c = static_cast<unsigned char>(name[0]);
    // The virtual-key code of a letter or digit is its upper-case ASCII code: "x" and "X" both
    // give 0x58.
    if (std::isalpha(c)) return std::toupper(c);
    if (std::isdigit(c)) return c;
    return std::nullopt;
  }
  const std::string n = lower(name);
  for (const NamedKey& k : kNamedKeys) {
    if (k.name == n) return k.vk;
  }
  // The length limit keeps stoi in range. "f12" gives VK_F1 + 11; "f0" and "f13" give nothing.
  if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f' && std::all_of(n.begin() + 1, n.end(), ::isdigit)) {
    const int f = std::stoi(n.substr(1));
    if (f >= 1 && f <= 12) return VK_F1 + f - 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<KeySpec> parse_key_spec(std::string_view spec) {
  KeySpec out;
  for (;;) {
    const auto plus = spec.find('+');
    // A final '+' stays in the key, so "ctrl+" is looked up whole and refused.
    if (plus == std::string_view::npos || plus + 1 == spec.size()) break;
    const std::string modifier = lower(spec.substr(0, plus));
    int vk = 0;
    if (modifier == "ctrl" || modifier == "control") {
      vk = VK_CONTROL;
    } else if (modifier == "alt") {
      vk = VK_MENU;
    } else if (modifier == "shift") {
      vk = VK_SHIFT;
    } else {
      return std::nullopt;
    }
    // Compared by code, so "ctrl+control+x" is refused as a duplicate.
    if (std::find(out.modifiers.begin(), out.modifiers.end(), vk) != out.modifiers.end()) return std::nullopt;
    out.modifiers.push_back(vk);
    spec.remove_prefix(plus + 1);
  }
  const std::optional<int> vk = key_of(spec);
  if (!vk) return std::nullopt;
  out.vk = *vk;
  return out;
}

}  // namespace orv::session
