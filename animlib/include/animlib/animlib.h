// ANIMLIB, the animation library: play windows driven by the FM_* messages, and the FLIC seek
// interface.
#pragma once

#include <platform/mmio.h>
#include <platform/types.h>
#include <platform/user.h>

#include <cstddef>
#include <cstdint>

struct BITMAPINFO;

#if defined(ANIMLIB_BUILD)
#define ANIMLIB_API extern "C" __attribute__((visibility("default")))
#else
#define ANIMLIB_API extern "C"
#endif

// ---- Film options: given to FLM_INITWINDOW and by FM_SETOPTIONS.
inline constexpr DWORD FO_FITWINDOW = 0x0001;  // adapt the window to the film's size on loading
inline constexpr DWORD FO_STRETCH = 0x0002;    // stretch the film to the client area
inline constexpr DWORD FO_ZOOM2 = 0x0004;      // show the film at twice its size
inline constexpr DWORD FO_LOOP = 0x0008;       // start again at the end instead of stopping
inline constexpr DWORD FO_MUSIC = 0x0010;      // play FLM songs (0x0020 has the same effect)
inline constexpr DWORD FO_SAMPLES = 0x0040;    // play FLM samples
inline constexpr DWORD FO_ASPECT = 0x0080;     // keep the aspect ratio when stretching
inline constexpr DWORD FO_MAXIMIZE = 0x0100;   // create the main play window maximised
inline constexpr DWORD FO_NOCAPTION = 0x0200;  // create the main play window as a pop-up

// ---- Play window messages (both window classes take them).
inline constexpr UINT FM_OPEN = WM_USER + 70;        // wParam 0 file, else memory; lParam TFilmSource*
inline constexpr UINT FM_SETOPTIONS = WM_USER + 71;  // lParam the FO_* bits
inline constexpr UINT FM_GETINFO = WM_USER + 72;     // lParam TFilmInfo*; 1, or 0 without a film
inline constexpr UINT FM_PLAY = WM_USER + 73;
inline constexpr UINT FM_STOP = WM_USER + 74;        // keeps the position and the time played
inline constexpr UINT FM_SEEK = WM_USER + 75;        // lParam the frame; 0 rewinds
inline constexpr UINT FM_ISPLAYING = WM_USER + 76;
inline constexpr UINT FM_GETFRAME = WM_USER + 77;    // frames shown (FLM: 0 running, -1 ended)
inline constexpr UINT FM_GETTIME = WM_USER + 78;     // lParam LONG*: milliseconds played
inline constexpr UINT FN_DONE = WM_USER + 79;        // to the notify window: the film has ended
inline constexpr UINT FM_TICK = WM_USER + 80;        // one timer tick

// What FM_OPEN's lParam points to. Source is the file name (DOS path, or a host path from "/"),
// or the film's first byte when FM_OPEN's wParam is not 0. Size bounds a film in memory: no read
// goes past it (a film in memory of Size 0 has nothing to read).
struct TFilmSource {
  const void* Source = nullptr;
  LONG Offset = 0;  // where the film starts inside its file; not used for films in memory
  DWORD Size = 0;   // bytes of a film in memory
};

// What FM_GETINFO fills: packed, at the offsets callers have always read.
#pragma pack(push, 1)
struct TFilmInfo {
  char Title[256];       // the window text (a film from a file: its lower-cased name)
  BYTE Unused[256];      // not written
  BYTE Kind;             // 1 FLI or FLC, 2 FLM
  DWORD FileSize;        // bytes of the film's file as opened; not set for films in memory
  WORD Width;            // of the frame buffer: the film's width rounded up to a multiple of 4
  WORD Height;
  BYTE BitsPerPixel;     // 8
  LONG Frames;           // -1 for FLM films
  DWORD Length;          // milliseconds: frame period x frames; 0 when the frames are unknown
};
#pragma pack(pop)
static_assert(sizeof(TFilmInfo) == 530);
static_assert(offsetof(TFilmInfo, Kind) == 512 && offsetof(TFilmInfo, FileSize) == 513 &&
              offsetof(TFilmInfo, Width) == 517 && offsetof(TFilmInfo, Frames) == 522 &&
              offsetof(TFilmInfo, Length) == 526);

// A play window. With a non-null instance and parent: a child "Orv_PlayWindow" of style
// `style` | WS_VISIBLE. Otherwise a top-level "Orv_MainPlayWindow" (WS_POPUP with FO_NOCAPTION,
// else `style`; WS_MAXIMIZE with FO_MAXIMIZE; always visible) around a play window it centres,
// stretches or fits. Positions and sizes of -32768 are the platform's default. Null on failure.
// The caller ends the window with DestroyWindow; FN_DONE goes to `notify`.
ANIMLIB_API HWND FLM_INITWINDOW(HINSTANCE instance, HWND parent, HWND notify, std::int16_t x, std::int16_t y,
                                std::int16_t width, std::int16_t height, DWORD style, LONG options);
// Copies "*.FLM|*.FLI|*.FLC" into `buffer` (at least 18 bytes) and returns 3, the patterns' count.
ANIMLIB_API WORD FLM_GETFILEFORMATS(LPSTR buffer);

// The caller's record of a FLIC opened with FLM_OPENFLIC. The library owns the file, the pixel
// block and the BITMAPINFO it hangs on the record until FLM_CLOSEFLIC.
//
// The fields keep their order and widths; handles and pointers are native and naturally
// aligned (packing them would make every reference to them misaligned).
struct TFlicRecord {
  // Copy of the FLIC file header; bytes 80..83 always hold the first frame's file offset.
  BYTE Header[128];
  WORD Stride;            // bytes per pixel row
  HMMIO File;             // open file; null = closed
  LONG Frame;             // frame now in the bitmap (0 = first); -1 = none decoded yet
  BYTE PaletteChanged;    // 1 when the last seek decoded a palette chunk
  HGLOBAL Pixels;         // movable block of bottom-up rows, stride * height bytes
  BITMAPINFO* Info;       // header and 256 RGBQUAD colours, in a movable block of its own
};

// Opens a FLIC file and decodes frame 0. 1 on success, 0 on failure (after a message box); frames
// larger than animlib/flic_limits.h allows fail as memory that cannot be had.
ANIMLIB_API BYTE FLM_OPENFLIC(LPCSTR file_name, TFlicRecord* record);
// Makes the bitmap show frame `frame` (0-based). 1 on success; a failure closes the record.
ANIMLIB_API BYTE FLM_SEEKFLIC(TFlicRecord* record, LONG frame);
// Closes the file and frees the bitmap; a closed record is left alone.
ANIMLIB_API void FLM_CLOSEFLIC(TFlicRecord* record);
// Library exit procedure; the open records are their callers' to close.
ANIMLIB_API int WEP(int exit_type);
