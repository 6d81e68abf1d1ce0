// The display backends, loaded on first use like the others (see platform/user/display_host.h).
#pragma once

#include <string>

#include "user/display_host.h"

namespace orv::host {

// Opens the host's display with SDL video, installs its event pump in the UI thread's message
// loop and returns the host, or null when SDL video is missing or cannot start (see the status).
user::DisplayHost* start_sdl_display();
std::string sdl_display_status();

}  // namespace orv::host
