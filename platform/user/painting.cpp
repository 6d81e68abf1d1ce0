// Painting: update regions, WM_PAINT and WM_NCPAINT, window contexts, the desktop and the
// system palette.
#include <platform/user.h>
#include <platform/gdi.h>

#include <algorithm>
#include <vector>

#include "user/gui.h"
#include "user/message_queue.h"
#include "user/window_frame.h"
#include "user/window_scroll_bars.h"
#include "user/window_table.h"

namespace orv::user::gui {

namespace {

// A context handed out by GetDC, GetWindowDC or BeginPaint.
struct DcUse {
  // Left null in a request to take_dc, which fills it in on the copy it records.
  HDC dc = nullptr;
  HWND hwnd = nullptr;  // null: the screen
  bool whole = false;   // the whole window, not only the client area
  bool own = false;     // the window's own context
  bool paint = false;   // from BeginPaint: also clipped to `paint_clip`
  gdi::Region paint_clip;  // screen coordinates
};

// Contexts move between `uses` (handed out) and `free_dcs` (idle, waiting for reuse). A window's
// own context is listed in `uses` only while a BeginPaint on it is open, and it never enters
// `free_dcs`, since it belongs to that one window. There is no lock here.
struct State {
  std::vector<HDC> free_dcs;
  std::vector<DcUse> uses;
  // Screen area whose background is due. It starts as a square of 32768 pixels a side, so the
  // first paint_desktop covers the whole screen without its size being known here; the excess is
  // cut off there.
  gdi::Region desktop_update{gdi::Rect{0, 0, 1 << 15, 1 << 15}};
  std::vector<PALETTEENTRY> system_palette;
  bool palette_broadcasting = false;
  bool palette_handler_set = false;
  // What DrawFocusRect drew on the screen's context and has not drawn again (which takes it
  // away, as the inverted pixels go back).
  std::vector<gdi::Rect> outlines;
};

State& state() {
  static State s;
  return s;
}

void for_each_window(HWND hwnd, const auto& visit) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return;
  visit(*w);
  // A copy, because visiting a child can run window procedures that change the list. Each handle
  // is looked up again so that a child destroyed in the meantime is skipped.
  std::vector<HWND> children = w->children;
  for (HWND child : children) {
    WindowRecord* c = find_window(child);
    if (c != nullptr && (c->style & WS_CHILD)) for_each_window(child, visit);
  }
}

void for_every_window(const auto& visit) {
  for (HWND top : top_level_windows()) for_each_window(top, visit);
}

struct Geometry {
  POINT origin{};
  gdi::Region visible;
};

// Finds the screen position of the context's (0,0) and the screen pixels it may draw on. A window
// that no longer exists gives an empty visible region.
Geometry geometry_of(const DcUse& use) {
  if (use.hwnd == nullptr) return {POINT{0, 0}, gdi::Region(gdi::screen().bounds())};
  WindowRecord* w = find_window(use.hwnd);
  if (w == nullptr) return {};
  Geometry g;
  if (use.whole) {
    gdi::Rect r = placed_rect(*w);
    g.origin = POINT{r.left, r.top};
  } else {
    g.origin = client_origin(*w);
  }
  g.visible = visible_region(*w, !use.whole);
  // Both regions are in screen coordinates here, so they can be intersected directly.
  if (use.paint) g.visible.intersect(use.paint_clip);
  return g;
}

void ensure_palette_handler();

HDC take_dc(const DcUse& use) {
  ensure_palette_handler();
  State& s = state();
  Geometry g = geometry_of(use);
  HDC dc;
  if (!s.free_dcs.empty()) {
    dc = s.free_dcs.back();
    s.free_dcs.pop_back();
    // An idle context may still carry settings from its last borrower, so it is reset before it is
    // handed out again.
    gdi::reset_dc(dc);
    gdi::set_window_dc_geometry(dc, g.origin, g.visible);
  } else {
    dc = gdi::create_window_dc(&gdi::screen(), g.origin, g.visible);
  }
  DcUse u = use;
  u.dc = dc;
  // The record lets geometry_changed refit the context while it is out, and lets release_use
  // recognise it later.
  s.uses.push_back(std::move(u));
  return dc;
}

bool release_use(HDC dc) {
  State& s = state();
  // Searches from the newest use: nested BeginPaint calls list a window's own context more than
  // once, and the inner one ends first.
  auto it = std::find_if(s.uses.rbegin(), s.uses.rend(), [&](const DcUse& u) { return u.dc == dc; });
  if (it == s.uses.rend()) return false;
  DcUse use = *it;
  // base() of a reverse iterator points one element past the one it refers to, so the iterator is
  // advanced first to erase the element that was found.
  s.uses.erase(std::next(it).base());
  if (use.own) {
    if (WindowRecord* w = find_window(use.hwnd)) {
      // The window keeps its own context after the paint, so its geometry is set again without the
      // paint clip. A borrowed context goes to the idle list instead.
      DcUse plain{dc, use.hwnd, false, true, false, {}};
      Geometry g = geometry_of(plain);
      gdi::set_window_dc_geometry(dc, g.origin, g.visible);
      (void)w;
    }
  } else {
    s.free_dcs.push_back(dc);
  }
  return true;
}

void paint_desktop() {
  State& s = state();
  gdi::Region area = s.desktop_update;
  area.intersect(gdi::screen().bounds());
  s.desktop_update = gdi::Region{};
  if (area.empty()) return;
  for (HWND top : top_level_windows()) {
    WindowRecord* w = find_window(top);
    // Shown windows are cut out, as their pixels are covered by their own update regions and
    // frames.
    if (w != nullptr && is_shown(*w)) area.subtract(placed_rect(*w));
  }
  if (area.empty()) return;
  HDC dc = take_dc(DcUse{nullptr, nullptr, false, false, false, {}});
  // take_dc gives a screen context the entire screen. Narrowing it to `area` is what keeps the
  // full-screen fill below from painting over the windows.
  gdi::set_window_dc_geometry(dc, POINT{0, 0}, area);
  RECT all{0, 0, gdi::screen().width(), gdi::screen().height()};
  // A system colour passed as a brush is its index plus one, because index 0 would otherwise look
  // like a null brush.
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BACKGROUND + 1)));
  release_use(dc);
}

bool has_frame(const WindowRecord& w) {
  if (w.iconic && is_top_level(w)) return true;
  RECT i = w.client_insets;
  return i.left != 0 || i.top != 0 || i.right != 0 || i.bottom != 0;
}

// The active look of the frame: the active window, and children with a caption of their own.
bool frame_active(const WindowRecord& w) { return w.active_frame; }

void broadcast_palette_changed(HWND source) {
  State& s = state();
  s.palette_broadcasting = true;
  for (HWND top : top_level_windows()) {
    // An earlier receiver may have destroyed this window, so the handle is checked just before the
    // call.
    if (window_exists(top)) call_window(top, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(source), 0);
  }
  s.palette_broadcasting = false;
}

HWND window_of_dc(HDC dc) {
  // Recorded uses come first, then the windows' own contexts, which GetDC hands out without
  // recording a use. Null means the screen or an unknown context.
  for (const DcUse& u : state().uses) {
    if (u.dc == dc) return u.hwnd;
  }
  HWND found = nullptr;
  for_every_window([&](WindowRecord& w) {
    if (w.own_dc == dc) found = w.handle;
  });
  return found;
}

// A foreground realisation changes the system palette only for the active application's
// window, and only when the colours differ from those realised last; then every top-level
// window hears of it (as on a palette device, so that each can realise its own again).
void on_palette_realized(HDC dc, HPALETTE palette) {
  State& s = state();
  // A window that realises its palette in answer to WM_PALETTECHANGED comes back here; without
  // this test it could start a broadcast inside the broadcast.
  if (s.palette_broadcasting) return;
  HWND hwnd = window_of_dc(dc);
  if (hwnd == nullptr) return;
  HWND active = GetActiveWindow();
  if (active != nullptr && top_level_of(hwnd) != active) return;
  // For a palette, GetObject writes just the number of entries, as a WORD.
  WORD count = 0;
  if (GetObject(palette, sizeof count, &count) == 0) return;
  std::vector<PALETTEENTRY> entries(count);
  if (count > 0) GetPaletteEntries(palette, 0, count, entries.data());
  auto same = [](const PALETTEENTRY& a, const PALETTEENTRY& b) {
    // peFlags is left out, because entries that differ only there have the same colour.
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
  };
  if (entries.size() == s.system_palette.size() &&
      std::equal(entries.begin(), entries.end(), s.system_palette.begin(), same)) {
    return;
  }
  s.system_palette = std::move(entries);
  broadcast_palette_changed(hwnd);
}

void on_focus_rect(HDC dc, const gdi::Rect& rect) {
  State& s = state();
  const bool screen = std::any_of(s.uses.begin(), s.uses.end(), [&](const DcUse& u) { return u.dc == dc && u.hwnd == nullptr; });
  if (!screen) return;
  // A second drawing of the same rectangle cancels the first. A drag that draws A, then A again,
  // then B leaves only B in the list.
  auto it = std::find(s.outlines.begin(), s.outlines.end(), rect);
  if (it != s.outlines.end()) {
    s.outlines.erase(it);
  } else {
    s.outlines.push_back(rect);
  }
  display_show_outlines(s.outlines);
}

// Runs before a context is created or handed out, so the handlers are in place before anything is
// drawn through one. The flag keeps later calls from installing them again.
void ensure_palette_handler() {
  State& s = state();
  if (s.palette_handler_set) return;
  s.palette_handler_set = true;
  gdi::set_palette_realized_handler([](HDC dc, HPALETTE palette) {
    // State has no lock, so calls from other threads are ignored here and in the handler below.
    if (is_ui_thread()) on_palette_realized(dc, palette);
  });
  gdi::set_focus_rect_handler([](HDC dc, const gdi::Rect& rect) {
    if (is_ui_thread()) on_focus_rect(dc, rect);
  });
}

void mark(WindowRecord& w, const gdi::Region& screen_area, bool erase) {
  gdi::Region part = screen_area;
  part.intersect(placed_rect(w));
  if (part.empty()) return;
  if (w.iconic && is_top_level(w)) {
    // An icon is painted as a whole through WM_NCPAINT, so it gets no client update region.
    w.frame_pending = true;
    return;
  }
  gdi::Rect client = client_rect_on_screen(w);
  gdi::Region in_client = part;
  in_client.intersect(client);
  if (!in_client.empty()) {
    // The update region is kept in client coordinates. With the client area at (100,80), an
    // exposed (110,90)-(150,120) is stored as (10,10)-(50,40).
    in_client.offset(-client.left, -client.top);
    w.update.unite(in_client);
    if (erase) w.erase_pending = true;
  }
  if (has_frame(w)) {
    gdi::Region outside = part;
    outside.subtract(client);
    // No region is kept for the frame: a single exposed pixel of it makes the whole frame due.
    if (!outside.empty()) w.frame_pending = true;
  }
}

}  // namespace

void expose(const gdi::Region& area) {
  if (area.empty()) return;
  ensure_display();
  state().desktop_update.unite(area);
  // Windows are marked even where another one covers them; visible_region limits the drawing
  // later, when a context is made.
  for_every_window([&](WindowRecord& w) {
    if (is_shown(w)) mark(w, area, true);
  });
}

// Adds the full client area whether or not the window is shown. next_paint and UpdateWindow pass
// over hidden windows, so the region waits in the record.
void invalidate_window(HWND hwnd, bool erase, bool frame, bool children) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return;
  auto one = [&](WindowRecord& r) {
    RECT rc{};
    GetClientRect(r.handle, &rc);
    r.update.unite(gdi::Rect{0, 0, rc.right, rc.bottom});
    if (erase) r.erase_pending = true;
    if (frame && has_frame(r)) r.frame_pending = true;
  };
  if (children) {
    for_each_window(hwnd, one);
  } else {
    one(*w);
  }
}

// Must run after a change to the position, size or stacking of windows: a context holds the origin
// and visible region it was last given and would go on drawing at the old place.
void geometry_changed() {
  State& s = state();
  for (const DcUse& u : s.uses) {
    Geometry g = geometry_of(u);
    gdi::set_window_dc_geometry(u.dc, g.origin, g.visible);
  }
  for_every_window([&](WindowRecord& w) {
    if (w.own_dc == nullptr) return;
    bool in_use = std::any_of(s.uses.begin(), s.uses.end(), [&](const DcUse& u) { return u.dc == w.own_dc; });
    // The loop above has already refitted this context with its paint clip; the plain geometry
    // below would remove the clip in the middle of a paint.
    if (in_use) return;
    Geometry g = geometry_of(DcUse{w.own_dc, w.handle, false, true, false, {}});
    gdi::set_window_dc_geometry(w.own_dc, g.origin, g.visible);
  });
  display_windows_changed();
}

void paint_frame(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return;
  // Cleared before the call, so that a frame request made by the window procedure stays pending.
  // For a hidden or frameless window the flag is simply dropped.
  w->frame_pending = false;
  if (!has_frame(*w) || !is_shown(*w)) return;
  // A wParam of 1 stands for the whole frame rather than a region handle.
  call_window(hwnd, WM_NCPAINT, 1, 0);
}

// Paints the desktop and pending frames at once, but only reports client painting. The update
// region is left alone, so the same WM_PAINT comes back on each read until BeginPaint or a
// validation empties it.
bool next_paint(MSG* out, HWND filter) {
  paint_desktop();
  bool found = false;
  for (HWND top : top_level_windows()) {
    for_each_window(top, [&](WindowRecord& w) {
      // for_each_window cannot be stopped early, so `found` turns the remaining visits into
      // no-ops.
      if (found || !is_shown(w)) return;
      if (w.frame_pending) paint_frame(w.handle);
      WindowRecord* again = find_window(w.handle);
      if (again == nullptr || again->update.empty() || (again->iconic && is_top_level(*again))) return;
      // The filter holds back only WM_PAINT; a pending frame of a window it rejects has been
      // painted above.
      if (filter != nullptr && filter != w.handle && !IsChild(filter, w.handle)) return;
      *out = MSG{w.handle, WM_PAINT, 0, 0, GetTickCount(), cursor_pos()};
      found = true;
    });
    if (found) return true;
  }
  return false;
}

bool paint_pending() {
  if (!state().desktop_update.empty()) {
    gdi::Region area = state().desktop_update;
    // The region may reach past the screen, as its initial value does, and only the part on the
    // screen counts as work.
    area.intersect(gdi::screen().bounds());
    if (!area.empty()) return true;
  }
  bool pending = false;
  for_every_window([&](WindowRecord& w) {
    if (pending || !is_shown(w)) return;
    // RedrawWindow can set frame_pending on a window without a frame. paint_frame draws nothing
    // for it, so it does not count as painting.
    if (w.frame_pending && has_frame(w)) pending = true;
    if (!w.update.empty() && !(w.iconic && is_top_level(w))) pending = true;
  });
  return pending;
}

HDC create_own_dc(HWND hwnd) {
  ensure_palette_handler();
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return nullptr;
  Geometry g = geometry_of(DcUse{nullptr, hwnd, false, true, false, {}});
  w->own_dc = gdi::create_window_dc(&gdi::screen(), g.origin, g.visible);
  return w->own_dc;
}

// Call this while the window still has its record, as its own context is reached through it and
// destroyed. Borrowed contexts that are still out return to the idle list.
void forget_window_dcs(HWND hwnd) {
  State& s = state();
  for (auto it = s.uses.begin(); it != s.uses.end();) {
    if (it->hwnd == hwnd) {
      if (!it->own) s.free_dcs.push_back(it->dc);
      it = s.uses.erase(it);
    } else {
      ++it;
    }
  }
  if (WindowRecord* w = find_window(hwnd); w != nullptr && w->own_dc != nullptr) {
    gdi::destroy_window_dc(w->own_dc);
    w->own_dc = nullptr;
  }
}

// Leaves palette_handler_set alone because the handlers stay installed. The idle contexts are kept
// too, and the whole screen becomes due for repainting.
void reset_painting() {
  State& s = state();
  for (const DcUse& u : s.uses) {
    if (!u.own) s.free_dcs.push_back(u.dc);
  }
  s.uses.clear();
  s.desktop_update = gdi::Region(gdi::screen().bounds());
  s.system_palette.clear();
  s.palette_broadcasting = false;
  if (!s.outlines.empty()) {
    s.outlines.clear();
    display_show_outlines(s.outlines);
  }
}

// The default frame painting (WM_NCPAINT through DefWindowProc).
void default_nc_paint(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr || !is_shown(*w)) return;
  HDC dc = take_dc(DcUse{nullptr, hwnd, true, false, false, {}});
  gdi::Rect placed = placed_rect(*w);
  if (w->iconic && is_top_level(*w)) {
    paint_icon_cell(dc, placed.width(), placed.height(), w->window_class ? w->window_class->icon : nullptr, w->text,
                    w->active_frame);
    release_use(dc);
    return;
  }
  // Only the non-client part: the client area is the window's own.
  gdi::Region outside = visible_region(*w, false);
  outside.subtract(client_rect_on_screen(*w));
  // The origin is the window's corner, so the frame is drawn in window coordinates from (0,0),
  // while the clip stays in screen coordinates. Without the narrower clip the frame could draw
  // over the client area.
  gdi::set_window_dc_geometry(dc, POINT{placed.left, placed.top}, outside);
  FrameStyle fs{w->style, w->ex_style, (w->style & WS_CHILD) != 0, menu_bar_height(hwnd)};
  WindowFrame frame(fs, w->width, w->height);
  frame.paint(dc, WindowFrame::PaintState{frame_active(*w), w->maximized, w->text});
  paint_bar_thumbs(hwnd, dc, frame);
  if (!frame.menu_bar().empty()) paint_menu_bar(hwnd, dc, frame.menu_bar());
  release_use(dc);
}

}  // namespace orv::user::gui

namespace gui = orv::user::gui;
using orv::user::find_window;
using orv::user::WindowRecord;

namespace {

// The client-area part `area` names: all of it for nothing.
orv::gdi::Region client_area(HWND hwnd, const orv::gdi::Region* area) {
  RECT client{};
  GetClientRect(hwnd, &client);
  orv::gdi::Region part(orv::gdi::Rect::from(client));
  // A null `area` leaves the whole client area, but an empty region leaves nothing, so callers
  // must keep the two apart.
  if (area != nullptr) part.intersect(*area);
  return part;
}

void invalidate_client(HWND hwnd, const orv::gdi::Region* area, bool erase) {
  WindowRecord* w = find_window(hwnd);
  // A request for a hidden window or an icon is dropped, not remembered.
  if (w == nullptr || !gui::is_shown(*w) || (w->iconic && gui::is_top_level(*w))) return;
  const orv::gdi::Region part = client_area(hwnd, area);
  if (part.empty()) return;
  w->update.unite(part);
  // Only ever switched on here: an earlier request to erase survives a later one without it.
  if (erase) w->erase_pending = true;
  // Transparent children are painted over by their parent, so they paint again after it.
  for (HWND child : w->children) {
    WindowRecord* c = find_window(child);
    if (c == nullptr || !(c->style & WS_CHILD) || !(c->ex_style & WS_EX_TRANSPARENT)) continue;
    orv::gdi::Region over = part;
    // A child's x and y are in its parent's client coordinates, the same as `part`. However small
    // the overlap, the child is invalidated whole, with its background and frame.
    if (!over.intersect(orv::gdi::Rect{c->x, c->y, c->x + c->width, c->y + c->height}).empty()) {
      gui::invalidate_window(child, true, true, false);
    }
  }
}

void validate_client(HWND hwnd, const orv::gdi::Region* area) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return;
  if (area == nullptr) {
    w->update = orv::gdi::Region{};
  } else {
    w->update.subtract(*area);
  }
  // While part of the update region remains, its background is still due, so the flag goes only
  // with the last of it.
  if (w->update.empty()) w->erase_pending = false;
}

bool is_screen(HWND hwnd) { return hwnd == nullptr || hwnd == orv::user::desktop_handle(); }

}  // namespace

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (is_screen(hwnd)) {
    // `rect` plays no part for the desktop: the whole screen is exposed, including the windows on
    // it.
    gui::expose(orv::gdi::Region(orv::gdi::screen().bounds()));
    return TRUE;
  }
  if (find_window(hwnd) == nullptr) return FALSE;
  const orv::gdi::Region area = rect != nullptr ? orv::gdi::Region(orv::gdi::Rect::from(*rect)) : orv::gdi::Region{};
  invalidate_client(hwnd, rect != nullptr ? &area : nullptr, erase != FALSE);
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  if (is_screen(hwnd)) return InvalidateRect(hwnd, nullptr, erase);
  if (find_window(hwnd) == nullptr) return FALSE;
  if (region == nullptr) return InvalidateRect(hwnd, nullptr, erase);
  const auto area = orv::gdi::region_pixels(region);
  if (!area) return FALSE;
  invalidate_client(hwnd, &*area, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  if (find_window(hwnd) == nullptr) return FALSE;
  const orv::gdi::Region area = rect != nullptr ? orv::gdi::Region(orv::gdi::Rect::from(*rect)) : orv::gdi::Region{};
  validate_client(hwnd, rect != nullptr ? &area : nullptr);
  return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  if (find_window(hwnd) == nullptr) return FALSE;
  if (region == nullptr) return ValidateRect(hwnd, nullptr);
  const auto area = orv::gdi::region_pixels(region);
  if (!area) return FALSE;
  validate_client(hwnd, &*area);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  if (is_screen(hwnd)) {
    if (flags & RDW_INVALIDATE) InvalidateRect(nullptr, nullptr, TRUE);
    return TRUE;
  }
  if (find_window(hwnd) == nullptr) return FALSE;
  std::optional<orv::gdi::Region> area;
  // A region takes precedence over `rect` when both are given.
  if (region != nullptr) {
    area = orv::gdi::region_pixels(region);
    if (!area) return FALSE;
  } else if (rect != nullptr) {
    area = orv::gdi::Region(orv::gdi::Rect::from(*rect));
  }
  // Each window takes the area in its own client coordinates.
  const auto apply = [&](HWND target, const orv::gdi::Region* part) {
    WindowRecord* w = find_window(target);
    if (w == nullptr) return;
    // When both flags are set, RDW_INVALIDATE wins and the validate flags are ignored.
    if (flags & RDW_INVALIDATE) {
      invalidate_client(target, part, (flags & RDW_ERASE) != 0);
      w = find_window(target);
      if (w != nullptr && (flags & RDW_FRAME)) w->frame_pending = true;
    } else if (flags & RDW_VALIDATE) {
      validate_client(target, part);
      if (flags & RDW_NOERASE) w->erase_pending = false;
      if (flags & RDW_NOFRAME) w->frame_pending = false;
    }
  };
  apply(hwnd, area ? &*area : nullptr);
  if ((flags & RDW_ALLCHILDREN) && !(flags & RDW_NOCHILDREN)) {
    POINT parent_origin{0, 0};
    ClientToScreen(hwnd, &parent_origin);
    std::vector<HWND> pending = find_window(hwnd)->children;
    while (!pending.empty()) {
      HWND child = pending.back();
      pending.pop_back();
      WindowRecord* c = find_window(child);
      if (c == nullptr || !(c->style & WS_CHILD)) continue;
      // Grandchildren join the stack, so the walk reaches each level of WS_CHILD windows without
      // recursion.
      pending.insert(pending.end(), c->children.begin(), c->children.end());
      if (!area) {
        apply(child, nullptr);
        continue;
      }
      POINT origin{0, 0};
      ClientToScreen(child, &origin);
      orv::gdi::Region part = *area;
      // Moves the area from the coordinates of `hwnd` to those of the child. With client origins
      // at (100,100) and (130,120) the offset is (-30,-20), and (40,40)-(60,60) becomes
      // (10,20)-(30,40).
      part.offset(parent_origin.x - origin.x, parent_origin.y - origin.y);
      apply(child, &part);
    }
  }
  if (flags & RDW_UPDATENOW) {
    UpdateWindow(hwnd);
  } else if (flags & RDW_ERASENOW) {
    // Called for its side effect: TRUE sends a pending WM_ERASEBKGND now, while WM_PAINT still
    // waits for the queue. Children are not erased by this call.
    GetUpdateRect(hwnd, nullptr, TRUE);
  }
  return TRUE;
}

HWND GetDesktopWindow() { return orv::user::desktop_handle(); }

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return FALSE;
  orv::gdi::Rect b = w->update.empty() ? orv::gdi::Rect{} : w->update.bounds();
  if (rect != nullptr) *rect = RECT{b.left, b.top, b.right, b.bottom};
  if (erase && w->erase_pending && !w->update.empty()) {
    HDC dc = GetDC(hwnd);
    // Cleared before the message goes out, so a procedure that asks for the update rectangle again
    // does not erase a second time.
    w->erase_pending = false;
    SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(hwnd, dc);
  }
  return b.empty() ? FALSE : TRUE;
}

// Sends WM_PAINT directly instead of waiting for the queue, parent before children. The record is
// looked up again after each message because its handler may have destroyed the window.
BOOL UpdateWindow(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return FALSE;
  if (!gui::is_shown(*w)) return TRUE;
  if (w->frame_pending) gui::paint_frame(hwnd);
  w = find_window(hwnd);
  if (w != nullptr && !w->update.empty() && !(w->iconic && gui::is_top_level(*w))) {
    SendMessage(hwnd, WM_PAINT, 0, 0);
  }
  w = find_window(hwnd);
  if (w == nullptr) return TRUE;
  std::vector<HWND> children = w->children;
  for (HWND child : children) {
    WindowRecord* c = find_window(child);
    if (c != nullptr && (c->style & WS_CHILD)) UpdateWindow(child);
  }
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr || paint == nullptr) return nullptr;
  if (w->frame_pending) gui::paint_frame(hwnd);
  w = find_window(hwnd);
  if (w == nullptr) return nullptr;
  orv::gdi::Region update = w->update;
  const bool erase = w->erase_pending;
  // Taken over before any drawing, so what is invalidated during the paint is kept for the next
  // WM_PAINT. If the old region stayed, next_paint would report this window again and again.
  w->update = orv::gdi::Region{};
  w->erase_pending = false;
  w->painting = true;
  POINT origin = gui::client_origin(*w);
  orv::gdi::Region clip = update;
  // The update region is in client coordinates but the clip has to be in screen coordinates: with
  // the client origin at (100,80), (10,10)-(50,40) becomes (110,90)-(150,120).
  clip.offset(origin.x, origin.y);
  gui::DcUse use{nullptr, hwnd, false, w->own_dc != nullptr, true, clip};
  HDC dc;
  if (w->own_dc != nullptr) {
    // An own context bypasses take_dc, whose reset would discard the settings the program keeps in
    // it between paints.
    use.dc = w->own_dc;
    gui::Geometry g = gui::geometry_of(use);
    orv::gdi::set_window_dc_geometry(w->own_dc, g.origin, g.visible);
    gui::state().uses.push_back(use);
    dc = w->own_dc;
  } else {
    dc = gui::take_dc(use);
  }
  *paint = PAINTSTRUCT{};
  paint->hdc = dc;
  orv::gdi::Rect b = update.empty() ? orv::gdi::Rect{} : update.bounds();
  paint->rcPaint = RECT{b.left, b.top, b.right, b.bottom};
  // A zero answer means the background was not erased; fErase passes that on to the program, which
  // then has to do it.
  if (erase && SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0) paint->fErase = TRUE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (paint == nullptr) return FALSE;
  if (WindowRecord* w = find_window(hwnd)) w->painting = false;
  gui::release_use(paint->hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (is_screen(hwnd)) return gui::take_dc(gui::DcUse{nullptr, nullptr, false, false, false, {}});
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return nullptr;
  if (w->own_dc != nullptr) {
    gui::Geometry g = gui::geometry_of(gui::DcUse{w->own_dc, hwnd, false, true, false, {}});
    orv::gdi::set_window_dc_geometry(w->own_dc, g.origin, g.visible);
    return w->own_dc;
  }
  return gui::take_dc(gui::DcUse{nullptr, hwnd, false, false, false, {}});
}

HDC GetWindowDC(HWND hwnd) {
  if (is_screen(hwnd)) return GetDC(nullptr);
  if (find_window(hwnd) == nullptr) return nullptr;
  return gui::take_dc(gui::DcUse{nullptr, hwnd, true, false, false, {}});
}

int ReleaseDC(HWND hwnd, HDC dc) {
  if (dc == nullptr) return 0;
  // GetDC records no use for an own context, so there is nothing to give back. Going on to
  // release_use could end a BeginPaint that is still open on it.
  if (WindowRecord* w = find_window(hwnd); w != nullptr && w->own_dc == dc) return 1;
  return gui::release_use(dc) ? 1 : 0;
}

int GetSystemMetrics(int index) {
  using namespace orv::user;
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: return orv::gdi::screen().width();
    case SM_CYSCREEN: return orv::gdi::screen().height();
    case SM_CYFULLSCREEN: return orv::gdi::screen().height() - (kCaptionBand + 1);
    case SM_CXVSCROLL:
    case SM_CXHSCROLL: return kScrollBarSize;
    case SM_CYHSCROLL:
    case SM_CYVSCROLL: return kScrollBarSize;
    case SM_CYCAPTION: return kCaptionBand + 1 + kBorderWidth;
    case SM_CXBORDER:
    case SM_CYBORDER: return kBorderWidth;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return kDialogFrameWidth;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return kIconSize;
    case SM_CYMENU: return kMenuBand + 1;
    case SM_SWAPBUTTON: return 0;
    case SM_CXMIN: return 100;
    case SM_CYMIN: return kCaptionBand + 1 + 2 * kFrameWidth;
    case SM_CXSIZE:
    case SM_CYSIZE: return kBoxSize;
    case SM_CXFRAME:
    case SM_CYFRAME: return kFrameWidth;
    // track_move_size starts from these two as the smallest size, before the window's answer to
    // WM_GETMINMAXINFO can change them.
    case SM_CXMINTRACK: return 100;
    case SM_CYMINTRACK: return kCaptionBand + 1 + 2 * kFrameWidth;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    // An index not listed above gives 0, which a caller cannot tell from a real value of 0 such as
    // that of SM_SWAPBUTTON.
    default: return 0;
  }
}
