/*
 * Ties the library to the platform: string lookup, stop messages, free memory and file reads.
 * Messages go out under the instance that registered the string table. FileSource seeks before
 * every read, so the handle's earlier position has no effect.
 */
#include "exports/platform_glue.h"

#include <platform/kernel.h>
#include <platform/resources.h>
#include <platform/user.h>

#include <algorithm>
#include <limits>
#include <string>

#include "resources/pcmlib/strings.h"

namespace orv::pcmlib::glue {

namespace {

// The local static registers the table once, on the first call, even if that comes from another
// static initializer.
HINSTANCE library_instance() {
  static const HINSTANCE instance = orv::resources::register_module("PCMLIB", strings::table());
  return instance;
}

// Registers the string table when the library is loaded.
[[maybe_unused]] const HINSTANCE g_registered = library_instance();

}  // namespace

const char* text(UINT id) {
  for (const auto& entry : strings::table()) {
    if (entry.id == id) return entry.text;
  }
  return "";
}

// Message strings need neighbouring ids, as id + 1 is passed too.
void show_stop_message(UINT id) { orv::resources::report_failure(library_instance(), id, id + 1); }

std::uint64_t free_memory_bytes() { return GetFreeSpace(0); }

bool seek_to(HFILE file, std::uint64_t position) {
  // A larger position would not survive the cast to LONG.
  if (position > static_cast<std::uint64_t>(std::numeric_limits<LONG>::max())) return false;
  return _llseek(file, static_cast<LONG>(position), 0) == static_cast<LONG>(position);
}

Fetch FileSource::read_at(std::uint64_t position, std::span<std::uint8_t> out) {
  if (!seek_to(file_, position)) return Fetch::seek_failed;
  const UINT got = _lread(file_, out.data(), static_cast<UINT>(out.size()));
  return got == out.size() ? Fetch::ok : Fetch::short_read;
}

}  // namespace orv::pcmlib::glue
