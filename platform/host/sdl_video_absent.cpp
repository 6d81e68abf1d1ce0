// Stand-in for builds without SDL2: no host display, the platform runs headless.
#include "host/display_backends.h"

namespace orv::host {

user::DisplayHost* start_sdl_display() { return nullptr; }
std::string sdl_display_status() { return "this build has no SDL2 video"; }

}  // namespace orv::host
