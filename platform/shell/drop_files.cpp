// Drag and drop of files: the drop records and the calls that read them.
#include "shell/drop.h"

#include <platform/user.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "user/window_table.h"

namespace orv::shell {

namespace {

struct Drop {
  std::vector<std::string> files;
  POINT point{};
  bool in_client = false;
};

struct Drops {
  std::mutex mutex;
  std::map<std::uintptr_t, Drop> live;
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
  d.next += 0x10;
  d.live[id] = Drop{std::move(dos_paths), client_point, in_client};
  return reinterpret_cast<HDROP>(id);
}

void clear_drops() {
  Drops& d = drops();
  std::lock_guard lock(d.mutex);
  d.live.clear();
}

}  // namespace orv::shell

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  LONG_PTR ex = GetWindowLong(hwnd, GWL_EXSTYLE);
  SetWindowLong(hwnd, GWL_EXSTYLE, accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~static_cast<LONG_PTR>(WS_EX_ACCEPTFILES)));
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  auto& d = orv::shell::drops();
  std::lock_guard lock(d.mutex);
  auto it = d.live.find(reinterpret_cast<std::uintptr_t>(drop));
  if (it == d.live.end()) return 0;
  const auto& files = it->second.files;
  if (index == 0xFFFF || index == 0xFFFFFFFFu) return static_cast<UINT>(files.size());
  if (index >= files.size()) return 0;
  const std::string& name = files[index];
  if (buffer == nullptr) return static_cast<UINT>(name.size());
  if (size == 0) return 0;
  const std::size_t n = std::min<std::size_t>(name.size(), size - 1);
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  auto& d = orv::shell::drops();
  std::lock_guard lock(d.mutex);
  auto it = d.live.find(reinterpret_cast<std::uintptr_t>(drop));
  if (it == d.live.end() || point == nullptr) return FALSE;
  *point = it->second.point;
  return it->second.in_client ? TRUE : FALSE;
}

void DragFinish(HDROP drop) {
  auto& d = orv::shell::drops();
  std::lock_guard lock(d.mutex);
  d.live.erase(reinterpret_cast<std::uintptr_t>(drop));
}
