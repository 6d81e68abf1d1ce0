// The vertical scroll bar of a list box or multi-line edit. The window system reserves and
// paints the gutter (WS_VSCROLL) with its arrow boxes; the control draws the thumb into it after
// each WM_NCPAINT and turns clicks on the gutter (WM_NCLBUTTONDOWN, HTVSCROLL) into scrolling.
#pragma once

#include <platform/user.h>

#include "controls/window_calls.h"

namespace orv::controls {

struct ScrollState {
  int position = 0;  // first line shown
  int lines = 0;     // lines in all
  int page = 1;      // lines that fit
  int max_position() const { return lines > page ? lines - page : 0; }
};

// The gutter in window coordinates, empty without WS_VSCROLL.
RECT vertical_gutter(HWND hwnd);
// Draws the thumb of `state` into the gutter (after the default WM_NCPAINT).
void paint_thumb(HWND hwnd, const ScrollState& state);
// The new first line for a click at screen point `pt` on the gutter.
int scroll_for_click(HWND hwnd, const ScrollState& state, POINT screen_point);

}  // namespace orv::controls
