// Painting a picture that changes a little between paints, such as the frames of a film, stretched
// onto a rectangle: what StretchDIBits with SRCCOPY does for the top-left source_width x
// source_height pixels of a DIB, but redrawing only the destination pixels whose source indices
// changed since the last paint. Anything that may have changed the pixels shown meanwhile (any
// other drawing on the surface, a move of the context, other colours, another picture or another
// placement) makes it draw the whole rectangle; what it cannot do faster (other depths, sizes
// outside the picture) goes to StretchDIBits itself.
#pragma once

#include <platform/gdi.h>

#include <memory>

namespace orv::gdi {

class ScaledFramePainter {
 public:
  ScaledFramePainter();
  ~ScaledFramePainter();
  ScaledFramePainter(const ScaledFramePainter&) = delete;
  ScaledFramePainter& operator=(const ScaledFramePainter&) = delete;

  // Shows what StretchDIBits(dc, x, y, width, height, 0, 0, source_width, source_height, bits,
  // info, color_use, SRCCOPY) shows.
  void paint(HDC dc, int x, int y, int width, int height, int source_width, int source_height, const BITMAPINFO* info,
             const void* bits, UINT color_use);

 private:
  struct Memory;
  std::unique_ptr<Memory> memory_;
};

}  // namespace orv::gdi
