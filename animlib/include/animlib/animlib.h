// ANIMLIB, the animation library: FLIC decoding and the FLIC seek interface.
#pragma once

#include <platform/mmio.h>
#include <platform/types.h>

struct BITMAPINFO;

#if defined(ANIMLIB_BUILD)
#define ANIMLIB_API extern "C" __attribute__((visibility("default")))
#else
#define ANIMLIB_API extern "C"
#endif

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
