#include "mmsystem/session_file.h"

#include <mutex>
#include <set>

namespace orv::mm {

bool first_open_in_process(const std::string& host_path) {
  static std::mutex mutex;
  static std::set<std::string> seen;
  std::lock_guard guard(mutex);
  return seen.insert(host_path).second;
}

}  // namespace orv::mm
