// Platform services whose implementations are still being written in other modules. They are
// referenced weakly, so that the library links and loads before they exist; every call site
// checks for a null address. Once the platform provides them, this header goes away.
#pragma once

#include <platform/resources.h>
#include <platform/user.h>

HWND GetFocus();

extern int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) __attribute__((weak));
extern BOOL MessageBeep(UINT type) __attribute__((weak));
extern int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) __attribute__((weak));
extern HWND GetFocus() __attribute__((weak));

namespace orv::resources {
extern HINSTANCE register_module(const char* name, std::span<const StringEntry> strings) __attribute__((weak));
}
