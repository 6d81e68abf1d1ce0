// IMGLIB: picture files read into in-memory device-independent bitmaps, and picture windows.
//
// A picture is a pair of blocks: a BITMAPINFO (header and 256 colour entries, allocated as
// movable global memory and kept locked, the caller holds its pointer) and a movable global block
// of pixel rows, bottom row first, each row padded to a multiple of 4 bytes, handed over unlocked.
// Pixel formats: 8 bits with a colour table, 16 bits (Targa data as the file has it), 24 bits
// (blue, green, red).
#pragma once

#include <platform/gdi_types.h>
#include <platform/types.h>

#include <cstdint>

#define IMGLIB_API extern "C" __attribute__((visibility("default")))

// ---- Picture option bits (given when a picture window is created, or by PM_SETOPTIONS)
inline constexpr DWORD PO_FITWINDOW = 0x0001;  // adapt the window to the picture when one is loaded
inline constexpr DWORD PO_STRETCH = 0x0002;    // stretch the picture to the client area
inline constexpr DWORD PO_ZOOM2 = 0x0004;      // show the picture at twice its size
inline constexpr DWORD PO_TILE = 0x0008;       // repeat the picture over the client area
inline constexpr DWORD PO_ASPECT = 0x0010;     // keep the aspect ratio when stretching
inline constexpr DWORD PO_MAXIMIZE = 0x0020;   // create the window maximised
inline constexpr DWORD PO_NOCAPTION = 0x0040;  // create the window as a pop-up without caption

// ---- Picture window messages (WM_USER + 40, + 41)
inline constexpr UINT PM_LOADPICTURE = 0x0400 + 40;  // lParam: file name; result 1 loaded, 0 failed
inline constexpr UINT PM_SETOPTIONS = 0x0400 + 41;   // lParam: PO_* bits; result 0

// Reads a BMP, CEL, PCX, Targa, GIF or Photo CD file (tried in the order GIF, BMP, CEL, PCX, TGA,
// PCD) into a new picture. On failure shows the reason in a message box (after a beep) and
// returns FALSE; both outputs are then null.
IMGLIB_API BOOL PIC_READPICTURE(LPCSTR file_name, HGLOBAL* pixels, LPBITMAPINFO* header);

// Frees a picture: nothing when the pixel block is null; otherwise the pixel block and, when the
// header is not null, the header. The caller's two variables keep their values.
IMGLIB_API void PIC_DELETEBITMAP(HGLOBAL* pixels, LPBITMAPINFO* header);

// Copies the open-dialog patterns "*.BMP|*.CEL|*.GIF|*.TGA|*.PCX|*.PCD" (36 bytes with the zero)
// into `buffer` and returns the number of patterns, 6.
IMGLIB_API WORD PIC_GETFILEFORMATS(LPSTR buffer);

// Bytes of one pixel row of a picture (biSizeImage div biHeight); 0 for a null header or a height
// of 0.
IMGLIB_API std::int16_t PIC_GETWINWIDTH(const BITMAPINFO* header);

// Library exit procedure; returns 1.
IMGLIB_API int WEP(int exit_type);

// ---- Picture windows: the window class "Orv_ShowWindow" (registered when the library is loaded)
//
// A picture window is driven by PM_LOADPICTURE and PM_SETOPTIONS and ended with DestroyWindow. It
// realises the palette of an 8-bit picture, can fit itself to a picture, and shows the picture's
// file name as its title. Its window procedure is the class's (GetClassInfo).

// Creates a picture window: WS_POPUP when `options` has PO_NOCAPTION (else `style`), WS_MAXIMIZE
// added with PO_MAXIMIZE, never WS_VISIBLE (the caller shows it). A null instance or parent
// makes both null: a top-level window. A position or size of -32768 is CW_USEDEFAULT. Returns
// the window, or null when it cannot be created.
IMGLIB_API HWND PIC_INITWINDOW(HINSTANCE instance, HWND parent, HWND notify, std::int16_t x, std::int16_t y,
                               std::int16_t width, std::int16_t height, DWORD style, DWORD options);
