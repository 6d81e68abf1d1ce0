/*
 * Connects the library to the platform: files through mmio, texts and message boxes through one
 * registered module. A FileSource must be opened before it is read, and open() records the size
 * that later bounds seek(). Both text functions get the module from library_instance(), so the
 * string table is registered before its first use, whichever static initialiser runs first.
 */
#include "exports/platform_glue.h"

#include "resources/imglib/strings.h"

#include <platform/resources.h>
#include <platform/user.h>

#include <algorithm>
#include <climits>

namespace orv::imglib::glue {

namespace {

HINSTANCE library_instance() {
  // Registered once, when first needed (at latest with the first failure to report).
  static const HINSTANCE instance = orv::resources::register_module("IMGLIB", strings::table());
  return instance;
}

// Registers the string table when the library is loaded.
[[maybe_unused]] const HINSTANCE g_registered = library_instance();

}  // namespace

FileSource::~FileSource() {
  if (file_) mmioClose(file_, 0);
}

bool FileSource::open(LPCSTR name) {
  file_ = mmioOpen(const_cast<LPSTR>(name), nullptr, MMIO_READ | MMIO_DENYWRITE);
  if (!file_) return false;
  const LONG size = mmioSeek(file_, 0, SEEK_END);
  // The file stays open on this failure; the destructor closes it.
  if (size < 0 || mmioSeek(file_, 0, SEEK_SET) != 0) return false;
  size_ = static_cast<std::uint64_t>(size);
  return true;
}

bool FileSource::seek(std::uint64_t position) {
  if (position > size_) return false;
  // The size came from a LONG, so a position within it survives the cast.
  return mmioSeek(file_, static_cast<LONG>(position), SEEK_SET) == static_cast<LONG>(position);
}

std::optional<std::size_t> FileSource::read(std::span<std::uint8_t> buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    // mmioRead counts in a LONG, so larger buffers are filled in several pieces. A failure in a
    // later piece discards the count of the earlier ones.
    const std::size_t want = std::min<std::size_t>(buffer.size() - done, INT32_MAX);
    const LONG got = mmioRead(file_, reinterpret_cast<char*>(buffer.data() + done), static_cast<LONG>(want));
    if (got < 0) return std::nullopt;
    if (got == 0) break;  // the end of the file
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::string load_text(UINT id) { return orv::resources::load_string(library_instance(), id); }

void show_stop_message(UINT text_id) { orv::resources::report_failure(library_instance(), text_id, text_id + 1); }

}  // namespace orv::imglib::glue
