// Window geometry, z-order and the show states: where each window is, what covers it, moving,
// sizing, showing, hiding, minimising and maximising. What happens to a window as it is made,
// restyled and destroyed is in window_lifecycle.cpp.
#include <platform/user.h>

#include <algorithm>

#include "user/gui.h"
#include "user/message_queue.h"
#include "user/window_frame.h"
#include "user/window_table.h"

namespace orv::user::gui {

namespace {

// Gap in pixels between icon cells, and between them and the left and bottom screen edges.
constexpr int kIconMargin = 4;

bool is_child_style(const WindowRecord& w) { return (w.style & WS_CHILD) != 0; }

gdi::Rect screen_bounds() { return gdi::screen().bounds(); }

// Screen position of the window's top-left corner (its restored one while minimised).
POINT window_origin(const WindowRecord& w) {
  // A child's x and y count from its parent's client area, so the parent's client origin is added,
  // which in turn climbs through the parent's own parents. A child at (10, 20) in a parent whose
  // client starts at (104, 123) on the screen is at (114, 143).
  POINT origin{w.x, w.y};
  if (!is_child_style(w)) return origin;
  if (WindowRecord* parent = find_window(w.parent)) {
    POINT base = client_origin(*parent);
    origin.x += base.x;
    origin.y += base.y;
  }
  return origin;
}

// Everything about a move or a size change but the messages.
struct Change {
  bool moved = false;
  bool sized = false;
};

// Sends nothing: the caller picks WM_SIZE and WM_MOVE from the returned flags. Negative sizes
// become 0 before the comparison, so a width of -5 given to a window of width 0 is no change.
Change apply_geometry(WindowRecord& w, int x, int y, int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  Change c{w.x != x || w.y != y, w.width != width || w.height != height};
  w.x = x;
  w.y = y;
  w.width = width;
  w.height = height;
  // Has to follow the new size, because frame_insets works from the record's width and height.
  w.client_insets = frame_insets(w);
  return c;
}

}  // namespace

// The area a window covers now, for what it uncovers when it changes.
gdi::Region covered_area(const WindowRecord& w) {
  // Windows lying above are not taken out; this is the window's own rectangle cut to its
  // ancestors. Callers take it before they change a flag or a coordinate, since it reads the
  // record as it is now.
  if (!is_shown(w)) return {};
  gdi::Region r(placed_rect(w));
  if (is_child_style(w)) {
    // Cuts the area to the client area of each ancestor in turn and ends after the first one that
    // is not a child itself.
    for (WindowRecord* a = find_window(w.parent); a != nullptr; a = is_child_style(*a) ? find_window(a->parent) : nullptr) {
      r.intersect(client_rect_on_screen(*a));
    }
  }
  return r;
}

void send_show(HWND hwnd, bool show) { call_window(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0); }

// After any change of what is where: the old area and the new one are painted again.
void repaint_change(const gdi::Region& before, HWND hwnd) {
  // The old area comes from the caller, as the record already holds the new state. If the window
  // has gone in the meantime, the old area alone is exposed.
  gdi::Region area = before;
  if (WindowRecord* w = find_window(hwnd)) area.unite(covered_area(*w));
  expose(area);
  geometry_changed();
}

bool focus_inside(HWND root) {
  // IsChild climbs through WS_CHILD windows only, so a focus in a window that `root` merely owns
  // does not count.
  HWND focus = GetFocus();
  return focus != nullptr && (focus == root || IsChild(root, focus));
}

bool capture_inside(HWND root) {
  HWND capture = GetCapture();
  return capture != nullptr && (capture == root || IsChild(root, capture));
}

void minimize(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr || w->iconic || is_child_style(*w)) return;
  // Taken before `iconic` is set, because placed_rect answers with the icon cell from then on.
  gdi::Region before = covered_area(*w);
  // Position and size stay as they are for the way back. `maximized` also stays set although
  // WS_MAXIMIZE is cleared; restore reads it to bring the window back maximised.
  w->iconic = true;
  w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
  // A cell once chosen is kept, so a window minimised again returns to the same place.
  if (!w->icon_pos_set) {
    w->icon_pos = next_icon_position(hwnd);
    w->icon_pos_set = true;
  }
  if (focus_inside(hwnd)) SetFocus(nullptr);
  if (capture_inside(hwnd)) ReleaseCapture();
  call_window(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
  repaint_change(before, hwnd);
}

void maximize(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return;
  gdi::Region before = covered_area(*w);
  if (w->iconic) {
    w->iconic = false;
    w->style &= ~WS_MINIMIZE;
  }
  // Saved only on the way in from the normal state, so maximising twice does not overwrite the
  // rectangle to return to. A 300 by 200 window at (100, 50) saves {100, 50, 400, 250}. For a
  // minimised window x, y and the size are still its normal ones.
  if (!w->maximized) w->restored = RECT{w->x, w->y, w->x + w->width, w->y + w->height};
  w->maximized = true;
  w->style |= WS_MAXIMIZE;
  // The frame goes beyond the screen (or the parent's client area) so the client fills it.
  int area_w = screen_bounds().width();
  int area_h = screen_bounds().height();
  if (is_child_style(*w)) {
    RECT pc{};
    GetClientRect(w->parent, &pc);
    area_w = pc.right;
    area_h = pc.bottom;
  }
  RECT insets = frame_insets(*w);
  // The border is pushed out past each edge. With an area of 640 by 480 and a border of 4, the
  // proposed size is 648 by 488 at (-4, -4).
  const int border = (w->style & WS_THICKFRAME) ? kFrameWidth : static_cast<int>(insets.left);
  MINMAXINFO info;
  info.ptMaxSize = POINT{area_w + 2 * border, area_h + 2 * border};
  info.ptMaxPosition = POINT{-border, -border};
  info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = info.ptMaxSize;
  // The window procedure may rewrite `info` in place; its maximised size and position are applied
  // below as they come back. The record is looked up again because the handler may have destroyed
  // the window.
  call_window(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  w = find_window(hwnd);
  if (w == nullptr) return;
  Change c = apply_geometry(*w, info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxSize.x, info.ptMaxSize.y);
  // WM_SIZE goes out even when the size is the same, since it also tells the window its new state.
  send_size_and_move(hwnd, true, c.moved);
  repaint_change(before, hwnd);
}

namespace {

// Undoes one state at a time. A window maximised and then minimised comes back maximised, and a
// second call returns it to its `restored` rectangle. A window in neither state gets no message
// and no repaint.
void restore(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return;
  gdi::Region before = covered_area(*w);
  if (w->iconic) {
    w->iconic = false;
    w->style &= ~WS_MINIMIZE;
    if (w->maximized) w->style |= WS_MAXIMIZE;
    // The record kept its rectangle while minimised, so there is no geometry to apply and no
    // WM_MOVE to send.
    send_size_and_move(hwnd, true, false);
  } else if (w->maximized) {
    w->maximized = false;
    w->style &= ~WS_MAXIMIZE;
    const RECT r = w->restored;
    Change c = apply_geometry(*w, r.left, r.top, r.right - r.left, r.bottom - r.top);
    send_size_and_move(hwnd, true, c.moved);
  } else {
    return;
  }
  repaint_change(before, hwnd);
}

}  // namespace

void show(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  // A visible window is left alone, so ShowWindow can call this after each change of state without
  // a second WM_SHOWWINDOW.
  if (w == nullptr || (w->style & WS_VISIBLE)) return;
  send_show(hwnd, true);
  // The WM_SHOWWINDOW handler may destroy the window, so the old pointer is not used again. The
  // handler still runs with WS_VISIBLE unset.
  w = find_window(hwnd);
  if (w == nullptr) return;
  w->style |= WS_VISIBLE;
  // A window can be minimised without having gone through minimize, which otherwise picks the
  // cell.
  if (w->iconic && !w->icon_pos_set) {
    w->icon_pos = next_icon_position(hwnd);
    w->icon_pos_set = true;
  }
  invalidate_window(hwnd, true, true, true);
  // The old area is empty because a hidden window covered nothing.
  repaint_change({}, hwnd);
}

void hide(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr || !(w->style & WS_VISIBLE)) return;
  send_show(hwnd, false);
  w = find_window(hwnd);
  if (w == nullptr) return;
  // Must come before WS_VISIBLE is cleared, after which covered_area is empty and what lay
  // underneath would not be painted.
  gdi::Region before = covered_area(*w);
  w->style &= ~WS_VISIBLE;
  if (capture_inside(hwnd)) ReleaseCapture();
  // The active top-level window hands activation on to another window. In other cases only a focus
  // inside the hidden window has to move: from a child to its top-level window, otherwise to none.
  if (is_top_level(*w) && GetActiveWindow() == hwnd) {
    activate_next(hwnd);
  } else if (focus_inside(hwnd)) {
    SetFocus(is_child_style(*w) ? top_level_of(hwnd) : nullptr);
  }
  repaint_change(before, hwnd);
}

gdi::Rect placed_rect(const WindowRecord& w) {
  // Only top-level windows turn into icons. One with its icon at (4, 395) covers {4, 395, 80,
  // 476}.
  if (w.iconic && !is_child_style(w)) {
    return {w.icon_pos.x, w.icon_pos.y, w.icon_pos.x + kIconCellWidth, w.icon_pos.y + kIconCellHeight};
  }
  POINT o = window_origin(w);
  return {o.x, o.y, o.x + w.width, o.y + w.height};
}

POINT client_origin(const WindowRecord& w) {
  POINT o = window_origin(w);
  return POINT{o.x + w.client_insets.left, o.y + w.client_insets.top};
}

gdi::Rect client_rect_on_screen(const WindowRecord& w) {
  // The empty rectangle also hides the children of an icon, as their areas are cut to it.
  if (w.iconic && !is_child_style(w)) return {};
  POINT o = client_origin(w);
  // Insets wider than the window give 0 and not a negative width: width 6 with insets of 4 and 4
  // gives 0.
  int cw = std::max(0, w.width - static_cast<int>(w.client_insets.left + w.client_insets.right));
  int ch = std::max(0, w.height - static_cast<int>(w.client_insets.top + w.client_insets.bottom));
  return {o.x, o.y, o.x + cw, o.y + ch};
}

bool is_top_level(const WindowRecord& w) { return !is_child_style(w); }

bool is_shown(const WindowRecord& w) {
  // The window's own `iconic` flag does not matter here, as an icon is shown too; only a minimised
  // ancestor hides it. A child whose parent cannot be found counts as not shown.
  const WindowRecord* cur = &w;
  for (;;) {
    if (!(cur->style & WS_VISIBLE) || cur->destroying) return false;
    if (!is_child_style(*cur)) return true;
    cur = find_window(cur->parent);
    if (cur == nullptr || cur->iconic) return false;
  }
}

HWND top_level_of(HWND hwnd) {
  // Climbs by WS_CHILD only, so an owned window is its own top-level window. If a parent is
  // missing, the last window reached is returned; an unknown handle gives null.
  WindowRecord* w = find_window(hwnd);
  while (w != nullptr && is_child_style(*w)) {
    WindowRecord* parent = find_window(w->parent);
    if (parent == nullptr) break;
    w = parent;
  }
  return w ? w->handle : nullptr;
}

// Starts from the window's rectangle on the screen, then climbs. At each level it takes out the
// siblings in front and cuts to the parent's client area, until it has taken out the top-level
// windows in front. Last, the window's own children are taken out.
gdi::Region visible_region(const WindowRecord& w, bool client_only) {
  if (!is_shown(w)) return {};
  gdi::Region vis((client_only ? client_rect_on_screen(w) : placed_rect(w)).intersect(screen_bounds()));
  const WindowRecord* cur = &w;
  while (!vis.empty()) {
    if (!is_child_style(*cur)) {
      for (HWND other : top_level_windows()) {
        // The list runs from front to back, so only the entries before this window can cover it.
        // In [A, B, C], B loses the area of A but not that of C.
        if (other == cur->handle) break;
        WindowRecord* o = find_window(other);
        if (o != nullptr && is_shown(*o)) vis.subtract(placed_rect(*o));
      }
      break;
    }
    WindowRecord* parent = find_window(cur->parent);
    if (parent == nullptr) break;
    vis.intersect(client_rect_on_screen(*parent));
    for (HWND sibling : parent->children) {
      if (sibling == cur->handle) break;
      WindowRecord* s = find_window(sibling);
      // Siblings with WS_EX_TRANSPARENT do not cover anything, so the window beneath still paints
      // there.
      if (s != nullptr && is_child_style(*s) && !(s->ex_style & WS_EX_TRANSPARENT) && is_shown(*s)) {
        vis.subtract(placed_rect(*s));
      }
    }
    cur = parent;
  }
  if (!(w.iconic && !is_child_style(w))) {
    // Children show only inside the client area: a child larger than it must not take the
    // frame away from its parent, which would then stay unpainted.
    const gdi::Rect client = client_rect_on_screen(w);
    for (HWND child : w.children) {
      WindowRecord* c = find_window(child);
      if (c != nullptr && is_child_style(*c) && !(c->ex_style & WS_EX_TRANSPARENT) && is_shown(*c)) {
        vis.subtract(placed_rect(*c).intersect(client));
      }
    }
  }
  return vis;
}

// Depends on the style bits, the menu bar and the size, so `client_insets` must be computed again
// when one of them changes.
RECT frame_insets(const WindowRecord& w) {
  FrameStyle fs{w.style, w.ex_style, is_child_style(w), menu_bar_height(w.handle)};
  return WindowFrame(fs, w.width, w.height).insets();
}

// WM_SIZE goes first. The record is looked up anew for WM_MOVE, so a window destroyed by its
// WM_SIZE handler gets none, and one moved by it reports the later position.
void send_size_and_move(HWND hwnd, bool sized, bool moved) {
  if (sized) {
    if (WindowRecord* w = find_window(hwnd)) {
      RECT rc{};
      GetClientRect(hwnd, &rc);
      WPARAM kind = w->iconic ? SIZE_MINIMIZED : w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
      call_window(hwnd, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(rc.right), static_cast<WORD>(rc.bottom)));
    }
  }
  if (moved) {
    if (WindowRecord* w = find_window(hwnd)) {
      // WM_MOVE carries the client corner, not the window corner: x 100 with a left inset of 4 is
      // sent as 104. For a child it is relative to the parent's client area.
      call_window(hwnd, WM_MOVE, 0,
                  MAKELPARAM(static_cast<WORD>(w->x + w->client_insets.left),
                             static_cast<WORD>(w->y + w->client_insets.top)));
    }
  }
}

POINT next_icon_position(HWND hwnd) {
  // Icons line up along the bottom of the screen from the left, in the first free cell.
  const gdi::Rect screen = screen_bounds();
  const int y = screen.bottom - kIconCellHeight - kIconMargin;
  // On a 640 by 480 screen y is 395 and x runs 4, 84, 164 and so on up to 564, where the cell ends
  // exactly at 640.
  for (int x = kIconMargin; x + kIconCellWidth <= screen.right; x += kIconCellWidth + kIconMargin) {
    bool taken = false;
    for (HWND other : top_level_windows()) {
      WindowRecord* o = find_window(other);
      // A cell counts as taken only by a minimised window placed exactly on it; restoring that
      // window frees the cell.
      if (other != hwnd && o != nullptr && o->iconic && o->icon_pos_set && o->icon_pos.x == x && o->icon_pos.y == y) {
        taken = true;
        break;
      }
    }
    if (!taken) return POINT{x, y};
  }
  // With the row full, further icons share the first cell.
  return POINT{kIconMargin, y};
}

void raise(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr || is_child_style(*w)) return;
  std::vector<HWND> current = top_level_windows();
  // The window's owned windows (and theirs) stay above it, in their present order.
  std::vector<HWND> group;
  for (HWND other : current) {
    // Follows the chain of owners upwards; for a window that is not a child, `parent` is its
    // owner. Reaching `hwnd` puts the window in the group.
    for (HWND owner = other; owner != nullptr;) {
      if (owner == hwnd) {
        if (other != hwnd) group.push_back(other);
        break;
      }
      WindowRecord* o = find_window(owner);
      owner = o && !is_child_style(*o) ? o->parent : nullptr;
    }
  }
  // Goes in last, which is lowest in the group, because the front of the list is the top.
  group.push_back(hwnd);
  std::vector<HWND> order;
  auto topmost = [](HWND h) {
    WindowRecord* r = find_window(h);
    return r != nullptr && (r->ex_style & WS_EX_TOPMOST);
  };
  // Topmost windows outside the group keep their place above the ordinary ones. With W owning D
  // and A topmost, [A, C, D, W] becomes [A, D, W, C].
  for (HWND other : current) {
    if (topmost(other) && std::find(group.begin(), group.end(), other) == group.end()) order.push_back(other);
  }
  bool group_topmost = topmost(hwnd);
  std::vector<HWND> rest;
  for (HWND other : current) {
    if (std::find(group.begin(), group.end(), other) == group.end() && !topmost(other)) rest.push_back(other);
  }
  // The rank of `hwnd` decides for the whole group: ahead of the other topmost windows, or just
  // behind them.
  if (group_topmost) {
    order.insert(order.begin(), group.begin(), group.end());
  } else {
    order.insert(order.end(), group.begin(), group.end());
  }
  order.insert(order.end(), rest.begin(), rest.end());
  // Nothing moved, so repainting is spared.
  if (order == current) return;
  set_top_level_order(order);
  expose(covered_area(*w));
  for (HWND owned : group) {
    if (WindowRecord* o = find_window(owned)) expose(covered_area(*o));
  }
  geometry_changed();
}

}  // namespace orv::user::gui

using orv::user::find_window;
using orv::user::WindowRecord;
namespace gui = orv::user::gui;

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

// Works in a fixed order: hide, geometry, frame, z-order, show, activate. Messages sent on the way
// may destroy the window, so the record is looked up again between the steps.
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int width, int height, UINT flags) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return FALSE;
  if (flags & SWP_HIDEWINDOW) {
    ShowWindow(hwnd, SW_HIDE);
  }
  w = find_window(hwnd);
  if (w == nullptr) return FALSE;
  // Flagged values are replaced by the present ones, so apply_geometry reports no change for them
  // and no message follows.
  const int nx = (flags & SWP_NOMOVE) ? w->x : x;
  const int ny = (flags & SWP_NOMOVE) ? w->y : y;
  const int nw = (flags & SWP_NOSIZE) ? w->width : width;
  const int nh = (flags & SWP_NOSIZE) ? w->height : height;
  orv::gdi::Region before = gui::covered_area(*w);
  if (w->iconic && !(w->style & WS_CHILD)) {
    // A minimised window keeps its icon; the new rectangle is where it will be restored.
    gui::apply_geometry(*w, nx, ny, nw, nh);
  } else {
    gui::Change c = gui::apply_geometry(*w, nx, ny, nw, nh);
    if (w->maximized && (c.moved || c.sized)) {
      // Moved away from the maximised place: it stays flagged as maximised, as it always did.
    }
    gui::send_size_and_move(hwnd, c.sized, c.moved);
    if ((c.moved || c.sized) && (w = find_window(hwnd)) != nullptr) {
      if (!(flags & SWP_NOREDRAW)) gui::invalidate_window(hwnd, true, true, true);
      gui::repaint_change(before, hwnd);
    }
  }
  if (flags & SWP_FRAMECHANGED) gui::frame_changed(hwnd);
  w = find_window(hwnd);
  if (w == nullptr) return TRUE;
  if (!(flags & SWP_NOZORDER) && !(w->style & WS_CHILD)) {
    if (insert_after == HWND_TOP || insert_after == HWND_TOPMOST) {
      // The bit must be set before raise, which reads it to place the window among the topmost
      // ones.
      if (insert_after == HWND_TOPMOST) w->ex_style |= WS_EX_TOPMOST;
      gui::raise(hwnd);
    } else if (insert_after == HWND_NOTOPMOST) {
      w->ex_style &= ~WS_EX_TOPMOST;
    } else {
      std::vector<HWND> order = orv::user::top_level_windows();
      // Taking the window out first lets the place be found in the list without it. Putting W
      // after A in [A, B, C, W] gives [A, B, C], then [A, W, B, C].
      std::erase(order, hwnd);
      // HWND_BOTTOM yields the end of the list, and so does an `insert_after` that is not a
      // top-level window; both put the window at the bottom.
      auto at = insert_after == HWND_BOTTOM ? order.end() : std::find(order.begin(), order.end(), insert_after);
      if (at != order.end()) ++at;
      order.insert(at, hwnd);
      orv::user::set_top_level_order(order);
      gui::expose(gui::covered_area(*w).unite(before));
      gui::geometry_changed();
    }
  }
  // Comes after the move, so that the window appears straight at its new place.
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  w = find_window(hwnd);
  if (w != nullptr && !(flags & SWP_NOACTIVATE) && !(w->style & WS_CHILD) && gui::is_shown(*w)) {
    SetActiveWindow(hwnd);
  }
  return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return FALSE;
  if (!(w->style & WS_CHILD)) {
    gui::raise(hwnd);
    return TRUE;
  }
  // A child moves to the top of its siblings.
  WindowRecord* parent = find_window(w->parent);
  if (parent == nullptr) return FALSE;
  // The front of `children` is the top sibling, the order that visible_region and the hit tests
  // rely on.
  auto& siblings = parent->children;
  std::erase(siblings, hwnd);
  siblings.insert(siblings.begin(), hwnd);
  gui::expose(gui::covered_area(*w));
  gui::geometry_changed();
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (hwnd == orv::user::desktop_handle() && rect != nullptr) return GetClientRect(hwnd, rect);
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr || rect == nullptr) return FALSE;
  // Uses the stored origin and not placed_rect, so a minimised window reports the rectangle it
  // will be restored to.
  POINT o = gui::window_origin(*w);
  *rect = RECT{o.x, o.y, o.x + w->width, o.y + w->height};
  return TRUE;
}

// The corner is (0, 0), so right and bottom are the client width and height; maximize and
// send_size_and_move use them as such. A minimised window still gives the size from its stored
// rectangle, unlike client_rect_on_screen.
BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (hwnd == orv::user::desktop_handle() && rect != nullptr) {
    const orv::gdi::Rect screen = orv::gdi::screen().bounds();
    *rect = RECT{0, 0, screen.right, screen.bottom};
    return TRUE;
  }
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = RECT{0, 0, std::max(0, w->width - static_cast<int>(w->client_insets.left + w->client_insets.right)),
               std::max(0, w->height - static_cast<int>(w->client_insets.top + w->client_insets.bottom))};
  return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr || placement == nullptr) return FALSE;
  placement->length = sizeof(WINDOWPLACEMENT);
  placement->flags = 0;
  // Minimised is tested first because `maximized` can be set along with it. A hidden window then
  // reports SW_HIDE whatever its state.
  placement->showCmd = w->iconic ? SW_SHOWMINIMIZED : w->maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  if (!(w->style & WS_VISIBLE)) placement->showCmd = SW_HIDE;
  // (-1, -1) stands for no position yet, and SetWindowPlacement leaves the icon alone on negative
  // values, so a placement read here can be handed back.
  placement->ptMinPosition = w->icon_pos_set ? w->icon_pos : POINT{-1, -1};
  placement->ptMaxPosition = w->maximized ? POINT{w->x, w->y} : POINT{-1, -1};
  placement->rcNormalPosition =
      w->maximized ? w->restored : RECT{w->x, w->y, w->x + w->width, w->y + w->height};
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr || placement == nullptr) return FALSE;
  const RECT& r = placement->rcNormalPosition;
  // A maximised window stays where it is; the rectangle takes effect when it is restored.
  if (w->maximized) {
    w->restored = r;
  } else {
    MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
  // MoveWindow sends messages, hence the new lookup. The icon position has to be stored before
  // ShowWindow, or minimising would pick a cell by itself.
  if ((w = find_window(hwnd)) != nullptr && placement->ptMinPosition.x >= 0 && placement->ptMinPosition.y >= 0) {
    w->icon_pos = placement->ptMinPosition;
    w->icon_pos_set = true;
  }
  ShowWindow(hwnd, static_cast<int>(placement->showCmd));
  return TRUE;
}

BOOL ShowWindow(HWND hwnd, int command) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return FALSE;
  // Read before anything changes, as the result tells whether the window was visible before the
  // call.
  const BOOL was_visible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  const bool top = !(w->style & WS_CHILD);
  switch (command) {
    case SW_HIDE:
      gui::hide(hwnd);
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: {
      // Asked before minimising, which can already shift the focus. SW_SHOWMINIMIZED activates the
      // icon; the other two pass activation on if the window had it.
      const bool was_active = GetActiveWindow() == hwnd;
      // The state changes before the window is shown, so a hidden window first appears as an icon
      // and not at full size.
      gui::minimize(hwnd);
      gui::show(hwnd);
      if (top && command == SW_SHOWMINIMIZED) {
        SetActiveWindow(hwnd);
      } else if (top && was_active) {
        gui::activate_next(hwnd);
      }
      break;
    }
    case SW_SHOWMAXIMIZED:
      gui::maximize(hwnd);
      gui::show(hwnd);
      if (top) SetActiveWindow(hwnd);
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      gui::restore(hwnd);
      gui::show(hwnd);
      if (top) SetActiveWindow(hwnd);
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
      gui::show(hwnd);
      break;
    case SW_SHOW:
    default:
      gui::show(hwnd);
      if (top) SetActiveWindow(hwnd);
      break;
  }
  return was_visible;
}

BOOL IsWindowVisible(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return FALSE;
  // Looks at WS_VISIBLE alone: a child of a minimised window is visible here, while is_shown says
  // it is not.
  for (WindowRecord* cur = w; cur != nullptr; cur = (cur->style & WS_CHILD) ? find_window(cur->parent) : nullptr) {
    if (!(cur->style & WS_VISIBLE)) return FALSE;
  }
  return TRUE;
}

BOOL IsIconic(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  return w != nullptr && w->iconic ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  // `maximized` survives minimising, so an icon has to be ruled out separately.
  return w != nullptr && w->maximized && !w->iconic ? TRUE : FALSE;
}

BOOL CloseWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  // Only minimises; the window is not destroyed.
  ShowWindow(hwnd, SW_MINIMIZE);
  return TRUE;
}

BOOL OpenIcon(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  ShowWindow(hwnd, SW_RESTORE);
  return TRUE;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return nullptr;
  // `parent` means the owner for a window without WS_CHILD, so a child has no owner to give.
  if (relation == GW_OWNER) return (w->style & WS_CHILD) ? nullptr : w->parent;
  if (relation == GW_CHILD) {
    for (HWND child : w->children) {
      WindowRecord* c = find_window(child);
      if (c != nullptr && (c->style & WS_CHILD)) return child;
    }
    return nullptr;
  }
  // Entries without WS_CHILD are left out, so they are skipped by the steps to the next and
  // previous window too.
  std::vector<HWND> siblings;
  if (w->style & WS_CHILD) {
    WindowRecord* parent = find_window(w->parent);
    if (parent == nullptr) return nullptr;
    for (HWND child : parent->children) {
      WindowRecord* c = find_window(child);
      if (c != nullptr && (c->style & WS_CHILD)) siblings.push_back(child);
    }
  } else {
    siblings = orv::user::top_level_windows();
  }
  if (siblings.empty()) return nullptr;
  auto it = std::find(siblings.begin(), siblings.end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    // Next means further back: in [A, B, C] the next of B is C and the previous is A. Both ends
    // give null.
    case GW_HWNDNEXT: return it != siblings.end() && it + 1 != siblings.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return it != siblings.end() && it != siblings.begin() ? *(it - 1) : nullptr;
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  if (hwnd == nullptr) {
    auto all = orv::user::top_level_windows();
    return all.empty() ? nullptr : all.front();
  }
  return GetWindow(hwnd, GW_CHILD);
}

// Finds descendants at any depth, but not the window itself. The climb ends at the first window
// without WS_CHILD, so owned windows are not children.
BOOL IsChild(HWND parent, HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  while (w != nullptr && (w->style & WS_CHILD)) {
    if (w->parent == parent) return TRUE;
    w = find_window(w->parent);
  }
  return FALSE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr || point == nullptr) return FALSE;
  POINT o = gui::client_origin(*w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr || point == nullptr) return FALSE;
  POINT o = gui::client_origin(*w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  // Each zero point becomes the screen position of its window's client corner; a null handle
  // leaves it at zero, meaning screen coordinates. From (104, 123) to (4, 23), the points shift by
  // (100, 100).
  POINT a{}, b{};
  if (from != nullptr && !ClientToScreen(from, &a)) return 0;
  if (to != nullptr && !ClientToScreen(to, &b)) return 0;
  const LONG dx = a.x - b.x;
  const LONG dy = a.y - b.y;
  for (UINT i = 0; points != nullptr && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The shift is packed with x in the low word and y in the high word. A result of 0 can mean a
  // failed lookup or simply no shift.
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  WindowRecord* w = find_window(parent);
  if (w == nullptr) return nullptr;
  RECT rc{};
  GetClientRect(parent, &rc);
  if (point.x < rc.left || point.y < rc.top || point.x >= rc.right || point.y >= rc.bottom) return nullptr;
  for (HWND child : w->children) {
    WindowRecord* c = find_window(child);
    if (c == nullptr || !(c->style & WS_CHILD)) continue;
    // The point and a child's x and y are both in the parent's client coordinates, so nothing is
    // converted. Visibility is not asked, and the first match is the topmost.
    if (orv::gdi::Rect{c->x, c->y, c->x + c->width, c->y + c->height}.contains(point.x, point.y)) return child;
  }
  return parent;
}

HWND WindowFromPoint(POINT point) {
  for (HWND top : orv::user::top_level_windows()) {
    WindowRecord* w = find_window(top);
    if (w == nullptr || !gui::is_shown(*w) || !gui::placed_rect(*w).contains(point.x, point.y)) continue;
    HWND found = top;
    // Each pass steps down to the frontmost child that holds the point and ends when there is
    // none. Other top-level windows are not tried once one has matched.
    for (bool descended = true; descended;) {
      descended = false;
      WindowRecord* cur = find_window(found);
      // A point on the frame, or on an icon, belongs to the window itself.
      if (cur == nullptr || cur->iconic || !gui::client_rect_on_screen(*cur).contains(point.x, point.y)) break;
      for (HWND child : cur->children) {
        WindowRecord* c = find_window(child);
        // Disabled children are passed over, so the point goes to a sibling behind or to the
        // parent.
        if (c == nullptr || !(c->style & WS_CHILD) || !gui::is_shown(*c) || (c->style & WS_DISABLED)) continue;
        if (!gui::placed_rect(*c).contains(point.x, point.y)) continue;
        // Only transparent children are asked, which keeps the message away from the others;
        // HTTRANSPARENT lets the search go on behind them.
        if ((c->ex_style & WS_EX_TRANSPARENT) &&
            SendMessage(child, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y))) ==
                HTTRANSPARENT) {
          continue;
        }
        found = child;
        descended = true;
        break;
      }
    }
    return found;
  }
  return nullptr;
}
