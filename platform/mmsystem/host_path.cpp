#include "mmsystem/host_path.h"

// The drive map and the profile reader belong to the kernel module; until a build has them, names
// are taken as host paths and no profile entry exists.
#if __has_include(<platform/dos_path.h>)
#include <platform/dos_path.h>
#define ORV_HAVE_DOS_PATH 1
#endif
#if __has_include(<platform/kernel.h>)
#include <platform/kernel.h>
#define ORV_HAVE_PROFILE 1
#endif

namespace orv::mm {

std::string host_path(std::string_view name) {
#ifdef ORV_HAVE_DOS_PATH
  return orv::dos::to_host_path(name);
#else
  return std::string(name);
#endif
}

std::optional<std::string> platform_profile_value(const char* section, const char* key) {
#if defined(ORV_HAVE_DOS_PATH) && defined(ORV_HAVE_PROFILE)
  const std::string profile = orv::dos::platform_profile_path();
  char value[256] = {};
  const char* kMissing = "\x01";
  GetPrivateProfileString(section, key, kMissing, value, sizeof value, profile.c_str());
  if (std::string_view(value) == kMissing) return std::nullopt;
  return std::string(value);
#else
  (void)section;
  (void)key;
  return std::nullopt;
#endif
}

}  // namespace orv::mm
