// The hidden window pdtool hands to a library for its posted notifications (SM_PLAYEND, SM_LYRIC,
// SM_RECEND, FN_DONE): the command's message loop sees them there.
#pragma once

#include <platform/user.h>

namespace pdtool {

// A window of `class_name`, registered with `proc` the first time; null when it cannot be made.
HWND make_notify_window(const char* class_name, WNDPROC proc = &DefWindowProc);

}  // namespace pdtool
