#include "exports/platform_glue.h"

#include "resources/animlib/strings.h"

#include <platform/kernel.h>
#include <platform/resources.h>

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

std::string load_text(UINT id) { return orv::resources::load_string(library_instance(), id); }

void show_stop_message(UINT text_id) { orv::resources::report_failure(library_instance(), text_id, text_id + 1); }

}  // namespace orv::anim::glue
