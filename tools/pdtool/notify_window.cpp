/*
 * Creates a 1 by 1 popup window without a parent, registering its class when that is still
 * missing.
 */
#include "notify_window.h"

namespace pdtool {

HWND make_notify_window(const char* class_name, WNDPROC proc) {
  WNDCLASS existing{};
  // Registering a name twice would fail, so for an existing class `proc` is ignored.
  if (!GetClassInfo(nullptr, class_name, &existing)) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = class_name;
    if (RegisterClass(&wc) == 0) return nullptr;
  }
  return CreateWindow(class_name, "pdtool", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace pdtool
