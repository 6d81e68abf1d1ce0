// Windows: creation, destruction, the default procedure, values, text, lookup and geometry.
#include <platform/user.h>

#include <strings.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "user/copy_text.h"
#include "user/extra_bytes.h"
#include "user/gui.h"
#include "user/message_queue.h"
#include "user/timers.h"
#include "user/window_table.h"

namespace orv::user {

namespace {

// Where CW_USEDEFAULT puts a top-level window: cascading from the top-left corner.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
constexpr int kCascadeStep = 24;

// One counter serves all windows and wraps after eight steps: (0,0), (24,24) up to (168,168), then
// (0,0) again.
POINT next_default_position() {
  static int step = 0;
  POINT p{kCascadeStep * (step % 8), kCascadeStep * (step % 8)};
  ++step;
  return p;
}

// The last step of a destruction: the window leaves its parent, its class and the table.
void release(HWND hwnd) {
  // The record must stay in the table until the last line, because the steps before it use `w` or
  // look the window up by its handle. Removing it frees `w`.
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return;
  // A window without a parent passes null here, which the table answers with null, so the step is
  // skipped.
  if (WindowRecord* parent = find_window(w->parent)) std::erase(parent->children, hwnd);
  if (w->window_class) --w->window_class->window_count;
  kill_window_timers(hwnd);  // again: a WM_DESTROY handler may have set one
  drop_window_messages(hwnd);
  gui::window_destroyed(hwnd);
  remove_window(hwnd);
}

// The window must be live and not yet marked as destroying. For a parent A with a child B the
// order is WM_DESTROY to A, WM_DESTROY to B, WM_NCDESTROY to B, WM_NCDESTROY to A, so a parent's
// record outlives its children's.
void destroy_tree(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  // Set before WM_DESTROY goes out, so a handler that calls DestroyWindow on the same window gets
  // FALSE instead of starting a second destruction.
  w->destroying = true;
  kill_window_timers(hwnd);
  call_window(hwnd, WM_DESTROY, 0, 0);
  // The record stays while `destroying` is set: nobody else frees it.
  std::vector<HWND> children = find_window(hwnd)->children;
  // The list is a copy because each child's release erases it from the parent's own vector. It was
  // taken after WM_DESTROY, so it reflects what that handler added or removed.
  for (HWND child : children) {
    WindowRecord* c = find_window(child);
    // A handler may already have destroyed this child, or its destruction may be under way further
    // up the call stack.
    if (c != nullptr && !c->destroying) destroy_tree(child);
  }
  call_window(hwnd, WM_NCDESTROY, 0, 0);
  release(hwnd);
}

// Depth first: each child is followed by its own descendants before the next sibling. A dead
// parent adds nothing.
void collect_descendants(HWND parent, std::vector<HWND>& out) {
  WindowRecord* w = find_window(parent);
  if (w == nullptr) return;
  for (HWND child : w->children) {
    out.push_back(child);
    collect_descendants(child, out);
  }
}

// Works on a list taken beforehand, so `proc` may create or destroy windows freely. The result is
// FALSE when `proc` is null or stops the walk, and TRUE for an empty list.
BOOL enumerate(const std::vector<HWND>& windows, WNDENUMPROC proc, LPARAM lParam) {
  if (proc == nullptr) return FALSE;
  for (HWND hwnd : windows) {
    if (!window_exists(hwnd)) continue;  // destroyed by an earlier call of proc
    if (!proc(hwnd, lParam)) return FALSE;
  }
  return TRUE;
}

// The window values by index; `value` given: stored, and the previous value returned.
LONG_PTR window_field(HWND hwnd, int index, int width, const LONG_PTR* value) {
  // Serves both reading and writing. `width` matters only for the extra bytes at the end; the
  // named values are handled whole whatever the width.
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return 0;
  LONG_PTR previous = 0;
  switch (index) {
    case GWL_WNDPROC:
      previous = reinterpret_cast<LONG_PTR>(w->proc);
      // A zero is not stored: the old procedure stays in place and is still returned.
      if (value && *value != 0) w->proc = reinterpret_cast<WNDPROC>(*value);
      return previous;
    case GWL_HINSTANCE:
      previous = reinterpret_cast<LONG_PTR>(w->instance);
      if (value) w->instance = reinterpret_cast<HINSTANCE>(*value);
      return previous;
    case GWL_HWNDPARENT:  // read-only here: re-parenting is not something the suite does
      return reinterpret_cast<LONG_PTR>(w->parent);
    case GWL_ID:
      previous = reinterpret_cast<LONG_PTR>(w->menu);
      if (value) w->menu = reinterpret_cast<HMENU>(*value);
      return previous;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      const DWORD old_style = w->style;
      const DWORD old_ex_style = w->ex_style;
      // Going through LONG keeps the sign, so a style with the top bit set, such as WS_POPUP
      // (0x80000000), comes back negative in a 64-bit LONG_PTR.
      previous = static_cast<LONG>(index == GWL_STYLE ? old_style : old_ex_style);
      if (value) {
        (index == GWL_STYLE ? w->style : w->ex_style) = static_cast<DWORD>(*value);
        // Called after the store, with both old values, so the GUI can compare them with the
        // record. `w` is not touched again afterwards.
        gui::style_changed(hwnd, old_style, old_ex_style);
      }
      return previous;
    }
    case GWL_USERDATA:
      previous = w->user_data;
      if (value) w->user_data = *value;
      return previous;
    default: break;
  }
  // Any other index is an offset into the window's extra bytes. A read that yields no value
  // returns 0.
  if (value) return static_cast<LONG_PTR>(write_extra(w->extra, index, width, *value));
  return static_cast<LONG_PTR>(read_extra(w->extra, index, width).value_or(0));
}

}  // namespace

}  // namespace orv::user

using orv::user::find_window;
using orv::user::WindowRecord;

// The record enters the table before the first message, because handlers need a working handle.
// From then on any handler may destroy the window, so the code checks that it still exists between
// steps and looks records up again by handle.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  orv::user::ClassRecord* window_class = orv::user::find_class(className, instance);
  if (window_class == nullptr) return nullptr;
  if (parent != nullptr && !orv::user::window_exists(parent)) return nullptr;
  if ((style & WS_CHILD) && parent == nullptr) return nullptr;

  bool top_level = !(style & WS_CHILD);
  // x alone decides: when it is CW_USEDEFAULT, the given y is ignored too. A child goes to (0,0)
  // and does not advance the cascade.
  if (x == CW_USEDEFAULT) {
    POINT p = top_level ? orv::user::next_default_position() : POINT{0, 0};
    x = p.x;
    y = p.y;
  }
  // Width decides for height in the same way. A child with a default width becomes 0 by 0.
  if (width == CW_USEDEFAULT) {
    width = top_level ? orv::user::kDefaultWidth : 0;
    height = top_level ? orv::user::kDefaultHeight : 0;
  }

  auto record = std::make_unique<WindowRecord>();
  record->window_class = window_class;
  // Copied from the class, so replacing the procedure later through GWL_WNDPROC affects this
  // window alone.
  record->proc = window_class->proc;
  record->style = style;
  record->ex_style = exStyle;
  record->instance = instance;
  record->menu = menu;
  record->extra.assign(static_cast<std::size_t>(window_class->window_extra_bytes), 0);
  record->parent = parent;
  record->x = x;
  record->y = y;
  record->width = std::max(0, width);
  record->height = std::max(0, height);
  HWND hwnd = orv::user::add_window(std::move(record));
  if (hwnd == nullptr) return nullptr;
  // Counted only once the table has accepted the window, so a full table leaves the class
  // untouched. The release step takes this count back.
  ++window_class->window_count;
  // A pop-up with a parent is listed as well as a child, which is how destroying the parent
  // reaches it.
  if (parent != nullptr) find_window(parent)->children.push_back(hwnd);
  orv::user::gui::prepare_window(hwnd);

  // Height comes before width and y before x, as CREATESTRUCT lays them out. Defaults are already
  // resolved here. The structure lives on this stack frame, so handlers must not keep its address.
  CREATESTRUCT cs{param,  instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                  className, exStyle};
  auto cs_param = reinterpret_cast<LPARAM>(&cs);
  // A refusal here ends with WM_NCDESTROY and release, without WM_DESTROY. If the handler
  // destroyed the window itself, there is nothing left to release.
  if (orv::user::call_window(hwnd, WM_NCCREATE, 0, cs_param) == 0) {
    if (orv::user::window_exists(hwnd)) {
      orv::user::call_window(hwnd, WM_NCDESTROY, 0, 0);
      orv::user::release(hwnd);
    }
    return nullptr;
  }
  if (!orv::user::window_exists(hwnd)) return nullptr;
  // By now the window counts as created, so a refusal goes through the full DestroyWindow and its
  // procedure sees WM_DESTROY too.
  if (orv::user::call_window(hwnd, WM_CREATE, 0, cs_param) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!orv::user::window_exists(hwnd)) return nullptr;
  orv::user::gui::send_size_and_move(hwnd, true, true);
  if (orv::user::window_exists(hwnd)) orv::user::gui::window_created(hwnd);
  return orv::user::window_exists(hwnd) ? hwnd : nullptr;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

BOOL DestroyWindow(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr || w->destroying) return FALSE;
  // Runs while the window is still whole and not marked as destroying. If the window is gone
  // afterwards, the request has been met and the answer is TRUE.
  orv::user::gui::window_destroying(hwnd);
  if (!orv::user::window_exists(hwnd)) return TRUE;
  orv::user::destroy_tree(hwnd);
  return TRUE;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRecord* w = find_window(hwnd);
  if (w == nullptr) return 0;
  switch (message) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // The title is stored here, not in CreateWindowEx, so a procedure that handles WM_NCCREATE
      // without passing it on leaves the text empty. A resource number is not a pointer and must
      // not be read as text.
      if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      // CreateWindowEx gives the window up if this is 0.
      return TRUE;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<LPCSTR>(lParam);
      w->text = text != nullptr ? text : "";
      orv::user::gui::text_changed(hwnd);
      return TRUE;
    }
    case WM_GETTEXT:
      return orv::user::copy_text(w->text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    default: {
      LRESULT result = 0;
      orv::user::gui::default_gui_message(hwnd, message, wParam, lParam, &result);
      return result;
    }
  }
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc != nullptr ? proc(hwnd, message, wParam, lParam) : 0;
}

BOOL IsWindow(HWND hwnd) {
  // The desktop has no record, so its handle is accepted by value.
  return orv::user::window_exists(hwnd) || hwnd == orv::user::desktop_handle() ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  return w ? w->parent : nullptr;
}

// Looks at direct children only and returns the first match in creation order, so with duplicate
// ids the oldest child wins.
HWND GetDlgItem(HWND parent, int id) {
  WindowRecord* w = find_window(parent);
  if (w == nullptr) return nullptr;
  for (HWND child : w->children) {
    WindowRecord* c = find_window(child);
    if (c != nullptr && reinterpret_cast<std::intptr_t>(c->menu) == id) return child;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  WindowRecord* w = find_window(hwnd);
  return w ? static_cast<int>(reinterpret_cast<std::intptr_t>(w->menu)) : 0;
}

LONG_PTR GetWindowLong(HWND hwnd, int index) { return orv::user::window_field(hwnd, index, 4, nullptr); }
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) {
  return orv::user::window_field(hwnd, index, 4, &value);
}
LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  return orv::user::window_field(hwnd, index, sizeof(LONG_PTR), nullptr);
}
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  return orv::user::window_field(hwnd, index, sizeof(LONG_PTR), &value);
}
WORD GetWindowWord(HWND hwnd, int index) {
  return static_cast<WORD>(orv::user::window_field(hwnd, index, 2, nullptr));
}
WORD SetWindowWord(HWND hwnd, int index, WORD value) {
  // Widened without sign, so 0xFFFF is passed on as 65535, not -1.
  LONG_PTR wide = value;
  return static_cast<WORD>(orv::user::window_field(hwnd, index, 2, &wide));
}

// Goes through the window procedure, so a window can handle or refuse its new text. TRUE means the
// procedure returned something other than zero.
BOOL SetWindowText(HWND hwnd, LPCSTR text) {
  if (!orv::user::window_exists(hwnd)) return FALSE;
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // The caller gets an empty string even when the window procedure never fills the buffer.
  buffer[0] = '\0';
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

// Walks from the topmost window down and returns the first match. A null class or title matches
// anything, and both compare without regard to case.
HWND FindWindow(LPCSTR className, LPCSTR windowName) {
  for (HWND hwnd : orv::user::top_level_windows()) {
    WindowRecord* w = find_window(hwnd);
    // A window being destroyed stays in the table until its last step, so it has to be skipped
    // explicitly.
    if (w == nullptr || w->destroying) continue;
    if (className != nullptr) {
      if (IS_INTRESOURCE(className)) {
        if (w->window_class->atom != static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(className))) continue;
      } else if (strcasecmp(w->window_class->name.c_str(), className) != 0) {
        continue;
      }
    }
    if (windowName != nullptr && strcasecmp(w->text.c_str(), windowName) != 0) continue;
    return hwnd;
  }
  return nullptr;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  // A null parent means the top-level windows themselves, not their descendants.
  if (parent == nullptr) return EnumWindows(proc, lParam);
  std::vector<HWND> descendants;
  orv::user::collect_descendants(parent, descendants);
  return orv::user::enumerate(descendants, proc, lParam);
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  return orv::user::enumerate(orv::user::top_level_windows(), proc, lParam);
}
