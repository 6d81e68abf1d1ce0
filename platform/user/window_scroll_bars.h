// A window's own scroll bars (WS_VSCROLL, WS_HSCROLL): their ranges and positions, their thumbs
// drawn into the gutters of the frame, and presses on them turned into WM_VSCROLL/WM_HSCROLL
// the way the "SCROLLBAR" control does (the same bar model, user/scroll_bar_model.h).
#pragma once

#include <platform/controls.h>
#include <platform/user.h>

#include "user/window_frame.h"

namespace orv::user {

// SB_HORZ or SB_VERT of a window that has that bar.
bool has_window_bar(HWND hwnd, int bar);
// What SetScrollPos and the others do for such a bar.
int set_window_bar_position(HWND hwnd, int bar, int position, bool redraw);
int window_bar_position(HWND hwnd, int bar);
void set_window_bar_range(HWND hwnd, int bar, int minimum, int maximum, bool redraw);
void window_bar_range(HWND hwnd, int bar, int* minimum, int* maximum);

namespace gui {

// Draws the thumbs of `hwnd`'s bars into the gutters `frame` painted.
void paint_bar_thumbs(HWND hwnd, HDC window_dc, const WindowFrame& frame);
// A press at `screen_point` on a bar (WM_NCLBUTTONDOWN): arrows and pages report at once and
// repeat while held, the thumb reports each move; all until the button goes up.
void track_window_bar(HWND hwnd, int bar, POINT screen_point);

}  // namespace gui
}  // namespace orv::user
