// Painting a picture that changes a little between paints, such as the frames of a film: what
// SetDIBitsToDevice does for a rectangle of an 8-bit DIB placed at the context's origin, but
// drawing only the rows and columns whose colour indices changed since the last paint. Anything
// that may have changed the pixels shown meanwhile (any other drawing on the surface, a move of
// the context, other colours or another picture) makes it draw the whole rectangle.
#pragma once

#include <platform/gdi.h>

#include <memory>

namespace orv::gdi {

class FramePainter {
 public:
  FramePainter();
  ~FramePainter();
  FramePainter(const FramePainter&) = delete;
  FramePainter& operator=(const FramePainter&) = delete;

  // Shows `area` (context coordinates) of the picture `info`/`bits` whose top-left corner is the
  // context's (0, 0).
  void paint(HDC dc, const RECT& area, const BITMAPINFO* info, const void* bits, UINT color_use);

 private:
  struct Memory;
  std::unique_ptr<Memory> memory_;
};

}  // namespace orv::gdi
