// FLM_INITWINDOW and FLM_GETFILEFORMATS, and the play window classes registered as the library
// is loaded.
#include <animlib/animlib.h>
#include <platform/user.h>

#include <cstdint>
#include <cstring>

#include "exports/platform_glue.h"
#include "window/play_window.h"

using namespace orv::animlib;

namespace {

// The handle comes from a function call, so this works whichever file's initializers run first.
[[maybe_unused]] const bool g_classes_registered = register_play_window_classes(glue::library_instance());

// The old default position and size, -32768 in 16 bits.
int coordinate(std::int16_t value) { return value == INT16_MIN ? CW_USEDEFAULT : value; }

constexpr char kFileFormats[] = "*.FLM|*.FLI|*.FLC";
constexpr WORD kFileFormatCount = 3;

}  // namespace

ANIMLIB_API HWND FLM_INITWINDOW(HINSTANCE instance, HWND parent, HWND notify, std::int16_t x, std::int16_t y,
                                std::int16_t width, std::int16_t height, DWORD style, LONG options) {
  try {
    HINSTANCE library = glue::library_instance();
    // Asked again although it also ran at load: a false result ends the call with null before a
    // window is created.
    if (!register_play_window_classes(library)) return nullptr;
    const auto bits = static_cast<DWORD>(options);
    // The caller's instance and parent count only as a pair. If either is null, the parent is
    // ignored and the main play window is created under the library's own instance.
    if (instance != nullptr && parent != nullptr) {
      return create_play_window(instance, parent, notify, coordinate(x), coordinate(y), coordinate(width),
                                coordinate(height), style, bits);
    }
    return create_main_play_window(library, notify, coordinate(x), coordinate(y), coordinate(width), coordinate(height),
                                   style, bits);
  } catch (...) {
    return nullptr;  // out of memory
  }
}

// No buffer size is passed, so the caller must provide at least 18 bytes: 17 characters and the
// terminating zero, which sizeof includes.
ANIMLIB_API WORD FLM_GETFILEFORMATS(LPSTR buffer) {
  if (buffer == nullptr) return 0;
  std::memcpy(buffer, kFileFormats, sizeof kFileFormats);
  return kFileFormatCount;
}
