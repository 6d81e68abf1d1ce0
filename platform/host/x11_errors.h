// Under X, SDL wakes its event wait from another thread with an event sent to the window it waits
// on, which the UI thread may destroy just then: the server answers BadWindow, and Xlib's default
// handler would end the program. This lets that one error pass; every other goes on as before.
#pragma once

namespace orv::host::sdl {

// After SDL video has started; nothing unless its driver is X11.
void tolerate_stale_wake_ups();

}  // namespace orv::host::sdl
