/*
 * Turns a resource name or number into one comparable key: pointer values below 0x10000 and "#12"
 * strings become "#" plus the decimal number, other names upper case.
 */
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gdi/gdi_internal.h"

namespace orv::gdi {

std::string resource_name(LPCSTR name) {
  const auto value = reinterpret_cast<std::uintptr_t>(name);
  if (value < 0x10000) return "#" + std::to_string(value);
  std::string s(name);
  if (!s.empty() && s[0] == '#') return "#" + std::to_string(std::strtoul(s.c_str() + 1, nullptr, 10));
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace orv::gdi
