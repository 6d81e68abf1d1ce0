// Where the GUI's modal message box plugs in.
#pragma once

#include <platform/types.h>

namespace orv::user {

// Shows the box and returns the button pressed. MessageBox calls, in this order: the test hook
// when one is set, the backend when one is installed, else the headless box (stderr, default
// button). Null removes the backend.
using MessageBoxBackend = int (*)(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
void set_message_box_backend(MessageBoxBackend backend);

// Sees every box MessageBox is asked for, before it shows (a scripted session's log of boxes).
// Null removes it.
using MessageBoxObserver = void (*)(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
void set_message_box_observer(MessageBoxObserver observer);

}  // namespace orv::user
