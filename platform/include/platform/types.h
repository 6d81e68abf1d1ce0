// Basic types of the desktop platform, under their old names.
//
// Handles are native pointers to opaque records and integers keep their old widths where a
// record or file relies on them (WORD 16 bits, DWORD 32 bits). WPARAM and LPARAM are
// pointer-sized so that a message can carry a pointer.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using INT = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using HFILE = int;
using COLORREF = DWORD;
using ATOM = WORD;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline constexpr HFILE HFILE_ERROR = -1;

#define ORV_DECLARE_HANDLE(name) \
  struct name##__;               \
  using name = name##__*

ORV_DECLARE_HANDLE(HWND);
ORV_DECLARE_HANDLE(HINSTANCE);
ORV_DECLARE_HANDLE(HMENU);
ORV_DECLARE_HANDLE(HDC);
ORV_DECLARE_HANDLE(HGDIOBJ);
ORV_DECLARE_HANDLE(HICON);
ORV_DECLARE_HANDLE(HCURSOR);
ORV_DECLARE_HANDLE(HBRUSH);
ORV_DECLARE_HANDLE(HPEN);
ORV_DECLARE_HANDLE(HFONT);
ORV_DECLARE_HANDLE(HBITMAP);
ORV_DECLARE_HANDLE(HPALETTE);
ORV_DECLARE_HANDLE(HRGN);
ORV_DECLARE_HANDLE(HGLOBAL);
ORV_DECLARE_HANDLE(HHOOK);
ORV_DECLARE_HANDLE(HACCEL);
ORV_DECLARE_HANDLE(HDROP);

using HMODULE = HINSTANCE;
using HTASK = HINSTANCE;

#define CALLBACK
#define WINAPI

constexpr WORD LOWORD(DWORD v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(WORD v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(WORD v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(MAKELONG(lo, hi)); }
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}

struct POINT {
  LONG x = 0;
  LONG y = 0;
};

struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt{};
};
