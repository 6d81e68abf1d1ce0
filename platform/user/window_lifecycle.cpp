// What happens to a window as it is made, restyled, retitled and destroyed: its frame, the show
// state its style asks for, and what its going does to focus, capture and activation.
#include <platform/user.h>

#include "user/gui.h"
#include "user/window_table.h"

namespace orv::user::gui {

namespace {

bool is_child_style(const WindowRecord& w) { return (w.style & WS_CHILD) != 0; }

void set_flag(DWORD& style, DWORD bit, bool on) { style = on ? (style | bit) : (style & ~bit); }

}  // namespace

void frame_changed(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return;
  // Taken before the insets change, because repaint_change needs the area the window covered with
  // its old frame.
  gdi::Region before = covered_area(*w);
  RECT old = w->client_insets;
  w->client_insets = frame_insets(*w);
  // Only the sums matter for the client size: going from 4 left and 4 right to 8 and 0 moves the
  // client area without resizing it.
  bool client_resized = old.left + old.right != w->client_insets.left + w->client_insets.right ||
                        old.top + old.bottom != w->client_insets.top + w->client_insets.bottom;
  if (client_resized) send_size_and_move(hwnd, true, false);
  invalidate_window(hwnd, true, true, true);
  repaint_change(before, hwnd);
}

void style_changed(HWND hwnd, DWORD old_style, DWORD old_ex_style) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return;
  DWORD now = w->style;
  // Visibility and the show states follow the bits, as if ShowWindow had been called.
  bool was_visible = (old_style & WS_VISIBLE) != 0;
  bool visible = (now & WS_VISIBLE) != 0;
  if (was_visible != visible) {
    // The new bit is already stored, so the old one is put back first: show or hide then starts
    // from the state the window was really in.
    set_flag(w->style, WS_VISIBLE, was_visible);
    if (visible) {
      show(hwnd);
    } else {
      hide(hwnd);
    }
    // Showing or hiding can run window procedures that destroy the window, so the record is looked
    // up again before further use.
    w = find_window(hwnd);
    if (w == nullptr) return;
  }
  if ((old_style & WS_DISABLED) != (now & WS_DISABLED)) {
    // The same rewind as for visibility, so that EnableWindow meets a real change.
    set_flag(w->style, WS_DISABLED, (old_style & WS_DISABLED) != 0);
    EnableWindow(hwnd, (now & WS_DISABLED) ? FALSE : TRUE);
    w = find_window(hwnd);
    if (w == nullptr) return;
  }
  constexpr DWORD kFrameBits = WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VSCROLL |
                               WS_HSCROLL | WS_CHILD | WS_POPUP;
  // XOR leaves the bits that differ; only those that shape the frame call for a new layout.
  if (((old_style ^ now) & kFrameBits) != 0 || ((old_ex_style ^ w->ex_style) & WS_EX_DLGMODALFRAME) != 0) {
    frame_changed(hwnd);
  }
}

void prepare_window(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return;
  if (is_top_level(*w)) {
    ensure_display();
    ClassRecord* c = w->window_class;
    // A menu given to the window wins over the class's. It is loaded before the insets are
    // computed below.
    if (w->menu == nullptr && c != nullptr && c->menu_resource != nullptr) {
      w->menu = LoadMenu(c->instance, c->menu_resource);
    }
  }
  w->client_insets = frame_insets(*w);
  if (w->window_class != nullptr && (w->window_class->style & (CS_OWNDC | CS_CLASSDC))) create_own_dc(hwnd);
}

void text_changed(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return;
  // Only a full caption or an icon cell shows the title; other windows need no frame repaint. The
  // repaint is just marked as pending here.
  if ((w->style & WS_CAPTION) == WS_CAPTION || w->iconic) w->frame_pending = true;
}

void window_created(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return;
  // The show-state bit is cleared before the call that brings the state about, so the window is
  // seen as still normal. If both bits are set, minimise wins.
  if (w->style & WS_MINIMIZE) {
    w->style &= ~WS_MINIMIZE;
    minimize(hwnd);
  } else if (w->style & WS_MAXIMIZE) {
    w->style &= ~WS_MAXIMIZE;
    maximize(hwnd);
  }
  w = find_window(hwnd);
  if (w != nullptr && (w->style & WS_VISIBLE)) {
    // Cleared for the same reason: ShowWindow must find a hidden window to show.
    w->style &= ~WS_VISIBLE;
    ShowWindow(hwnd, SW_SHOW);
  }
}

void window_destroying(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return;
  // Read while the window still counts as visible; the area is exposed at the end, once activation
  // and focus have moved on.
  gdi::Region before = covered_area(*w);
  w->style &= ~WS_VISIBLE;
  if (capture_inside(hwnd)) ReleaseCapture();
  HWND active = GetActiveWindow();
  bool active_inside = active == hwnd;
  // Climbs from the active window through its parents, so destroying A is noticed when the active
  // window is C, a child of B, itself a child of A.
  for (WindowRecord* a = find_window(active); a != nullptr && !active_inside && a->parent != nullptr;
       a = find_window(a->parent)) {
    active_inside = a->parent == hwnd;
  }
  if (is_top_level(*w) && active_inside) {
    activate_next(hwnd);
  } else if (focus_inside(hwnd)) {
    // A child hands the focus to the top-level window above it; otherwise no window keeps it.
    SetFocus(is_child_style(*w) ? top_level_of(w->parent) : nullptr);
  }
  expose(before);
  geometry_changed();
}

void window_destroyed(HWND hwnd) {
  forget_window(hwnd);
  forget_window_dcs(hwnd);
  destroy_window_menus(hwnd);
}

}  // namespace orv::user::gui
