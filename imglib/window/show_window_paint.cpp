// Painting a picture window: the options decide the drawing call (see picture_layout.h).
#include <platform/global_memory.h>
#include <platform/user.h>

#include "window/picture_layout.h"
#include "window/show_window.h"

namespace orv::imglib {

namespace {

// The picture's tile at (0, 0) is drawn; copies of it follow along the first row, then row by
// row, until the client area is covered.
void tile(HDC dc, int client_w, int client_h, int w, int h) {
  for (int x = w; x < client_w; x += w) BitBlt(dc, x, 0, w, h, dc, 0, 0, SRCCOPY);
  for (int y = h; y < client_h; y += h) {
    for (int x = 0; x < client_w; x += w) BitBlt(dc, x, y, w, h, dc, 0, 0, SRCCOPY);
  }
}

}  // namespace

void paint_picture(const TShowWindow& self, HDC dc) {
  if (self.pixel_block == nullptr || self.header == nullptr || self.width == 0 || self.height == 0) return;
  const void* bits = GlobalLock(self.pixel_block);
  if (bits == nullptr) return;
  RECT client{};
  GetClientRect(self.window, &client);
  const int w = self.width;
  const int h = self.height;
  const UINT colours = self.header->bmiHeader.biBitCount == 8 ? DIB_PAL_COLORS : DIB_RGB_COLORS;
  const Placement p = place_picture(self.options, IsIconic(self.window) != FALSE, client.right, client.bottom, w, h);
  switch (p.drawing) {
    case Drawing::stretch:
    case Drawing::zoom:
      StretchDIBits(dc, p.x, p.y, p.width, p.height, 0, 0, w, h, bits, self.header, colours, SRCCOPY);
      break;
    case Drawing::tile:
      SetDIBitsToDevice(dc, 0, 0, w, h, 0, 0, 0, static_cast<UINT>(h), bits, self.header, colours);
      tile(dc, client.right, client.bottom, w, h);
      break;
    case Drawing::plain:
      SetDIBitsToDevice(dc, p.x, p.y, w, h, 0, 0, 0, static_cast<UINT>(h), bits, self.header, colours);
      break;
  }
  GlobalUnlock(self.pixel_block);
}

}  // namespace orv::imglib
