#include "exports/platform_glue.h"

#include "resources/animlib/strings.h"

#include <platform/kernel.h>
#include <platform/resources.h>
#include <platform/user.h>

#include <array>

// The window with the focus comes with the window manager's focus handling; until the platform
// has it, message boxes have no owner.
[[gnu::weak]] HWND GetFocus();

namespace orv::anim::glue {

namespace {

HINSTANCE library_instance() {
  static const HINSTANCE instance = orv::resources::register_module("ANIMLIB", strings::table());
  return instance;
}

// Registers the string table when the library is loaded.
[[maybe_unused]] const HINSTANCE g_registered = library_instance();

}  // namespace

HGLOBAL global_alloc(std::size_t bytes) {
  if (bytes > 0xFFFFFFFFu) return nullptr;
  return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(bytes));
}
void* global_lock(HGLOBAL block) { return GlobalLock(block); }
void global_unlock(HGLOBAL block) { GlobalUnlock(block); }
void global_free(HGLOBAL block) { GlobalFree(block); }
HGLOBAL global_handle(const void* pointer) { return GlobalHandle(pointer); }

std::string load_text(UINT id) {
  std::array<char, 256> buffer{};
  if (LoadString(library_instance(), id, buffer.data(), static_cast<int>(buffer.size())) > 0) return buffer.data();
  const char* text = strings::find(id);
  return text ? text : std::string();
}

void show_stop_message(UINT text_id) {
  MessageBeep(MB_ICONHAND);
  const std::string text = load_text(text_id);
  const std::string caption = load_text(text_id + 1);
  MessageBox(GetFocus != nullptr ? GetFocus() : nullptr, text.c_str(), caption.c_str(), MB_ICONHAND);
}

}  // namespace orv::anim::glue
