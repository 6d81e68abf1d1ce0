#include "mmsystem/host_path.h"

#include <platform/dos_path.h>
#include <platform/profile.h>

namespace orv::mm {

std::string host_path(std::string_view name) { return orv::dos::to_host_path(name); }

std::optional<std::string> platform_profile_value(const char* section, const char* key) {
  const std::string profile = orv::dos::platform_profile_path();
  if (profile.empty()) return std::nullopt;
  // A default no value can hold tells a missing key from an empty one.
  static constexpr const char* kMissing = "\x01";
  char value[256] = {};
  GetPrivateProfileString(section, key, kMissing, value, sizeof value, profile.c_str());
  if (std::string_view(value) == kMissing) return std::nullopt;
  return std::string(value);
}

}  // namespace orv::mm
