// The window class "Orv_ShowWindow" and its window procedure.
#pragma once

#include <platform/user.h>

namespace orv::imglib {

inline constexpr const char* kShowWindowClass = "Orv_ShowWindow";

// Registers the class for the library's instance; true when it is registered (now or before).
bool register_show_window_class(HINSTANCE library);

LRESULT CALLBACK show_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orv::imglib
