// Moving and sizing a window with the mouse or the keyboard: a focus-rectangle outline drawn on
// the screen's context follows the mouse (or the arrow keys) until the button goes up (Enter),
// and the window is then moved there; Escape or the right button leaves it where it was.
#include <platform/user.h>
#include <platform/gdi.h>

#include <algorithm>

#include "user/gui.h"

namespace orv::user::gui {

namespace {

constexpr int kKeyStep = 8;

RECT moved_outline(const RECT& start, LRESULT hit, int dx, int dy, POINT min_size) {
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

}  // namespace

void track_move_size(HWND hwnd, LRESULT hit, POINT start) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr || (w->maximized && !w->iconic)) return;
  const bool keyboard = hit == HTNOWHERE;
  if (keyboard) GetCursorPos(&start);
  const gdi::Rect placed = placed_rect(*w);
  const RECT initial{placed.left, placed.top, placed.right, placed.bottom};
  MINMAXINFO info;
  info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = POINT{1 << 15, 1 << 15};
  if (hit != HTCAPTION && !keyboard) SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));

  SetCapture(hwnd);
  HDC screen = GetDC(nullptr);
  RECT outline = initial;
  DrawFocusRect(screen, &outline);
  int dx = 0;
  int dy = 0;
  bool apply = false;
  bool done = false;
  auto redraw = [&] {
    DrawFocusRect(screen, &outline);
    outline = moved_outline(initial, hit, dx, dy, info.ptMinTrackSize);
    DrawFocusRect(screen, &outline);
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
  DrawFocusRect(screen, &outline);
  ReleaseDC(nullptr, screen);
  if (GetCapture() == hwnd) ReleaseCapture();
  if (!apply || !IsWindow(hwnd)) return;
  w = find_window(hwnd);
  if (w == nullptr) return;
  if (w->iconic && is_top_level(*w)) {
    if (!keyboard && dx == 0 && dy == 0) {
      // A click on an icon, not a drag: its system menu.
      if (w->style & WS_SYSMENU) track_system_menu(hwnd, false);
      return;
    }
    expose(gdi::Region(placed));
    w->icon_pos = POINT{outline.left, outline.top};
    w->icon_pos_set = true;
    expose(gdi::Region(placed_rect(*w)));
    geometry_changed();
    return;
  }
  // Back into the parent's coordinates for a child.
  POINT corner{outline.left, outline.top};
  if ((w->style & WS_CHILD) && w->parent != nullptr) ScreenToClient(w->parent, &corner);
  MoveWindow(hwnd, corner.x, corner.y, outline.right - outline.left, outline.bottom - outline.top, TRUE);
}

}  // namespace orv::user::gui
