/*
 * Keeps a process-wide list of byte resources, each keyed by module instance, type and name.
 * Registration fills or replaces an entry, and a lookup returns the entry's own address as the
 * HRSRC. Sizing and loading check that handle against the list before using it. Loading hands out
 * a separate global memory block, so locking and freeing never touch the list.
 */
#include <platform/global_memory.h>
#include <platform/resource_data.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <mutex>
#include <vector>

#include "user/resource_names.h"

namespace orv::resources {
namespace {

struct DataResource {
  user::ResourceName type;
  user::ResourceName name;
  std::vector<std::uint8_t> bytes;
};

// A list, so the entries (which HRSRC points at) never move.
std::list<DataResource>& data_resources() {
  static std::list<DataResource> resources;
  return resources;
}

std::mutex& data_mutex() {
  static std::mutex mutex;
  return mutex;
}

// Compares addresses without dereferencing the handle, so an unknown or null one just yields
// nullptr. The caller must already hold data_mutex.
DataResource* entry_of(HRSRC resource) {
  for (DataResource& r : data_resources()) {
    if (reinterpret_cast<HRSRC>(&r) == resource) return &r;
  }
  return nullptr;
}

}  // namespace

bool register_data(HINSTANCE instance, LPCSTR type, LPCSTR name, std::span<const std::uint8_t> bytes) {
  if (!type || !name) return false;
  std::lock_guard lock(data_mutex());
  const auto t = user::ResourceName::of(instance, type);
  const auto n = user::ResourceName::of(instance, name);
  for (DataResource& r : data_resources()) {
    if (r.type == t && r.name == n) {
      // Replacing the bytes in place keeps HRSRC handles already given out valid; blocks loaded
      // earlier keep the old contents.
      r.bytes.assign(bytes.begin(), bytes.end());
      return true;
    }
  }
  data_resources().push_back({t, n, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
  return true;
}

}  // namespace orv::resources

using orv::resources::data_mutex;
using orv::resources::data_resources;
using orv::resources::entry_of;

// Takes name before type, the reverse of register_data.
HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
  if (!name || !type) return nullptr;
  std::lock_guard lock(data_mutex());
  const auto t = orv::user::ResourceName::of(instance, type);
  const auto n = orv::user::ResourceName::of(instance, name);
  for (auto& r : data_resources()) {
    if (r.type == t && r.name == n) return reinterpret_cast<HRSRC>(&r);
  }
  return nullptr;
}

DWORD SizeofResource(HINSTANCE instance, HRSRC resource) {
  std::lock_guard lock(data_mutex());
  const auto* r = entry_of(resource);
  return r && r->type.instance == instance ? static_cast<DWORD>(r->bytes.size()) : 0;
}

HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource) {
  std::lock_guard lock(data_mutex());
  const auto* r = entry_of(resource);
  if (!r || r->type.instance != instance) return nullptr;
  // Empty data still asks for one byte, so that there is a real block to lock and a null result
  // means failure.
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(std::max<std::size_t>(r->bytes.size(), 1)));
  if (!block) return nullptr;
  if (void* p = GlobalLock(block)) {
    std::memcpy(p, r->bytes.data(), r->bytes.size());
    GlobalUnlock(block);
    return block;
  }
  GlobalFree(block);
  return nullptr;
}

LPVOID LockResource(HGLOBAL loaded) { return loaded ? GlobalLock(loaded) : nullptr; }

BOOL UnlockResource(HGLOBAL loaded) { return loaded ? GlobalUnlock(loaded) : FALSE; }

// FALSE means the block was freed; a null handle gives TRUE.
BOOL FreeResource(HGLOBAL loaded) { return loaded && GlobalFree(loaded) == nullptr ? FALSE : TRUE; }
