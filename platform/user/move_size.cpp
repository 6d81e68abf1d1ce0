// Moving and sizing a window with the mouse: an outline drawn on the screen follows the mouse
// until the button goes up.
#include <platform/user.h>

#include "user/gui.h"

namespace orv::user::gui {

void track_move_size(HWND, LRESULT, POINT) {}

}  // namespace orv::user::gui
