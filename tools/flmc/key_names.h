// Names for the key codes of the key commands: "a".."z", "0".."9", "space", "f1" ... ; "any" is 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orv::flmc {

std::optional<std::uint16_t> key_by_name(const std::string& name);
// The name of a code, or 0xNNNN when no key has it.
std::string key_name(std::uint16_t code);

}  // namespace orv::flmc
