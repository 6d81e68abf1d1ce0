/*
 * Translates key names to key codes and back with one table, built on first use and shared by both
 * lookups. Each lookup scans it from the front, so the first match wins if two entries share a
 * code. Names are matched exactly, case included, and the hexadecimal text made for an unknown
 * code is not a name that key_by_name accepts.
 */
#include "key_names.h"

#include <cstdio>
#include <vector>

#include "flm/opcodes.h"

namespace orv::flmc {
namespace {

struct NamedKey {
  std::string name;
  std::uint16_t code;
};

// Named by virtual-key code, so the codes come from the player's own table.
const std::vector<NamedKey>& named_keys() {
  static const std::vector<NamedKey> keys = [] {
    std::vector<NamedKey> out{{"any", 0}};
    const auto add = [&](const std::string& name, unsigned vk) { out.push_back({name, animlib::flm::key_code(vk)}); };
    const struct {
      const char* name;
      unsigned vk;
    } fixed[] = {{"backspace", 8}, {"tab", 9},   {"return", 13},  {"escape", 27},   {"space", 32},
                 {"page-up", 33},  {"page-down", 34}, {"end", 35}, {"home", 36},    {"left", 37},
                 {"up", 38},       {"right", 39}, {"down", 40},    {"insert", 45},  {"delete", 46},
                 {"plus", 107},    {"minus", 109}};
    for (const auto& f : fixed) add(f.name, f.vk);
    for (unsigned d = 0; d < 10; ++d) add(std::string(1, static_cast<char>('0' + d)), 48 + d);
    for (unsigned l = 0; l < 26; ++l) add(std::string(1, static_cast<char>('a' + l)), 65 + l);
    // The function keys have consecutive virtual-key codes from 112, so f1 is 111 + 1 and f10 is
    // 121.
    for (unsigned f = 1; f <= 10; ++f) add("f" + std::to_string(f), 111 + f);
    return out;
  }();
  return keys;
}

}  // namespace

std::optional<std::uint16_t> key_by_name(const std::string& name) {
  for (const NamedKey& key : named_keys()) {
    if (key.name == name) return key.code;
  }
  return std::nullopt;
}

std::string key_name(std::uint16_t code) {
  for (const NamedKey& key : named_keys()) {
    if (key.code == code) return key.name;
  }
  // Six characters and the terminator fit, as a 16-bit code has at most four hex digits.
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", code);
  return text;
}

}  // namespace orv::flmc
