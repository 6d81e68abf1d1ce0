// The records behind HDROP: made by the input queue when files are dropped on a window that
// accepts them, read and freed by the shell's Drag* calls.
#pragma once

#include <platform/shell.h>

#include <functional>
#include <string>
#include <vector>

namespace orv::user {

struct DropRecord {
  std::vector<std::string> files;  // DOS paths
  POINT point{};                   // in the client of the window it was dropped on
  bool in_client = false;
};

HDROP make_drop(std::vector<std::string> dos_paths, POINT client_point, bool in_client);
// Runs `read` on the record of `drop` under the records' lock; false for a handle not live.
bool read_drop(HDROP drop, const std::function<void(const DropRecord&)>& read);
void free_drop(HDROP drop);
// Frees every drop record (tests).
void clear_drops();

}  // namespace orv::user
