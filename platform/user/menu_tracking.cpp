// Showing menus and choosing from them with the mouse and the keyboard.
#include <platform/user.h>

#include "user/gui.h"
#include "user/menu_record.h"

namespace orv::user::gui {

void paint_menu_bar(HWND, HDC, const gdi::Rect&) {}
void track_menu_bar(HWND, POINT, int) {}
void track_system_menu(HWND, bool) {}

}  // namespace orv::user::gui

BOOL TrackPopupMenu(HMENU, UINT, int, int, int, HWND, const RECT*) { return FALSE; }
