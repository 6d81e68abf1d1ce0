// What the window system asks of the DDE module; not part of the platform's interface.
#pragma once

#include <platform/dde.h>

namespace orv::dde {

// Called before a WM_DDE_INITIATE goes to HWND_BROADCAST: makes sure that the platform's servers
// (the Program Manager stand-in) have their windows, unless they are turned off. UI thread.
void start_servers_for_initiate();

}  // namespace orv::dde
