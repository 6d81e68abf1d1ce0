// The platform services the exports use: opening a picture file, the library's texts and message
// boxes. Kept in one place so that the readers never see the platform.
#pragma once

#include <imglib/picture.h>
#include <platform/gdi_types.h>
#include <platform/types.h>

#include <cstdint>
#include <vector>

namespace orv::img::glue {

// Reads the whole file named by `name` (a DOS path, or a host path from "/"); error when it
// cannot be opened or read.
ReadResult load_file(LPCSTR name, std::vector<std::uint8_t>& bytes);

// Text `id` of the library's string table.
std::string load_text(UINT id);
// MessageBeep(MB_ICONHAND), then a stop-icon message box with text `text_id` and caption
// `text_id` + 1, owned by the window that has the focus.
void show_stop_message(UINT text_id);

}  // namespace orv::img::glue
