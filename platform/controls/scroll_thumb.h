// The vertical scroll bar of a list box or multi-line edit. The window system reserves and
// paints the gutter (WS_VSCROLL) with its arrow boxes; the control draws the thumb into it after
// each WM_NCPAINT and turns clicks on the gutter (WM_NCLBUTTONDOWN, HTVSCROLL) into scrolling.
#pragma once

#include <platform/user.h>

#include "controls/window_calls.h"
#include "user/scroll_bar_model.h"

namespace orv::controls {

struct ScrollState {
  int position = 0;  // first line shown
  int lines = 0;     // lines in all
  int page = 1;      // lines that fit
  int max_position() const { return lines > page ? lines - page : 0; }
};

using user::position_for_lead;
using user::thumb_lead;

// Dragging the thumb of a gutter: a press on the thumb takes the capture, and each mouse move
// until the release gives the first line that puts the thumb under the cursor.
class ThumbDrag {
 public:
  // Starts when `screen_point` is on the thumb.
  bool begin(HWND hwnd, const ScrollState& state, POINT screen_point);
  bool active() const { return active_; }
  // The first line for the cursor at `client_point` (the capture gives client coordinates).
  int follow(HWND hwnd, const ScrollState& state, POINT client_point) const;
  void end();

 private:
  bool active_ = false;
  int grab_ = 0;  // the cursor's distance from the thumb's top
};

// The gutter in window coordinates, empty without WS_VSCROLL.
RECT vertical_gutter(HWND hwnd);
// Draws the thumb of `state` into the gutter (after the default WM_NCPAINT).
void paint_thumb(HWND hwnd, const ScrollState& state);
// The new first line for a click at screen point `pt` on the gutter.
int scroll_for_click(HWND hwnd, const ScrollState& state, POINT screen_point);

}  // namespace orv::controls
