// Platform services whose implementations are still being written in other modules. They are
// referenced weakly, so that the library links and loads before they exist; every call site
// checks for a null address. Once the platform provides them, this header goes away.
#pragma once

#include <platform/types.h>

HWND GetFocus();
extern HWND GetFocus() __attribute__((weak));
