// The outlines drawn on the screen's context, shown on the X server's screen: four thin
// override-redirect windows per rectangle, above everything and never taking the focus, made
// with Xlib directly so that SDL neither moves the keyboard focus to them nor reports them.
#pragma once

#include <vector>

namespace orv::host::sdl {

struct OutlineBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Shows exactly `boxes` (X screen coordinates); nothing unless SDL's video driver is X11.
void show_x_outlines(const std::vector<OutlineBox>& boxes);

}  // namespace orv::host::sdl
