#include "window/fit_client.h"

#include <platform/user.h>

namespace orv::animlib {

void fit_client_area(HWND window, int width, int height) {
  if (IsZoomed(window) || IsIconic(window)) return;
  RECT outer{};
  RECT client{};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  POINT corner{outer.left, outer.top};
  // A child's corner is in its parent's client coordinates; a top-level window keeps the screen's.
  if ((GetWindowLong(window, GWL_STYLE) & WS_CHILD) != 0) ScreenToClient(GetParent(window), &corner);
  const int frame_w = (outer.right - outer.left) - (client.right - client.left);
  const int frame_h = (outer.bottom - outer.top) - (client.bottom - client.top);
  MoveWindow(window, corner.x, corner.y, width + frame_w, height + frame_h, TRUE);
}

}  // namespace orv::animlib
