/*
 * Wraps a memory device context and its bitmap as a drawing surface, with colour arithmetic, fonts
 * and a repeatable noise source beside it. Plain shapes and text go through GDI calls, while
 * blend() writes the surface's pixels directly and triangle() builds its smooth edges on that.
 * Each GDI object made for a call is deselected before it is deleted, and the canvas treats its
 * own bitmap the same way.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace orv::pdeck::artwork {

namespace {

std::uint8_t clamp_channel(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

// A t of 0 gives a and 1 gives b: 100 towards 200 at 0.25 is 125. A t outside that range
// extrapolates, and each channel is then clamped to 0 to 255.
COLORREF mix(COLORREF a, COLORREF b, double t) {
  return RGB(clamp_channel(GetRValue(a) + (GetRValue(b) - GetRValue(a)) * t),
             clamp_channel(GetGValue(a) + (GetGValue(b) - GetGValue(a)) * t),
             clamp_channel(GetBValue(a) + (GetBValue(b) - GetBValue(a)) * t));
}

// Factors up to 1 darken towards black and those from 1 to 2 lighten towards white: a channel of
// 200 becomes 100 at 0.5 and 228 at 1.5.
COLORREF shade(COLORREF c, double factor) {
  if (factor <= 1.0) return mix(RGB(0, 0, 0), c, factor);
  return mix(c, RGB(255, 255, 255), factor - 1.0);
}

// A negative height asks GDI for the character height, without the internal leading.
Font::Font(const char* face, int pixel_height, int weight, bool italic)
    : font_(CreateFont(-pixel_height, 0, 0, 0, weight, italic ? 1 : 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face)) {}

Font::~Font() { DeleteObject(font_); }

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
  dc_ = CreateCompatibleDC(nullptr);
  bitmap_ = CreateCompatibleBitmap(dc_, width, height);
  previous_ = SelectObject(dc_, reinterpret_cast<HGDIOBJ>(bitmap_));
  SetBkMode(dc_, TRANSPARENT);
}

Canvas::~Canvas() {
  // The bitmap must leave the context before it is deleted, so the one selected at creation goes
  // back in first.
  SelectObject(dc_, previous_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

orv::gdi::Surface& Canvas::surface() const { return *orv::gdi::dc_surface(dc_); }

void Canvas::fill(const Box& b, COLORREF c) {
  const HBRUSH brush = CreateSolidBrush(c);
  const RECT r{b.x, b.y, b.right(), b.bottom()};
  FillRect(dc_, &r, brush);
  DeleteObject(brush);
}

void Canvas::frame(const Box& b, COLORREF c) {
  const HBRUSH brush = CreateSolidBrush(c);
  const RECT r{b.x, b.y, b.right(), b.bottom()};
  FrameRect(dc_, &r, brush);
  DeleteObject(brush);
}

void Canvas::line(int x0, int y0, int x1, int y1, COLORREF c) {
  const HPEN pen = CreatePen(PS_SOLID, 1, c);
  const HPEN old = SelectObject(dc_, pen);
  MoveToEx(dc_, x0, y0, nullptr);
  LineTo(dc_, x1, y1);
  SelectObject(dc_, old);
  DeleteObject(pen);
  // LineTo leaves out its end point, so it is set here.
  SetPixel(dc_, x1, y1, c);
}

void Canvas::ellipse(const Box& b, COLORREF fill, COLORREF edge) {
  const HPEN pen = CreatePen(PS_SOLID, 1, edge);
  const HBRUSH brush = CreateSolidBrush(fill);
  const HPEN old_pen = SelectObject(dc_, pen);
  const HBRUSH old_brush = SelectObject(dc_, brush);
  Ellipse(dc_, b.x, b.y, b.right(), b.bottom());
  SelectObject(dc_, old_pen);
  SelectObject(dc_, old_brush);
  DeleteObject(pen);
  DeleteObject(brush);
}

void Canvas::pixel(int x, int y, COLORREF c) { SetPixel(dc_, x, y, c); }

COLORREF Canvas::at(int x, int y) const { return orv::gdi::colorref_of(surface().at(x, y)); }

void Canvas::blend(int x, int y, COLORREF c, double alpha) {
  // The bounds test has to come first, because the row is written without GDI's clipping. It also
  // lets triangle() run over the canvas's edge.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0.0) return;
  surface().row(y)[x] = orv::gdi::xrgb_of(mix(at(x, y), c, std::min(alpha, 1.0)));
}

// Coverage is counted at 16 points per pixel: point 6 lies at column 2, row 1, thus at offset
// 0.625, 0.375. Ten points inside give an alpha of 0.625. Dividing by the signed area makes either
// order of corners work; a zero area draws nothing.
void Canvas::triangle(double x0, double y0, double x1, double y1, double x2, double y2, COLORREF c) {
  const auto edge = [](double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  const double area = edge(x0, y0, x1, y1, x2, y2);
  if (area == 0.0) return;
  const int left = static_cast<int>(std::floor(std::min({x0, x1, x2})));
  const int right = static_cast<int>(std::ceil(std::max({x0, x1, x2})));
  const int top = static_cast<int>(std::floor(std::min({y0, y1, y2})));
  const int bottom = static_cast<int>(std::ceil(std::max({y0, y1, y2})));
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      int inside = 0;
      for (int s = 0; s < 16; ++s) {
        const double px = x + (s % 4 + 0.5) / 4.0;
        const double py = y + (s / 4 + 0.5) / 4.0;
        const double a = edge(x0, y0, x1, y1, px, py) / area;
        const double b = edge(x1, y1, x2, y2, px, py) / area;
        const double d = edge(x2, y2, x0, y0, px, py) / area;
        if (a >= 0 && b >= 0 && d >= 0) ++inside;
      }
      blend(x, y, c, inside / 16.0);
    }
  }
}

// The copy supplies the terminating zero that DrawText needs with a length of -1. The result is
// the width of the whole string on one line, whatever the box cuts off or wraps.
int Canvas::text(const Box& b, std::string_view s, const Font& f, COLORREF c, UINT format) {
  const std::string copy(s);
  const HFONT old = SelectObject(dc_, f.handle());
  SetTextColor(dc_, c);
  RECT r{b.x, b.y, b.right(), b.bottom()};
  DrawText(dc_, copy.c_str(), -1, &r, format | DT_NOPREFIX);
  SIZE size{};
  GetTextExtentPoint(dc_, copy.c_str(), static_cast<int>(copy.size()), &size);
  SelectObject(dc_, old);
  return size.cx;
}

int Canvas::text_width(std::string_view s, const Font& f) const {
  const std::string copy(s);
  const HFONT old = SelectObject(dc_, f.handle());
  SIZE size{};
  GetTextExtentPoint(dc_, copy.c_str(), static_cast<int>(copy.size()), &size);
  SelectObject(dc_, old);
  return size.cx;
}

// The dark lines come last and so own the top right and bottom left corners.
void Canvas::bevel(const Box& b, COLORREF light, COLORREF dark) {
  line(b.x, b.y, b.right() - 1, b.y, light);
  line(b.x, b.y, b.x, b.bottom() - 1, light);
  line(b.x, b.bottom() - 1, b.right() - 1, b.bottom() - 1, dark);
  line(b.right() - 1, b.y, b.right() - 1, b.bottom() - 1, dark);
}

void Canvas::draw(const Canvas& source, int x, int y) {
  BitBlt(dc_, x, y, source.width(), source.height(), source.dc(), 0, 0, SRCCOPY);
}

double Noise::next() {
  // xorshift32: small, fast and fixed, so the textures never change between builds.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // Maps the state to the range from -1 to 1: 3221225472 gives 0.5. The state must not start at
  // zero, which the shifts would leave at zero.
  return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

}  // namespace orv::pdeck::artwork
