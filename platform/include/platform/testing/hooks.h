// Hooks that let tests stand in for the user: answering message boxes, observing beeps.
// The product never sets them.
#pragma once

#include <platform/types.h>

#include <functional>

namespace orv::testing_hooks {

// Replaces how MessageBox shows its box; the handler returns the button id. Pass an empty
// function to restore the normal box.
using MessageBoxHandler = std::function<int(HWND owner, LPCSTR text, LPCSTR caption, UINT style)>;
void set_message_box_handler(MessageBoxHandler handler);

// Observes MessageBeep calls (the beep type); empty restores the normal beep.
using BeepHandler = std::function<void(UINT type)>;
void set_beep_handler(BeepHandler handler);

}  // namespace orv::testing_hooks
