// The active window, the keyboard focus, the mouse capture and enabled windows.
#include <platform/user.h>

#include <string_view>

#include "user/gui.h"
#include "user/message_queue.h"
#include "user/window_table.h"

namespace orv::user::gui {

namespace {

// Holds the one shared record of which window is active, has the focus and has the mouse capture,
// and sends the messages that go with a change. Activation and focus call each other: SetFocus
// first activates the top-level window of its target, and activate takes the focus away from a
// window outside the new active one. The state is changed before handlers are told, and since a
// handler may change it again or destroy windows, both functions check it again after their calls.
struct State {
  HWND active = nullptr;
  HWND focus = nullptr;
  HWND capture = nullptr;
  // Tells the application's first activation, which broadcasts WM_ACTIVATEAPP, from a move between
  // its own windows, which does not.
  bool application_active = false;
  int activating = 0;  // nesting depth of activate()
};

State& state() {
  static State s;
  return s;
}

bool usable_for_activation(HWND hwnd, HWND leaving) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr || w->destroying || hwnd == leaving || !is_top_level(*w) || !is_shown(*w)) return false;
  if (w->style & WS_DISABLED) return false;
  if (w->ex_style & WS_EX_TOPMOST) {
    char name[16] = {};
    GetClassName(hwnd, name, sizeof name);
    if (std::string_view(name) == "#32768") return false;  // a menu never takes activation
  }
  // Windows owned by the leaving one go with it.
  for (WindowRecord* o = w; o != nullptr && is_top_level(*o) && o->parent != nullptr; o = find_window(o->parent)) {
    // Walks up the owners: if A owns B and B owns C, then C is refused while A is leaving.
    if (o->parent == leaving) return false;
  }
  return true;
}

void broadcast_activate_app(bool active) {
  for (HWND top : top_level_windows()) {
    // A handler may destroy windows further down the list, so each one is checked just before its
    // call.
    if (window_exists(top)) call_window(top, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
  }
}

}  // namespace

void activate(HWND hwnd, WORD how) {
  State& s = state();
  if (hwnd == s.active) {
    // Activating the active window again only brings it to the front; no messages are sent from
    // here.
    if (hwnd != nullptr) raise(hwnd);
    return;
  }
  if (hwnd != nullptr) {
    WindowRecord* w = find_window(hwnd);
    if (w == nullptr || w->destroying || !is_top_level(*w)) return;
  }
  ++s.activating;
  HWND old = s.active;
  // Set before any message goes out, so a handler that calls SetFocus for this window finds it
  // active and does not start the activation again.
  s.active = hwnd;
  if (old != nullptr && window_exists(old)) {
    call_window(old, WM_NCACTIVATE, FALSE, 0);
    call_window(old, WM_ACTIVATE, MAKELONG(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(hwnd));
  }
  if (s.active != hwnd) {  // a handler activated something else meanwhile
    --s.activating;
    return;
  }
  if (hwnd == nullptr) {
    if (s.focus != nullptr) SetFocus(nullptr);
    if (s.application_active) {
      s.application_active = false;
      broadcast_activate_app(false);
    }
    --s.activating;
    display_windows_changed();
    return;
  }
  if (!s.application_active) {
    s.application_active = true;
    broadcast_activate_app(true);
  }
  raise(hwnd);
  if (window_exists(hwnd)) call_window(hwnd, WM_QUERYNEWPALETTE, 0, 0);
  if (window_exists(hwnd)) call_window(hwnd, WM_NCACTIVATE, TRUE, 0);
  if (window_exists(hwnd)) {
    call_window(hwnd, WM_ACTIVATE, MAKELONG(how, IsIconic(hwnd) ? 1 : 0), reinterpret_cast<LPARAM>(old));
  }
  // The focus never stays in a window that is no longer active.
  if (s.active == hwnd && s.focus != nullptr && top_level_of(s.focus) != hwnd) SetFocus(nullptr);
  --s.activating;
  display_windows_changed();
}

// Tries the owner first, then the topmost usable window that is not an icon, then the topmost
// usable icon. With none left it activates null, which deactivates the application. The record of
// the leaving window must still exist, or its owner is not found.
void activate_next(HWND leaving) {
  WindowRecord* w = find_window(leaving);
  HWND owner = w != nullptr && is_top_level(*w) ? w->parent : nullptr;
  if (owner != nullptr && usable_for_activation(owner, leaving)) {
    activate(owner, WA_ACTIVE);
    return;
  }
  HWND fallback = nullptr;
  for (HWND top : top_level_windows()) {
    if (!usable_for_activation(top, leaving)) continue;
    if (!IsIconic(top)) {
      activate(top, WA_ACTIVE);
      return;
    }
    if (fallback == nullptr) fallback = top;
  }
  activate(fallback, WA_ACTIVE);
}

void application_deactivated() { activate(nullptr, WA_INACTIVE); }

void reset_activation() { state() = State{}; }

// Clears the handle without sending WM_KILLFOCUS or WM_ACTIVATE and without choosing a successor;
// that is the work of activate_next.
void forget_window(HWND hwnd) {
  State& s = state();
  if (s.focus == hwnd) s.focus = nullptr;
  if (s.capture == hwnd) s.capture = nullptr;
  if (s.active == hwnd) s.active = nullptr;
}

}  // namespace orv::user::gui

namespace gui = orv::user::gui;
using orv::user::find_window;

HWND SetActiveWindow(HWND hwnd) {
  HWND previous = gui::state().active;
  if (hwnd != nullptr) {
    orv::user::WindowRecord* w = find_window(hwnd);
    if (w == nullptr || !gui::is_top_level(*w)) return nullptr;
  }
  gui::activate(hwnd, WA_ACTIVE);
  return previous;
}

HWND GetActiveWindow() { return gui::state().active; }

HWND SetFocus(HWND hwnd) {
  auto& s = gui::state();
  HWND old = s.focus;
  if (hwnd == old) return old;
  if (hwnd != nullptr) {
    orv::user::WindowRecord* w = find_window(hwnd);
    if (w == nullptr || w->destroying) return nullptr;
    HWND top = gui::top_level_of(hwnd);
    if (top != s.active) {
      gui::activate(top, WA_ACTIVE);
      // The default handling of WM_ACTIVATE gives the focus to the top-level window itself, so the
      // old focus is read again. Focusing a button in an inactive dialog thus sends WM_KILLFOCUS
      // to the dialog, not to the window that had the focus before.
      old = s.focus;
      if (s.focus == hwnd || !orv::user::window_exists(hwnd)) return old;
    }
  }
  s.focus = hwnd;
  if (old != nullptr && orv::user::window_exists(old)) {
    orv::user::call_window(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  }
  // The WM_KILLFOCUS handler may have moved the focus or destroyed this window; WM_SETFOCUS is
  // then no longer due.
  if (hwnd != nullptr && s.focus == hwnd && orv::user::window_exists(hwnd)) {
    orv::user::call_window(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

HWND GetFocus() { return gui::state().focus; }

HWND SetCapture(HWND hwnd) {
  auto& s = gui::state();
  HWND old = s.capture;
  // Null clears the capture; a handle that names no window leaves it as it was.
  if (hwnd == nullptr || orv::user::window_exists(hwnd)) s.capture = hwnd;
  return old;
}

BOOL ReleaseCapture() {
  gui::state().capture = nullptr;
  return TRUE;
}

HWND GetCapture() { return gui::state().capture; }

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  orv::user::WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return FALSE;
  const BOOL was_disabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  // Already in the wanted state: no WM_ENABLE is sent. The result is the earlier disabled state,
  // not success, so enabling an enabled window gives FALSE.
  if ((enable != FALSE) == (was_disabled == FALSE)) return was_disabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    HWND focus = GetFocus();
    // Focus and capture are taken from the window and its children before WM_ENABLE, so that a
    // disabled window does not go on receiving input through them.
    if (focus != nullptr && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(nullptr);
    HWND capture = GetCapture();
    if (capture != nullptr && (capture == hwnd || IsChild(hwnd, capture))) ReleaseCapture();
  }
  orv::user::call_window(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return was_disabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  orv::user::WindowRecord* w = find_window(hwnd);
  return w != nullptr && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}
