/*
 * Keeps the records of dropped files in one process-wide map behind a mutex. Handles are counter
 * values used as map keys, not addresses, so a stale handle is only a failed lookup.
 */
#include "user/drop_records.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace orv::user {

namespace {

struct Drops {
  std::mutex mutex;
  std::map<std::uintptr_t, DropRecord> live;
  std::uintptr_t next = 0x5D0000;  // values apart from the other handles, never reused
};

Drops& drops() {
  static Drops d;
  return d;
}

}  // namespace

HDROP make_drop(std::vector<std::string> dos_paths, POINT client_point, bool in_client) {
  Drops& d = drops();
  std::lock_guard lock(d.mutex);
  std::uintptr_t id = d.next;
  // The first handles are 0x5D0000 and 0x5D0010. clear_drops leaves the counter alone.
  d.next += 0x10;
  d.live[id] = DropRecord{std::move(dos_paths), client_point, in_client};
  return reinterpret_cast<HDROP>(id);
}

bool read_drop(HDROP drop, const std::function<void(const DropRecord&)>& read) {
  Drops& d = drops();
  std::lock_guard lock(d.mutex);
  auto it = d.live.find(reinterpret_cast<std::uintptr_t>(drop));
  if (it == d.live.end()) return false;
  // The mutex is not recursive, so the callback must not call back into these functions.
  read(it->second);
  return true;
}

void free_drop(HDROP drop) {
  Drops& d = drops();
  std::lock_guard lock(d.mutex);
  d.live.erase(reinterpret_cast<std::uintptr_t>(drop));
}

void clear_drops() {
  Drops& d = drops();
  std::lock_guard lock(d.mutex);
  d.live.clear();
}

}  // namespace orv::user
