// Stand-ins for the window manager's calls until it is in (see window_calls.h): visibility,
// enabling, focus, capture, sibling order and painting straight onto the screen surface.
#include "controls/window_calls.h"

#ifdef ORV_PENDING_WINDOW_CALLS

#include <platform/gdi_surface.h>

#include <set>

#include "user/window_table.h"

namespace {

// Either handle may outlive its window, so GetFocus and GetCapture check IsWindow before returning
// it.
HWND g_focus = nullptr;
HWND g_capture = nullptr;
// Holds whole windows, not areas: several invalidations before an update lead to one paint.
std::set<HWND> g_invalid;

DWORD style_of(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)); }

// The client area is taken to start at the window's own corner, with no room for a frame; the
// coordinate conversions and GetDC rest on this.
POINT client_origin(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return POINT{r.left, r.top};
}

}  // namespace

BOOL ShowWindow(HWND hwnd, int command) {
  DWORD s = style_of(hwnd);
  BOOL was = (s & WS_VISIBLE) ? TRUE : FALSE;
  SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG_PTR>(command == SW_HIDE ? (s & ~WS_VISIBLE) : (s | WS_VISIBLE)));
  if (command != SW_HIDE) InvalidateRect(hwnd, nullptr, TRUE);
  if (command == SW_HIDE && g_capture == hwnd) g_capture = nullptr;
  return was;
}

BOOL IsWindowVisible(HWND hwnd) {
  // One hidden ancestor hides the window. The climb ends at the first window without WS_CHILD,
  // whose parent does not count.
  for (HWND w = hwnd; w != nullptr; w = GetParent(w)) {
    if (!IsWindow(w) || !(style_of(w) & WS_VISIBLE)) return FALSE;
    if (!(style_of(w) & WS_CHILD)) break;
  }
  return TRUE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  DWORD s = style_of(hwnd);
  BOOL was_disabled = (s & WS_DISABLED) ? TRUE : FALSE;
  SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG_PTR>(enable ? (s & ~WS_DISABLED) : (s | WS_DISABLED)));
  // Equal values mean a change: disabled and now enabling, or enabled and now disabling. Repeating
  // the current state sends no WM_ENABLE.
  if ((was_disabled != 0) == (enable != 0)) SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  if (!enable && g_focus == hwnd) SetFocus(nullptr);
  return was_disabled;
}

BOOL IsWindowEnabled(HWND hwnd) { return IsWindow(hwnd) && !(style_of(hwnd) & WS_DISABLED); }

BOOL SetWindowPos(HWND, HWND, int, int, int, int, UINT) { return TRUE; }

HWND GetWindow(HWND hwnd, UINT relation) {
  orv::user::WindowRecord* w = orv::user::find_window(hwnd);
  if (w == nullptr) return nullptr;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (relation == GW_HWNDNEXT) {
    orv::user::WindowRecord* p = orv::user::find_window(w->parent);
    if (p == nullptr || !(w->style & WS_CHILD)) return nullptr;
    // Stopping one short of the end makes the last child fall through to null and copes with an
    // empty list.
    for (std::size_t i = 0; i + 1 < p->children.size(); ++i) {
      if (p->children[i] == hwnd) return p->children[i + 1];
    }
  }
  return nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  // The test looks at parents only, so a window is not its own child.
  for (HWND w = hwnd; w != nullptr && (style_of(w) & WS_CHILD); w = GetParent(w)) {
    if (GetParent(w) == parent) return TRUE;
  }
  return FALSE;
}

HWND SetFocus(HWND hwnd) {
  HWND previous = g_focus;
  if (previous == hwnd) return previous;
  // Sent before g_focus changes, so GetFocus still names the old window during WM_KILLFOCUS and
  // the new one during WM_SETFOCUS.
  if (previous != nullptr && IsWindow(previous)) SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  g_focus = hwnd;
  if (hwnd != nullptr) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

HWND GetFocus() { return IsWindow(g_focus) ? g_focus : nullptr; }
HWND SetCapture(HWND hwnd) {
  HWND previous = g_capture;
  g_capture = hwnd;
  return previous;
}
BOOL ReleaseCapture() {
  g_capture = nullptr;
  return TRUE;
}
HWND GetCapture() { return IsWindow(g_capture) ? g_capture : nullptr; }

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  if (hwnd == nullptr || point == nullptr) return FALSE;
  // For a window at (40, 30), client point (5, 5) becomes (45, 35); ScreenToClient subtracts the
  // same origin.
  POINT o = client_origin(hwnd);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  if (hwnd == nullptr || point == nullptr) return FALSE;
  POINT o = client_origin(hwnd);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return orv::gdi::screen().width();
    case SM_CYSCREEN: return orv::gdi::screen().height();
    case SM_CXVSCROLL: return 16;
    case SM_CXICON:
    case SM_CYICON: return 32;
    default: return 0;
  }
}

// Only marks the window, ignoring the rectangle; the WM_PAINT is sent by UpdateWindow.
BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
  if (!IsWindow(hwnd)) return FALSE;
  g_invalid.insert(hwnd);
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  // The mark goes before the paint, so an invalidation made while painting survives for the next
  // update. A hidden window loses its mark unpainted, but ShowWindow sets a new one.
  if (g_invalid.erase(hwnd) == 0) return TRUE;
  if (IsWindowVisible(hwnd)) SendMessage(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  // Clears the mark for paints that did not come through UpdateWindow too.
  g_invalid.erase(hwnd);
  HDC dc = GetDC(hwnd);
  if (paint != nullptr) {
    paint->hdc = dc;
    GetClientRect(hwnd, &paint->rcPaint);
  }
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (paint != nullptr) ReleaseDC(hwnd, paint->hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (hwnd == nullptr) return orv::gdi::create_window_dc(&orv::gdi::screen(), POINT{0, 0}, orv::gdi::Region(orv::gdi::screen().bounds()));
  RECT r{};
  GetWindowRect(hwnd, &r);
  // The clip is the window's full rectangle; parents, siblings and children do not cut into it.
  orv::gdi::Rect visible{r.left, r.top, r.right, r.bottom};
  return orv::gdi::create_window_dc(&orv::gdi::screen(), POINT{r.left, r.top}, orv::gdi::Region(visible));
}

HDC GetWindowDC(HWND hwnd) { return GetDC(hwnd); }

int ReleaseDC(HWND, HDC dc) { return orv::gdi::destroy_window_dc(dc); }

SHORT GetKeyState(int) { return 0; }

HCURSOR LoadCursor(HINSTANCE, LPCSTR) { return nullptr; }

#endif
