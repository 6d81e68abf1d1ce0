// Resizing a window at the same corner so that its client area gets a given size: what the
// libraries' picture and play windows do when they fit themselves to what they show.
#pragma once

#include <platform/user.h>

namespace orv {

// Nothing when the window is maximised or iconic. A child's corner stays where it is in its
// parent's client coordinates, a top-level window's on the screen.
inline void fit_client_area(HWND window, int width, int height, BOOL repaint) {
  if (IsZoomed(window) || IsIconic(window)) return;
  RECT outer{};
  RECT client{};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  POINT corner{outer.left, outer.top};
  if ((GetWindowLong(window, GWL_STYLE) & WS_CHILD) != 0) ScreenToClient(GetParent(window), &corner);
  const int frame_w = (outer.right - outer.left) - (client.right - client.left);
  const int frame_h = (outer.bottom - outer.top) - (client.bottom - client.top);
  MoveWindow(window, corner.x, corner.y, width + frame_w, height + frame_h, repaint);
}

}  // namespace orv
