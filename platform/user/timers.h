// Window timers, as the message side sees them.
#pragma once

#include <platform/user.h>

namespace orv::user {

// The TIMERPROC of the live timer (hwnd, id), or null: DispatchMessage calls a WM_TIMER's lParam
// only when it is the procedure the timer was set with.
TIMERPROC timer_proc(HWND hwnd, UINT id);
// Kills every timer of a window that is going away.
void kill_window_timers(HWND hwnd);
// Forgets every timer without posting anything (tests).
void clear_timers();

}  // namespace orv::user
