// The handle table of every window, and the class list.
//
// A handle is (generation << 16) | slot: a freed slot is reused only after every other free slot
// (first freed, first reused) and with the next generation, and a slot whose generation would
// wrap is retired, so a handle value is never given to a second window. Lookups take a lock,
// so other threads may validate handles while the UI thread creates and destroys windows.
#pragma once

#include <memory>
#include <vector>

#include "user/window_record.h"

namespace orv::user {

// Takes ownership and returns the new handle (null when no slot is left).
HWND add_window(std::unique_ptr<WindowRecord> record);
// The record of a live window, or null. The pointer stays valid until remove_window on the UI
// thread; use it there only.
WindowRecord* find_window(HWND hwnd);
// The desktop's handle (GetDesktopWindow): slot 0, which no window ever has.
HWND desktop_handle();
bool window_exists(HWND hwnd);
WNDPROC window_proc(HWND hwnd);
// Frees the record; the handle is dead from now on.
void remove_window(HWND hwnd);
// Top-level windows, topmost first (newest first until the GUI keeps a z-order).
std::vector<HWND> top_level_windows();
// Re-stacks the top-level windows: `order` (topmost first) names them all; windows it leaves
// out keep their place below those named.
void set_top_level_order(const std::vector<HWND>& order);
// Forgets every window without sending anything (tests start from nothing).
void clear_windows();

// Class lookup: the instance's own class first, then a global one, then any of that name.
ClassRecord* find_class(LPCSTR name_or_atom, HINSTANCE instance);

}  // namespace orv::user
