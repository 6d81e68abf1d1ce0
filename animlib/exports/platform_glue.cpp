/*
 * Ties the library's texts and failure messages to one module handle, which the functions here get
 * through the same accessor.
 */
#include "exports/platform_glue.h"

#include "resources/animlib/strings.h"

#include <platform/resources.h>

namespace orv::animlib::glue {

HINSTANCE library_instance() {
  // The static registers the table on the first call, even when that call comes from another
  // file's initializer, and not again afterwards.
  static const HINSTANCE instance = orv::resources::register_module("ANIMLIB", strings::table());
  return instance;
}

namespace {

// Registers the string table when the library is loaded.
[[maybe_unused]] const HINSTANCE g_registered = library_instance();

}  // namespace

std::string load_text(UINT id) { return orv::resources::load_string(library_instance(), id); }

void show_stop_message(UINT text_id) { orv::resources::report_failure(library_instance(), text_id, text_id + 1); }

}  // namespace orv::animlib::glue
