// Finding and reading a help file through the kernel's file calls.
#pragma once

#include <base/expected.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orv::help {

// The platform's own help on using help, installed beside the programs.
inline constexpr const char* kHelpOnHelpFile = "WINHELP.HLP";
// Larger files are refused before they are read.
inline constexpr std::uint64_t kLargestHelpFile = 16u << 20;

struct LoadedFile {
  std::string path;  // as it was found: the name given, or the folder it was found in and the name
  std::vector<std::uint8_t> bytes;
};

enum class LoadFailure { not_found, too_large, unreadable };

// The name as given (a DOS or host path, relative to the current directory); a bare name is also
// looked for in the program's folder and then in the Windows directory.
base::Expected<LoadedFile, LoadFailure> load_help_file(const std::string& name);

}  // namespace orv::help
