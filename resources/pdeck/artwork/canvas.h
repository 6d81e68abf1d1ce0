// The generator's drawing surface: a memory device context with a bitmap of its own, drawn on
// through the GDI (brushes, pens, text) and, for the textures and shading, pixel by pixel.
#pragma once

#include <platform/gdi.h>
#include <platform/gdi_surface.h>

#include <cstdint>
#include <string_view>

namespace orv::pdeck::artwork {

struct Box {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int right() const { return x + width; }
  int bottom() const { return y + height; }
  Box inset(int d) const { return {x + d, y + d, width - 2 * d, height - 2 * d}; }
  Box moved(int dx, int dy) const { return {x + dx, y + dy, width, height}; }
};

// Colours are plain RGB COLORREFs.
COLORREF mix(COLORREF a, COLORREF b, double t);  // t 0: a, 1: b
COLORREF shade(COLORREF c, double factor);        // factor < 1 darker, > 1 lighter

class Font {
 public:
  Font(const char* face, int pixel_height, int weight = FW_NORMAL, bool italic = false);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  HFONT handle() const { return font_; }

 private:
  HFONT font_ = nullptr;
};

class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  HDC dc() const { return dc_; }
  orv::gdi::Surface& surface() const;

  void fill(const Box& b, COLORREF c);
  void frame(const Box& b, COLORREF c);
  void line(int x0, int y0, int x1, int y1, COLORREF c);  // both ends included
  void ellipse(const Box& b, COLORREF fill, COLORREF edge);
  void pixel(int x, int y, COLORREF c);
  COLORREF at(int x, int y) const;
  // Blends `c` over the pixel with coverage `alpha` (0..1); outside the canvas nothing happens.
  void blend(int x, int y, COLORREF c, double alpha);
  // A filled triangle, sampled 4 x 4 per pixel so its edges are smooth.
  void triangle(double x0, double y0, double x1, double y1, double x2, double y2, COLORREF c);
  // Text in `b` with DrawText's format; returns its width.
  int text(const Box& b, std::string_view s, const Font& f, COLORREF c, UINT format);
  int text_width(std::string_view s, const Font& f) const;
  // A one-pixel bevel: light top and left lines, dark bottom and right lines (swapped when sunk).
  void bevel(const Box& b, COLORREF light, COLORREF dark);
  // Copies `source` whole to (x, y).
  void draw(const Canvas& source, int x, int y);

 private:
  int width_ = 0;
  int height_ = 0;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

// A deterministic noise source (one sequence per seed, the same on every machine).
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  // Uniform in [-1, 1).
  double next();

 private:
  std::uint32_t state_;
};

}  // namespace orv::pdeck::artwork
