// Resizing a window, at the same corner, so that its client area gets a given size: what a play
// window does for FO_FITWINDOW and a main play window for the film it opens.
#pragma once

#include <platform/types.h>

namespace orv::animlib {

// Nothing when the window is maximised or iconic.
void fit_client_area(HWND window, int width, int height);

}  // namespace orv::animlib
