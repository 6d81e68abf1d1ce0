#include "exports/platform_glue.h"

#include "resources/imglib/strings.h"

#include <platform/mmio.h>
#include <platform/resources.h>
#include <platform/user.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace orv::img::glue {

namespace {

constexpr std::size_t kReadChunk = 1 << 20;

HINSTANCE library_instance() {
  // Registered once, when first needed (at latest with the first failure to report).
  static const HINSTANCE instance = orv::resources::register_module("IMGLIB", strings::table());
  return instance;
}

// Registers the string table when the library is loaded.
[[maybe_unused]] const HINSTANCE g_registered = library_instance();

}  // namespace

ReadResult load_file(LPCSTR name, std::vector<std::uint8_t>& bytes) {
  // Opened for reading, denying other openers write access while the picture is read.
  HMMIO file = mmioOpen(const_cast<LPSTR>(name), nullptr, MMIO_READ | MMIO_DENYWRITE);
  if (!file) return ReadResult::error;
  ReadResult result = ReadResult::ok;
  const LONG size = mmioSeek(file, 0, SEEK_END);
  if (size < 0 || mmioSeek(file, 0, SEEK_SET) != 0) {
    result = ReadResult::error;
  } else {
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const LONG want = static_cast<LONG>(std::min(kReadChunk, bytes.size() - done));
      const LONG got = mmioRead(file, reinterpret_cast<char*>(bytes.data() + done), want);
      if (got < 0) {
        result = ReadResult::error;
        break;
      }
      if (got == 0) break;  // the file shrank: keep what is there
      done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
  }
  mmioClose(file, 0);
  return result;
}

std::string load_text(UINT id) { return orv::resources::load_string(library_instance(), id); }

void show_stop_message(UINT text_id) { orv::resources::report_failure(library_instance(), text_id, text_id + 1); }

}  // namespace orv::img::glue
