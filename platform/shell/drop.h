// The drop records behind HDROP, made by the input queue.
#pragma once

#include <platform/shell.h>

#include <string>
#include <vector>

namespace orv::shell {

HDROP make_drop(std::vector<std::string> dos_paths, POINT client_point, bool in_client);
// Frees every drop record (tests).
void clear_drops();

}  // namespace orv::shell
