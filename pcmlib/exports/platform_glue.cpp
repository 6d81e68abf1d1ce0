#include "exports/platform_glue.h"

#include <platform/kernel.h>
#include <platform/resources.h>
#include <platform/user.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>
#include <string>

#include "resources/pcmlib/strings.h"

// Services the platform does not offer yet; used when present, with a fallback here.
[[gnu::weak]] HWND GetFocus();
[[gnu::weak]] DWORD GetFreeSpace(UINT flags);

namespace orv::pcm::glue {

namespace {

HINSTANCE library_instance() {
  static const HINSTANCE instance = orv::resources::register_module("PCMLIB", strings::table());
  return instance;
}

// Registers the string table when the library is loaded.
[[maybe_unused]] const HINSTANCE g_registered = library_instance();

// What the host can give without swapping: MemAvailable, else the free pages.
std::uint64_t host_available_bytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kib = 0;
  std::string unit;
  while (meminfo >> key >> kib >> unit) {
    if (key == "MemAvailable:") return kib * 1024;
  }
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long page = sysconf(_SC_PAGESIZE);
  return pages > 0 && page > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page) : 0;
}

}  // namespace

const char* text(UINT id) {
  for (const auto& entry : strings::table()) {
    if (entry.id == id) return entry.text;
  }
  return "";
}

void show_stop_message(UINT id) {
  std::array<char, 256> message{};
  std::array<char, 256> caption{};
  LoadString(library_instance(), id, message.data(), static_cast<int>(message.size()));
  LoadString(library_instance(), id + 1, caption.data(), static_cast<int>(caption.size()));
  MessageBeep(MB_ICONHAND);
  MessageBox(GetFocus != nullptr ? GetFocus() : nullptr, message.data(), caption.data(), MB_ICONHAND);
}

std::uint64_t free_memory_bytes() {
  if (GetFreeSpace != nullptr) return GetFreeSpace(0);
  return std::min<std::uint64_t>(host_available_bytes(), std::numeric_limits<DWORD>::max());
}

bool seek_to(HFILE file, std::uint64_t position) {
  if (position > static_cast<std::uint64_t>(std::numeric_limits<LONG>::max())) return false;
  return _llseek(file, static_cast<LONG>(position), 0) == static_cast<LONG>(position);
}

Fetch FileSource::read_at(std::uint64_t position, std::span<std::uint8_t> out) {
  if (!seek_to(file_, position)) return Fetch::seek_failed;
  const UINT got = _lread(file_, out.data(), static_cast<UINT>(out.size()));
  return got == out.size() ? Fetch::ok : Fetch::short_read;
}

}  // namespace orv::pcm::glue
