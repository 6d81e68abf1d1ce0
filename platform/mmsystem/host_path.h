// Where the multimedia services find the host files and the device settings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv::mm {

// Host path of a file named by the suite: a DOS path through the drive map, or a host path
// starting with "/" as it is; empty when the drive is not mapped.
std::string host_path(std::string_view name);

// A value from the platform profile (ORVANE.INI), or nothing when the key is absent.
std::optional<std::string> platform_profile_value(const char* section, const char* key);

}  // namespace orv::mm
