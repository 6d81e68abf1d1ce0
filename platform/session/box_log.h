// A line of the `boxes` command's log: one per message box the program asks for,
//   "CAPTION" "TEXT" ICON BUTTONS
// quoted as the window tree quotes texts; ICON one of stop, question, exclamation, information,
// none; BUTTONS the names left to right joined by ',', the default one marked with '*'
// ("OK*,Cancel").
#pragma once

#include <platform/types.h>

#include <string>

namespace orv::session {

std::string describe_box(const char* text, const char* caption, UINT style);

}  // namespace orv::session
