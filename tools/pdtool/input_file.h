// Files a command reads: checked before use, so a folder, a device or a missing file gets a
// clear message naming the path and the reason instead of a failure deep inside a reader.
#pragma once

#include <base/expected.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pdtool {

// Empty when `path` names a regular file that can be opened for reading; otherwise
// "PATH: REASON".
std::string input_problem(const std::string& path);

// The whole file, read once; "PATH: REASON" when it is not a readable regular file.
orv::base::Expected<std::vector<std::uint8_t>, std::string> read_input(const std::string& path);

}  // namespace pdtool
