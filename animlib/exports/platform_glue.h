// The platform services the exports use: the library's texts and message boxes. Kept in one
// place so that the decoder core never sees the platform.
#pragma once

#include <platform/types.h>

#include <string>

namespace orv::animlib::glue {

// The library's instance (its string table registered with it).
HINSTANCE library_instance();
// Text `id` of the library's string table.
std::string load_text(UINT id);
// MessageBeep(MB_ICONHAND), then a stop-icon message box with text `text_id` and caption
// `text_id` + 1, owned by the window that has the focus.
void show_stop_message(UINT text_id);

}  // namespace orv::animlib::glue
