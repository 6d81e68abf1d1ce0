// DefWindowProc for the window manager's messages: painting, the non-client area, activation,
// cursors, system commands and the system keys.
#include <platform/user.h>
#include <platform/gdi.h>

#include "user/gui.h"
#include "user/window_scroll_bars.h"
#include "user/message_queue.h"
#include "user/window_frame.h"
#include "user/window_table.h"

namespace orv::user::gui {

namespace {

// Supplies the default answers to window messages and turns mouse and keyboard input on the frame
// into system commands. A press is first placed by WM_NCHITTEST, the resulting hit code comes back
// with the non-client button message, and that sends WM_SYSCOMMAND, whose default handling moves,
// sizes, closes or opens a menu. Because these steps go through SendMessage, a window procedure
// can step in at each of them. Key messages take the same road, but to the top-level window, and
// share one flag for the Alt key.
POINT point_of(LPARAM lParam) {
  return POINT{static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam))),
               static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)))};
}

LRESULT hit_test(HWND hwnd, POINT screen_point) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return HTNOWHERE;
  gdi::Rect placed = placed_rect(*w);
  if (!placed.contains(screen_point.x, screen_point.y)) return HTNOWHERE;
  // The whole icon cell counts as caption, so an icon can be dragged and a double click on it
  // reaches the restore case.
  if (w->iconic && is_top_level(*w)) return HTCAPTION;
  FrameStyle fs{w->style, w->ex_style, (w->style & WS_CHILD) != 0, menu_bar_height(hwnd)};
  // The frame works in coordinates from the window's own corner: a point at x 130 in a window
  // placed at left 100 is passed as 30.
  return WindowFrame(fs, w->width, w->height).hit_test(POINT{screen_point.x - placed.left, screen_point.y - placed.top});
}

HCURSOR cursor_for_hit(LRESULT hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: return LoadCursor(nullptr, IDC_SIZEWE);
    case HTTOP:
    case HTBOTTOM: return LoadCursor(nullptr, IDC_SIZENS);
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return LoadCursor(nullptr, IDC_SIZENWSE);
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return LoadCursor(nullptr, IDC_SIZENESW);
    default: return LoadCursor(nullptr, IDC_ARROW);
  }
}

void system_command(HWND hwnd, WPARAM command, LPARAM lParam) {
  // The key arrives at the window with the focus, often a child, but the menus and the closing
  // belong to its top-level window.
  SendMessage(top_level_of(hwnd), WM_SYSCOMMAND, command, lParam);
}

// Alt pressed and released with no other key between opens the menu bar. This flag says that
// the Alt press reached DefWindowProc; the input says whether another key came while it was down.
bool& alt_alone() {
  static bool alone = false;
  return alone;
}

LRESULT on_system_command(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return 0;
  // The low four bits of a system command carry the hit area, so they are split off before the
  // command is compared.
  const WPARAM command = wParam & 0xFFF0;
  const auto area = static_cast<LRESULT>(wParam & 0x000F);
  switch (command) {
    case SC_CLOSE:
      // Checked here rather than where the command is sent, so it holds for Alt+F4, the system
      // menu and a double click on its box alike.
      if (w->window_class != nullptr && (w->window_class->style & CS_NOCLOSE)) return 0;
      SendMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); return 0;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
    case SC_MOVE: track_move_size(hwnd, area == HTCAPTION ? HTCAPTION : HTNOWHERE, point_of(lParam)); return 0;
    case SC_SIZE:
      if (!(w->style & WS_THICKFRAME) || w->iconic) return 0;
      // Areas 1 to 8 stand for the hit codes HTLEFT to HTBOTTOMRIGHT in order: area 8 gives HTLEFT
      // + 7, which is HTBOTTOMRIGHT. An area outside that range, such as 0 for a command without a
      // mouse hit, sizes from the bottom right corner.
      track_move_size(hwnd, area >= 1 && area <= 8 ? HTLEFT + area - 1 : HTBOTTOMRIGHT, point_of(lParam));
      return 0;
    case SC_MOUSEMENU:
      if (area == HTMENU) {
        track_menu_bar(hwnd, point_of(lParam), 0);
      } else {
        track_system_menu(hwnd, false);
      }
      return 0;
    case SC_KEYMENU: {
      const int key = static_cast<int>(lParam);
      // The order of the cases matters: a blank opens the system menu even when there is a menu
      // bar, other keys go to the bar, and a bare Alt falls back to the system menu when there is
      // none. A letter with no bar to search just beeps.
      if (key == ' ') {
        track_system_menu(hwnd, true);
      } else if (GetMenu(hwnd) != nullptr && !(w->style & WS_CHILD)) {
        track_menu_bar(hwnd, POINT{-1, -1}, key);
      } else if (key == 0 && (w->style & WS_SYSMENU)) {
        track_system_menu(hwnd, true);
      } else if (key != 0) {
        MessageBeep(0);
      }
      return 0;
    }
    default: return 0;
  }
}

}  // namespace

// Returns whether the message was handled here; the answer for the sender goes to *result, which
// is 0 unless a case sets it. False leaves the message to the caller.
bool default_gui_message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return false;
  *result = 0;
  switch (message) {
    case WM_NCPAINT:
      default_nc_paint(hwnd);
      return true;
    case WM_NCACTIVATE:
      w->active_frame = wParam != FALSE;
      w->frame_pending = true;
      paint_frame(hwnd);
      *result = TRUE;
      return true;
    case WM_NCHITTEST:
      *result = hit_test(hwnd, point_of(lParam));
      return true;
    case WM_ERASEBKGND: {
      HBRUSH brush = w->window_class ? w->window_class->background : nullptr;
      // Without a class brush the result stays 0, which tells the sender that the background was
      // not erased.
      if (brush == nullptr) return true;
      RECT rc{};
      GetClientRect(hwnd, &rc);
      FillRect(reinterpret_cast<HDC>(wParam), &rc, brush);
      *result = 1;
      return true;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty pair validates the update region; without it WM_PAINT would keep coming for a
      // window that paints nothing.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return true;
    }
    case WM_ACTIVATE:
      // The high word is nonzero for a minimised window, which gets no focus. For others this is
      // how the focus follows activation.
      if (LOWORD(static_cast<DWORD>(wParam)) != WA_INACTIVE && HIWORD(static_cast<DWORD>(wParam)) == 0) {
        SetFocus(hwnd);
      }
      return true;
    case WM_MOUSEACTIVATE:
      if ((w->style & WS_CHILD) && w->parent != nullptr) {
        *result = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        // The parent is asked first and a nonzero answer from it is final, so a dialog can decide
        // for its controls.
        if (*result != 0) return true;
      }
      *result = MA_ACTIVATE;
      return true;
    case WM_SETCURSOR: {
      // Ancestors come first: a nonzero answer means one of them has set the cursor, and this
      // window must not change it again.
      if ((w->style & WS_CHILD) && w->parent != nullptr &&
          SendMessage(w->parent, WM_SETCURSOR, wParam, lParam) != 0) {
        *result = TRUE;
        return true;
      }
      const auto hit = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
      if (hit == HTCLIENT) {
        HCURSOR cursor = w->window_class ? w->window_class->cursor : nullptr;
        // With no class cursor the result stays 0 and the cursor is left as it is, for the program
        // to set.
        if (cursor == nullptr) return true;
        SetCursor(cursor);
        *result = TRUE;
        return true;
      }
      if (hit == HTERROR) return true;
      SetCursor(cursor_for_hit(hit));
      *result = TRUE;
      return true;
    }
    case WM_NCLBUTTONDOWN:
      switch (static_cast<LRESULT>(wParam)) {
        case HTCAPTION: SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam); break;
        case HTSYSMENU:
          if (w->style & WS_SYSMENU) SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lParam);
          break;
        case HTMENU: SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTMENU, lParam); break;
        case HTVSCROLL:
        case HTHSCROLL:
          gui::track_window_bar(hwnd, wParam == static_cast<WPARAM>(HTVSCROLL) ? SB_VERT : SB_HORZ,
                                POINT{static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
                                      static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))});
          break;
        case HTMINBUTTON: SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam); break;
        case HTMAXBUTTON:
          SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
          break;
        default:
          if (static_cast<LRESULT>(wParam) >= HTLEFT && static_cast<LRESULT>(wParam) <= HTBOTTOMRIGHT) {
            // Numbers the eight borders from 1, as the low bits of SC_SIZE expect: HTLEFT gives 1
            // and HTBOTTOMRIGHT gives 8. The SC_SIZE case above reverses this.
            SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE + (wParam - HTLEFT + 1), lParam);
          }
          break;
      }
      return true;
    case WM_NCLBUTTONDBLCLK:
      if (static_cast<LRESULT>(wParam) == HTCAPTION) {
        // Tested before the maximise box, since an icon is hit as caption too and must be restored
        // even if it cannot be maximised.
        if (w->iconic) {
          SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, lParam);
        } else if (w->style & WS_MAXIMIZEBOX) {
          SendMessage(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        }
      } else if (static_cast<LRESULT>(wParam) == HTSYSMENU) {
        SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      }
      return true;
    case WM_SYSCOMMAND:
      *result = on_system_command(hwnd, wParam, lParam);
      return true;
    case WM_KEYDOWN:
      alt_alone() = false;
      return true;
    case WM_SYSKEYDOWN: {
      // Bit 29 says that Alt is down, bit 30 that the key was down already, which marks an
      // automatic repeat.
      const bool alt = (lParam & (LPARAM{1} << 29)) != 0;
      const bool repeat = (lParam & (LPARAM{1} << 30)) != 0;
      if (static_cast<int>(wParam) == VK_MENU) {
        // A repeat must not set the flag again: holding Alt after another key has cleared it would
        // otherwise open the menu on release.
        if (!repeat) alt_alone() = true;
      } else {
        alt_alone() = false;
      }
      // Repeats are left out so that holding Alt+F4 does not go on to close further windows.
      if (alt && static_cast<int>(wParam) == VK_F4 && !repeat) system_command(hwnd, SC_CLOSE, 0);
      return true;
    }
    case WM_SYSKEYUP:
      // F10 opens the menu bar by itself, so it does not depend on the Alt flag.
      if ((static_cast<int>(wParam) == VK_MENU && alt_alone() && alt_pressed_alone()) ||
          static_cast<int>(wParam) == VK_F10) {
        alt_alone() = false;
        system_command(hwnd, SC_KEYMENU, 0);
      }
      return true;
    case WM_SYSCHAR:
      // Enter and Escape name no menu item, so they are swallowed here instead of ending in a
      // beep.
      if (static_cast<int>(wParam) == VK_RETURN || static_cast<int>(wParam) == VK_ESCAPE) return true;
      // Passes the character as the menu key: Alt+F arrives as 'f' and is looked for in the menu
      // bar, Alt+Space as a blank.
      system_command(hwnd, SC_KEYMENU, static_cast<LPARAM>(wParam & 0xFF));
      return true;
    case WM_CANCELMODE:
      // Only this window's own capture is released; one held by another window is not touched.
      if (GetCapture() == hwnd) ReleaseCapture();
      return true;
    default:
      return false;
  }
}

}  // namespace orv::user::gui
