// TShowWindow: the object behind one picture window, and what the window does with it (load a
// picture, realise its palette, paint, go away).
#pragma once

#include <platform/gdi.h>
#include <platform/logical_palette.h>
#include <platform/types.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace orv::imglib {

using gdi::LogicalPalette;

// Fields in the order the window has always kept them.
struct TShowWindow {
  HWND parent = nullptr;
  HWND window = nullptr;
  HWND notify = nullptr;  // kept for the creator; the window sends it nothing
  DWORD options = 0;      // PO_* bits
  HGLOBAL pixel_block = nullptr;  // null: no picture
  LPBITMAPINFO header = nullptr;
  WORD width = 0;   // low word of biWidth
  WORD height = 0;  // low word of biHeight
  HPALETTE palette = nullptr;
  std::unique_ptr<LogicalPalette> palette_entries;
};

// Makes the window's palette; false when it cannot be had.
bool create_palette(TShowWindow& self);
// PM_LOADPICTURE: 1 when the picture was loaded, 0 when it was not (the reader has said why).
LRESULT load_picture(TShowWindow& self, LPCSTR file_name);
// PM_SETOPTIONS.
void set_options(TShowWindow& self, DWORD options);
// Selects and realises the palette of a loaded 8-bit picture, then repaints without erasing.
void realize_palette(TShowWindow& self);
// Draws the picture (if any) into a context of the window's client area.
void paint_picture(const TShowWindow& self, HDC dc);
// Releases the picture and the palette. The object itself goes with the window collection.
void release_window_resources(TShowWindow& self);

}  // namespace orv::imglib
