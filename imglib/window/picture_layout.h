// Where a picture window draws its picture: the drawing call and the destination rectangle that
// the PO_* options give for a client area and a picture size.
#pragma once

#include <base/aspect_fit.h>
#include <imglib/imglib.h>
#include <platform/types.h>

#include <cstdint>

namespace orv::imglib {

enum class Drawing {
  stretch,  // StretchDIBits of the whole picture into the rectangle
  tile,     // SetDIBitsToDevice at (0, 0), then copies of that tile over the client area
  zoom,     // StretchDIBits to twice the picture's size
  plain,    // SetDIBitsToDevice at the picture's own size
};

struct Placement {
  Drawing drawing = Drawing::plain;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The largest rectangle of the picture's aspect ratio that fits the client area, kept at (0, 0).
constexpr Placement aspect_fit(std::int32_t client_w, std::int32_t client_h, std::int32_t w, std::int32_t h) {
  const base::FitSize fit = base::aspect_fit(client_w, client_h, w, h);
  return {Drawing::stretch, 0, 0, fit.width, fit.height};
}

// The centring offset of a picture `extent` wide in a client area `client` wide, in the 16-bit
// signed arithmetic of the old window: negative when the picture is the larger.
constexpr int centred(int client, int extent) {
  const auto difference = static_cast<std::int16_t>(client - extent);
  return difference / 2;
}

// `w` and `h` are not 0.
constexpr Placement place_picture(DWORD options, bool iconic, int client_w, int client_h, int w, int h) {
  if ((options & PO_STRETCH) != 0 || iconic) {
    if ((options & PO_ASPECT) != 0) return aspect_fit(client_w, client_h, w, h);
    return {Drawing::stretch, 0, 0, client_w, client_h};
  }
  if ((options & PO_TILE) != 0) return {Drawing::tile, 0, 0, w, h};
  if ((options & PO_ZOOM2) != 0) {
    return {Drawing::zoom, centred(client_w, 2 * w), centred(client_h, 2 * h), 2 * w, 2 * h};
  }
  return {Drawing::plain, centred(client_w, w), centred(client_h, h), w, h};
}

}  // namespace orv::imglib
