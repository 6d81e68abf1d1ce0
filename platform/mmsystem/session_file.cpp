#include "mmsystem/session_file.h"

#include <platform/device_listing.h>

#include <cstring>
#include <mutex>
#include <set>
#include <utility>

namespace orv::mm {

namespace {

std::mutex failure_mutex;
std::string first_failure;

}  // namespace

void note_write_failure(const std::string& host_path, int error_number) {
  std::lock_guard guard(failure_mutex);
  if (first_failure.empty()) first_failure = "cannot write " + host_path + ": " + std::strerror(error_number);
}

std::string take_device_failure() {
  std::lock_guard guard(failure_mutex);
  return std::exchange(first_failure, {});
}

bool first_open_in_process(const std::string& host_path) {
  static std::mutex mutex;
  static std::set<std::string> seen;
  std::lock_guard guard(mutex);
  return seen.insert(host_path).second;
}

}  // namespace orv::mm
