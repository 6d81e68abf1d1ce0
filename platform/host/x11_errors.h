// Under X, SDL wakes its event wait from another thread with an event sent to the window it waits
// on, which the UI thread may destroy just then: the server answers BadWindow, and Xlib's default
// handler would end the program. This lets that one error pass; every other goes on as before.
#pragma once

namespace orv::host::sdl {

// After SDL video has started; nothing unless its driver is X11.
void tolerate_stale_wake_ups();

// When the connection to the X server is lost (the server ended, the session logged out), Xlib
// calls exit(), whose destructors would tear down the platform's tables under the threads and
// windows still using them. This ends the program at once instead, with status 1 and a line on
// stderr. After SDL video has started; nothing unless its driver is X11.
void end_at_once_when_the_display_is_lost();

}  // namespace orv::host::sdl
