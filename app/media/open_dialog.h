// The file dialog the Open command asks for a medium. This one shows the file dialog's template
// with its name field only; the program dialogs bring the full dialog behind the same call.
#pragma once

#include <platform/framework.h>

#include <cstdint>
#include <string>

namespace orv::pdeck::media {

// Runs the dialog with `name` as the initial name; true on OK with `name` the chosen file.
// `file_type` is the filter index selected (and kept when the dialog changes it).
bool choose_media_file(framework::TWindowsObject* parent, UINT caption, const std::string& filter, DWORD options,
                       std::uint16_t& file_type, std::uint32_t help_context, std::string& name);

}  // namespace orv::pdeck::media
