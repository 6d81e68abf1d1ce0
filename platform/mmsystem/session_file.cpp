/*
 * Reads a test's device-loss setting from the environment and remembers, under a lock, which paths
 * this process has already opened.
 */
#include "mmsystem/session_file.h"

#include <charconv>
#include <cstdlib>
#include <mutex>
#include <set>

namespace orv::mm {

std::optional<std::uint64_t> device_loss_after(std::string_view device) {
  const char* env = std::getenv("ORVANE_DEVICE_LOSS");
  if (env == nullptr) return std::nullopt;
  const std::string_view loss(env);
  // A colon and at least one character must follow the name: for "midi", "midi:5" passes, while
  // "midi:" has size 5, not above 4 + 1.
  if (!loss.starts_with(device) || loss.size() <= device.size() + 1 || loss[device.size()] != ':') return std::nullopt;
  std::uint64_t after = 0;
  const char* first = loss.data() + device.size() + 1;
  const auto [end, error] = std::from_chars(first, loss.data() + loss.size(), after);
  if (error != std::errc() || end != loss.data() + loss.size()) return std::nullopt;
  return after;
}

bool first_open_in_process(const std::string& host_path) {
  static std::mutex mutex;
  static std::set<std::string> seen;
  std::lock_guard guard(mutex);
  return seen.insert(host_path).second;
}

}  // namespace orv::mm
