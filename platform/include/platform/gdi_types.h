// Device-independent bitmap records under their old names, field widths and order.
//
// A picture in memory is a BITMAPINFO (header plus a full table of 256 colour entries, 1,064
// bytes) and a separate block of pixel rows, bottom row first, each row padded to 4 bytes.
// These records are never laid over file bytes: readers and writers go field by field.
// Palettes and drawing calls are declared in <platform/gdi.h>.
#pragma once

#include <platform/types.h>

// biCompression values.
inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;

// Colour use of the DIB drawing calls: the colour table holds RGBQUADs, or WORD palette indexes.
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr UINT DIB_PAL_COLORS = 1;

struct BITMAPINFOHEADER {
  DWORD biSize = 0;
  LONG biWidth = 0;
  LONG biHeight = 0;  // positive: rows are stored bottom-up
  WORD biPlanes = 0;
  WORD biBitCount = 0;
  DWORD biCompression = 0;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  BYTE rgbBlue = 0;
  BYTE rgbGreen = 0;
  BYTE rgbRed = 0;
  BYTE rgbReserved = 0;
};
static_assert(sizeof(RGBQUAD) == 4);

// The suite always carries the full 256-entry table, so the array has its real length (indexing
// past a one-entry array would be undefined behaviour). With DIB_PAL_COLORS the first 512 bytes
// of the table hold 16-bit palette indexes instead.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[256];
};
static_assert(sizeof(BITMAPINFO) == 1064);

struct PALETTEENTRY {
  BYTE peRed = 0;
  BYTE peGreen = 0;
  BYTE peBlue = 0;
  BYTE peFlags = 0;
};
static_assert(sizeof(PALETTEENTRY) == 4);

// Callers allocate a LOGPALETTE with as many entries as they need behind the one declared here;
// readers reach the entries through byte offsets, never by indexing past the declared array.
struct LOGPALETTE {
  WORD palVersion = 0;
  WORD palNumEntries = 0;
  PALETTEENTRY palPalEntry[1];
};

using LPBITMAPINFOHEADER = BITMAPINFOHEADER*;
using LPBITMAPINFO = BITMAPINFO*;
using LPRGBQUAD = RGBQUAD*;
