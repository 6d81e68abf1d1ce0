// Moving and sizing a window with the mouse or the keyboard: the window itself follows the mouse
// (or the arrow keys) until the button goes up (Enter); Escape or the right button puts it back
// where it was. Live, not as an outline on the screen's context: each top-level window is a host
// window of its own, and an outline drawn between them would never reach the host's screen.
#include <platform/user.h>
#include <platform/gdi.h>

#include <algorithm>

#include "user/gui.h"

namespace orv::user::gui {

namespace {

constexpr int kKeyStep = 8;

RECT moved_rect(const RECT& start, LRESULT hit, int dx, int dy, POINT min_size) {
  RECT r = start;
  if (hit == HTCAPTION || hit == HTNOWHERE) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
  }
  if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) r.left = std::min<LONG>(r.left + dx, r.right - min_size.x);
  if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) r.right = std::max<LONG>(r.right + dx, r.left + min_size.x);
  if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) r.top = std::min<LONG>(r.top + dy, r.bottom - min_size.y);
  if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) r.bottom = std::max<LONG>(r.bottom + dy, r.top + min_size.y);
  return r;
}

// Puts the window (or its icon) at a screen rectangle.
void place(HWND hwnd, const RECT& r) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return;
  if (w->iconic && is_top_level(*w)) {
    if (w->icon_pos.x == r.left && w->icon_pos.y == r.top) return;
    expose(gdi::Region(placed_rect(*w)));
    w->icon_pos = POINT{r.left, r.top};
    w->icon_pos_set = true;
    expose(gdi::Region(placed_rect(*w)));
    geometry_changed();
    return;
  }
  // Back into the parent's coordinates for a child.
  POINT corner{r.left, r.top};
  if ((w->style & WS_CHILD) && w->parent != nullptr) ScreenToClient(w->parent, &corner);
  RECT now{};
  GetWindowRect(hwnd, &now);
  if (now.left == r.left && now.top == r.top && now.right == r.right && now.bottom == r.bottom) return;
  MoveWindow(hwnd, corner.x, corner.y, r.right - r.left, r.bottom - r.top, TRUE);
}

}  // namespace

void track_move_size(HWND hwnd, LRESULT hit, POINT start) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr || (w->maximized && !w->iconic)) return;
  const bool keyboard = hit == HTNOWHERE;
  const LONG press_time = GetMessageTime();
  if (keyboard) GetCursorPos(&start);
  const gdi::Rect placed = placed_rect(*w);
  const RECT initial{placed.left, placed.top, placed.right, placed.bottom};
  MINMAXINFO info;
  info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = POINT{1 << 15, 1 << 15};
  if (hit != HTCAPTION && !keyboard) SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));

  SetCapture(hwnd);
  RECT where = initial;
  int dx = 0;
  int dy = 0;
  bool apply = false;
  bool done = false;
  auto redraw = [&] {
    where = moved_rect(initial, hit, dx, dy, info.ptMinTrackSize);
    place(hwnd, where);
  };
  while (!done) {
    MSG msg;
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!IsWindow(hwnd)) break;
    switch (msg.message) {
      case WM_MOUSEMOVE:
        dx = msg.pt.x - start.x;
        dy = msg.pt.y - start.y;
        redraw();
        break;
      case WM_LBUTTONUP:
        if (!keyboard) apply = done = true;
        break;
      case WM_LBUTTONDOWN:
        if (keyboard) apply = done = true;
        break;
      case WM_RBUTTONDOWN: done = true; break;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        switch (static_cast<int>(msg.wParam)) {
          case VK_ESCAPE: done = true; break;
          case VK_RETURN: apply = done = true; break;
          case VK_LEFT: dx -= kKeyStep; redraw(); break;
          case VK_RIGHT: dx += kKeyStep; redraw(); break;
          case VK_UP: dy -= kKeyStep; redraw(); break;
          case VK_DOWN: dy += kKeyStep; redraw(); break;
          default: break;
        }
        break;
      case WM_KEYUP:
      case WM_SYSKEYUP:
      case WM_CHAR:
      case WM_SYSCHAR:
        break;
      default:
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        break;
    }
    if (!IsWindow(hwnd)) break;  // a dispatched message destroyed it: no input will end the loop
    if (GetCapture() != hwnd && !done) SetCapture(hwnd);
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  if (!IsWindow(hwnd)) return;
  w = find_window(hwnd);
  if (w == nullptr) return;
  if (!apply) {
    place(hwnd, initial);
    return;
  }
  if (w->iconic && is_top_level(*w) && !keyboard && dx == 0 && dy == 0) {
    // A click on an icon, not a drag: its system menu.
    if (w->style & WS_SYSMENU) track_icon_menu(hwnd, start, press_time);
  }
}

}  // namespace orv::user::gui
