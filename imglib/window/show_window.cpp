// Loading a picture into a window, its palette, and what a window gives back when it goes.
#include "window/show_window.h"

#include <imglib/imglib.h>
#include <platform/fit_client.h>
#include <platform/user.h>

#include <cstddef>
#include <cstring>

namespace orv::imglib {

namespace {

bool has_palette_picture(const TShowWindow& self) {
  return self.pixel_block != nullptr && self.header != nullptr && self.header->bmiHeader.biBitCount == 8;
}

// The picture's colours become the window's palette, and its colour table the palette indexes
// 0..255, so that it is drawn through the realised palette (DIB_PAL_COLORS).
void take_over_colours(TShowWindow& self) {
  for (unsigned i = 0; i < LogicalPalette::kEntries; ++i) {
    const RGBQUAD& c = self.header->bmiColors[i];
    self.palette_entries->set(i, c.rgbRed, c.rgbGreen, c.rgbBlue);
  }
  SetPaletteEntries(self.palette, 0, LogicalPalette::kEntries, self.palette_entries->entries());
  realize_palette(self);
  auto* table = reinterpret_cast<std::uint8_t*>(self.header->bmiColors);
  for (unsigned i = 0; i < LogicalPalette::kEntries; ++i) {
    table[2 * i] = static_cast<std::uint8_t>(i & 0xFF);
    table[2 * i + 1] = static_cast<std::uint8_t>(i >> 8);
  }
}

// The window's frame stays as it is around a client area of the picture's size (twice that when
// zoomed), at the same corner.
void fit_window(const TShowWindow& self) {
  const int factor = (self.options & PO_ZOOM2) != 0 ? 2 : 1;
  orv::fit_client_area(self.window, self.width * factor, self.height * factor, FALSE);
}

}  // namespace

bool create_palette(TShowWindow& self) {
  self.palette_entries = std::make_unique<LogicalPalette>();
  self.palette = CreatePalette(self.palette_entries->get());
  return self.palette != nullptr;
}

void realize_palette(TShowWindow& self) {
  if (!has_palette_picture(self)) return;
  HDC dc = GetDC(self.window);
  SelectPalette(dc, self.palette, FALSE);
  RealizePalette(dc);
  ReleaseDC(self.window, dc);
  InvalidateRect(self.window, nullptr, FALSE);
}

LRESULT load_picture(TShowWindow& self, LPCSTR file_name) {
  if (self.pixel_block != nullptr) PIC_DELETEBITMAP(&self.pixel_block, &self.header);
  // No paint may reach the freed blocks while the reader works (its message box runs a loop).
  self.pixel_block = nullptr;
  self.header = nullptr;
  if (!PIC_READPICTURE(file_name, &self.pixel_block, &self.header)) {
    // The reader has shown its message; the window stays, empty.
    self.pixel_block = nullptr;
    self.header = nullptr;
    SetWindowText(self.window, "");
    InvalidateRect(self.window, nullptr, TRUE);
    return 0;
  }
  self.width = LOWORD(static_cast<DWORD>(self.header->bmiHeader.biWidth));
  self.height = LOWORD(static_cast<DWORD>(self.header->bmiHeader.biHeight));
  if (self.header->bmiHeader.biBitCount == 8) take_over_colours(self);
  if ((self.options & PO_FITWINDOW) != 0) fit_window(self);
  InvalidateRect(self.window, nullptr, TRUE);
  SetWindowText(self.window, file_name);
  return 1;
}

void set_options(TShowWindow& self, DWORD options) {
  self.options = options;
  if (self.pixel_block != nullptr) InvalidateRect(self.window, nullptr, TRUE);
}

void release_window_resources(TShowWindow& self) {
  if (self.pixel_block != nullptr) PIC_DELETEBITMAP(&self.pixel_block, &self.header);
  self.pixel_block = nullptr;
  self.header = nullptr;
  if (self.palette != nullptr) DeleteObject(self.palette);
  self.palette = nullptr;
  self.palette_entries.reset();
}

}  // namespace orv::imglib
