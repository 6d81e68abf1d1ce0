// The real modal message box: a dialog built for the text, with the icon, the buttons of the
// style's set and its default button, in the plain look or the custom-control look. MessageBox
// shows it while a display host is active or a script drives the program; otherwise, headless,
// it keeps the stderr answer.
#pragma once

#include <platform/user.h>

namespace orv::controls {

enum class BoxLook { plain, bwcc };

// Runs the box and returns the id of the button pressed: Enter the default button, Escape
// Cancel (OK in a box with only OK; nothing in a box without either), a button's letter that
// button. Ignores the test hook: MessageBox and BWCCMessageBox go through it first.
int run_message_box(HWND owner, const char* text, const char* caption, UINT style, BoxLook look);

}  // namespace orv::controls
