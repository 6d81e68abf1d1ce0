// Rectangles, lines, ellipses, the focus rectangle and single pixels.
#include <algorithm>
#include <cmath>

#include "gdi/gdi_internal.h"

namespace orv::gdi {
namespace {

// The ternary operation that applies binary pen operation `rop2` with the brush as the pen.
std::uint8_t rop3_of_rop2(int rop2) {
  // The binary table is spread over the eight ternary indices, ignoring the source bit. R2_XORPEN
  // is 7, so the table is 6: pen and destination differ at indices 1, 3, 4 and 6, which gives
  // 0x5A, the pattern XOR case of rop_span.
  const int table = (rop2 - 1) & 0x0F;
  std::uint8_t r = 0;
  for (int i = 0; i < 8; ++i) {
    const int p = (i >> 2) & 1;
    const int d = i & 1;
    if ((table >> ((p << 1) | d)) & 1) r = static_cast<std::uint8_t>(r | (1 << i));
  }
  return r;
}

void fill_with_brush(DcObject& d, const Rect& r) {
  if (r.empty()) return;
  if (auto brush = brush_pixel(d, d.state.brush)) pattern_rect(d, r, *brush, rop3_of_rop2(d.state.rop2));
}

// On/off run lengths of the styled pens (one pixel wide only, as the old pens were).
struct Dashes {
  // Runs at even positions are drawn, those at odd positions are gaps. A null pointer means an
  // unbroken line.
  const int* runs;
  int count;
};

Dashes dashes_of(int style) {
  static constexpr int dash[] = {18, 6};
  static constexpr int dot[] = {3, 3};
  static constexpr int dashdot[] = {9, 6, 3, 6};
  static constexpr int dashdotdot[] = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return {dash, 2};
    case PS_DOT: return {dot, 2};
    case PS_DASHDOT: return {dashdot, 4};
    case PS_DASHDOTDOT: return {dashdotdot, 6};
    default: return {nullptr, 0};
  }
}

struct PenSpec {
  int style = PS_NULL;
  int width = 1;
  COLORREF color = 0;
};

// Draws with one pen and carries the dash position from point to point, so lines drawn by the same
// painter continue the pattern round corners. It refers to the context without owning it and must
// be used while the GDI lock is held.
struct PenPainter {
  DcObject& dc;
  std::optional<PenSpec> pen;
  std::uint32_t color = 0;
  std::uint32_t gap_color = 0;
  Dashes dashes{nullptr, 0};
  int run = 0;
  int in_run = 0;
  bool opaque_gaps = false;

  PenPainter(DcObject& d, std::optional<PenSpec> p) : dc(d), pen(p) {
    // Without a pen the colours keep their defaults. Callers test visible() before drawing,
    // because point() reads the pen unconditionally.
    if (!pen) return;
    color = resolve_color(dc, pen->color);
    gap_color = resolve_color(dc, dc.state.bk_color);
    opaque_gaps = dc.state.bk_mode == OPAQUE;
    if (pen->width <= 1) dashes = dashes_of(pen->style);
  }

  bool visible() const { return pen && pen->style != PS_NULL; }

  void point(int x, int y) {
    bool on = true;
    if (dashes.runs) {
      on = run % 2 == 0;
      // The position in the pattern advances for gaps and clipped points too, so clipping does not
      // shift the dashes. PS_DASH draws 18 points, then skips 6.
      if (++in_run >= dashes.runs[run]) {
        in_run = 0;
        run = (run + 1) % dashes.count;
      }
    }
    if (!on && !opaque_gaps) return;
    const std::uint32_t c = on ? color : gap_color;
    const int w = pen->width;
    if (w <= 1) {
      plot(dc, x, y, c, dc.state.rop2);
      return;
    }
    // The square around the point runs from -1 to 1 for width 3 and from -2 to 1 for width 4, so
    // an even width leans to the left and top.
    for (int dy = -w / 2; dy < w - w / 2; ++dy) {
      for (int dx = -w / 2; dx < w - w / 2; ++dx) plot(dc, x + dx, y + dy, c, dc.state.rop2);
    }
  }

  // Bresenham from (x0, y0) up to, not including, (x1, y1).
  void line(int x0, int y0, int x1, int y1) {
    // `dy` is kept negative, and both tests below use the same `e2`, so one pass can step
    // diagonally. From (0,0) to (3,1) the points are (0,0), (1,0) and (2,1). Equal ends draw
    // nothing.
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
      point(x0, y0);
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
};

std::optional<PenSpec> selected_pen(const DcObject& d) {
  const Object* o = find_held(d.state.pen);
  // The kind must be checked before the cast, as the slot is read as a general object. Without a
  // pen the painter is invisible.
  if (!o || o->kind != Kind::pen) return std::nullopt;
  const auto* p = static_cast<const PenObject*>(o);
  return PenSpec{p->style, p->width, p->color};
}

// Inverts one pixel in context coordinates, clipped.
void invert_pixel(DcObject& d, Surface& s, int x, int y) {
  const int dx = x + d.origin.x;
  const int dy = y + d.origin.y;
  if (d.effective_clip.contains(dx, dy)) s.row(dy)[dx] ^= 0x00FFFFFFu;
}

}  // namespace
}  // namespace orv::gdi

using namespace orv::gdi;

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d || !rect) return 0;
  auto pattern = brush_pixel(*d, brush);
  // brush_pixel gives nothing both for a null-style brush and for a bad handle. The first counts
  // as success with nothing drawn, the second as failure.
  if (!pattern) return find_brush(brush) ? 1 : 0;
  pattern_rect(*d, Rect::from(*rect), *pattern, rop_index(PATCOPY));
  return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d || !rect) return 0;
  auto pattern = brush_pixel(*d, brush);
  if (!pattern) return find_brush(brush) ? 1 : 0;
  const Rect r = Rect::from(*rect);
  if (r.empty()) return 1;
  const std::uint8_t copy = rop_index(PATCOPY);
  // The top and bottom rows include the corners and the sides lie between them. In a rectangle one
  // pixel high both rows are the same, which a plain copy tolerates.
  pattern_rect(*d, {r.left, r.top, r.right, r.top + 1}, *pattern, copy);
  pattern_rect(*d, {r.left, r.bottom - 1, r.right, r.bottom}, *pattern, copy);
  pattern_rect(*d, {r.left, r.top + 1, r.left + 1, r.bottom - 1}, *pattern, copy);
  pattern_rect(*d, {r.right - 1, r.top + 1, r.right, r.bottom - 1}, *pattern, copy);
  return 1;
}

void InvertRect(HDC dc, const RECT* rect) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d || !rect) return;
  // DSTINVERT ignores the pattern, so the 0 is only a filler.
  pattern_rect(*d, Rect::from(*rect), 0, rop_index(DSTINVERT));
}

void DrawFocusRect(HDC dc, const RECT* rect) {
  // Filled inside the inner scope, whose end releases this function's lock before
  // notify_focus_rect is called.
  Rect on_screen;
  {
    Lock lock(gdi_mutex());
    DcObject* d = find_dc(dc);
    if (!d || !rect) return;
    Surface* s = target_surface(*d);
    const Rect r = Rect::from(*rect);
    if (!s || r.empty()) return;
    // Every pixel of the outline once, the ones on even squares of the screen's checkerboard
    // inverted, so that a second call restores what the first changed.
    auto dotted = [&](int x, int y) {
      // The parity is taken in device coordinates, so the dots do not depend on where the
      // rectangle starts. With origin (1,0), pixel (2,3) sums to 6 and is inverted.
      if (((x + d->origin.x + y + d->origin.y) & 1) == 0) invert_pixel(*d, *s, x, y);
    };
    for (int x = r.left; x < r.right; ++x) {
      dotted(x, r.top);
      // In a rectangle one pixel high this would be the same pixel again, and a second inversion
      // would undo the first. The column loop below has the same test and skips the corners
      // already done.
      if (r.bottom - 1 != r.top) dotted(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
      dotted(r.left, y);
      if (r.right - 1 != r.left) dotted(r.right - 1, y);
    }
    // Only focus rectangles drawn on the screen surface are reported; those in memory bitmaps end
    // here.
    if (s != &screen()) return;
    on_screen = r.offset(d->origin.x, d->origin.y);
  }
  notify_focus_rect(dc, on_screen);
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d) return FALSE;
  const Rect r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  PenPainter painter(*d, selected_pen(*d));
  if (!painter.visible()) {
    // Without an outline the fill stops one pixel short on the right and bottom.
    fill_with_brush(*d, {r.left, r.top, r.right - 1, r.bottom - 1});
    return TRUE;
  }
  const int w = std::max(1, painter.pen->width);
  // The fill keeps clear of the outline, so a pen operation that reads the destination does not
  // see brush pixels under it. If the outline takes up the whole rectangle, this one is empty and
  // nothing is filled.
  fill_with_brush(*d, {r.left + w, r.top + w, r.right - w, r.bottom - w});
  // The outline lies inside the rectangle, `w` pixels thick.
  PenSpec thin = *painter.pen;
  // A wide pen would stamp squares centred on the edge and spill outside, so the thickness comes
  // from nested rings of single pixels instead.
  thin.width = 1;
  PenPainter edge(*d, thin);
  // Stops as soon as a ring would be empty, however wide the pen. For {0,0,10,10} and width 2 the
  // rings start at 0 and 1, around a fill of {2,2,8,8}.
  for (int i = 0; i < w && r.left + i < r.right - i && r.top + i < r.bottom - i; ++i) {
    const int l = r.left + i, t = r.top + i, rr = r.right - 1 - i, b = r.bottom - 1 - i;
    // Each side leaves out its end, where the next side begins, so a ring at least two pixels wide
    // and high paints each pixel once, which matters for XOR pens.
    edge.line(l, t, rr, t);
    edge.line(rr, t, rr, b);
    edge.line(rr, b, l, b);
    edge.line(l, b, l, t);
    // In a ring of a single pixel all four lines have zero length, so this point is what draws it.
    if (l == rr || t == b) edge.point(rr, b);
  }
  return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d) return FALSE;
  const Rect r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  if (r.width() < 1 || r.height() < 1) return TRUE;
  // Row spans of the ellipse inscribed in the pixels of the rectangle.
  const double cx = (r.left + r.right - 1) / 2.0;
  // The centre lies midway between the first and last pixel, and each radius is half the full
  // size. A 6 by 6 ellipse at the origin has centre 2.5 and radius 3; its row 0 spans pixels 1 to
  // 4 and its row 1 spans 0 to 5.
  const double cy = (r.top + r.bottom - 1) / 2.0;
  const double rx = (r.width() - 1) / 2.0 + 0.5;
  const double ry = (r.height() - 1) / 2.0 + 0.5;
  std::vector<std::pair<int, int>> spans(static_cast<std::size_t>(r.height()));
  for (int y = r.top; y < r.bottom; ++y) {
    const double v = (y - cy) / ry;
    const double half = rx * std::sqrt(std::max(0.0, 1.0 - v * v));
    spans[static_cast<std::size_t>(y - r.top)] = {static_cast<int>(std::lround(cx - half + 0.25)),
                                                  static_cast<int>(std::lround(cx + half - 0.25))};
  }
  // Tests against the rounded spans, not the formula, so the outline fits the filled pixels
  // exactly. Rows beyond the rectangle count as outside, which makes the whole top and bottom rows
  // edge.
  auto inside = [&](int x, int y) {
    if (y < r.top || y >= r.bottom) return false;
    const auto& s = spans[static_cast<std::size_t>(y - r.top)];
    return x >= s.first && x <= s.second;
  };
  PenPainter painter(*d, selected_pen(*d));
  const bool outline = painter.visible();
  auto brush = brush_pixel(*d, d->state.brush);
  for (int y = r.top; y < r.bottom; ++y) {
    const auto& s = spans[static_cast<std::size_t>(y - r.top)];
    for (int x = s.first; x <= s.second; ++x) {
      // An edge pixel has at least one of its four neighbours outside. The outline is therefore
      // one pixel thick and unbroken whatever the pen's width or style.
      const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      if (edge && outline) {
        plot(*d, x, y, painter.color, d->state.rop2);
      } else if (brush) {
        plot(*d, x, y, *brush, d->state.rop2);
      }
    }
  }
  return TRUE;
}

// The old position comes back packed into two 16-bit halves, so larger coordinates lose their
// upper bits. Failure returns 0, which is also what a previous position of (0,0) gives.
DWORD MoveTo(HDC dc, int x, int y) {
  POINT previous;
  if (!MoveToEx(dc, x, y, &previous)) return 0;
  return MAKELONG(static_cast<WORD>(previous.x), static_cast<WORD>(previous.y));
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d) return FALSE;
  if (previous) *previous = d->state.position;
  d->state.position = POINT{x, y};
  return TRUE;
}

DWORD GetCurrentPosition(HDC dc) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d) return 0;
  return MAKELONG(static_cast<WORD>(d->state.position.x), static_cast<WORD>(d->state.position.y));
}

BOOL LineTo(HDC dc, int x, int y) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d) return FALSE;
  PenPainter painter(*d, selected_pen(*d));
  // The end point is left out, so a following LineTo starts on it without painting it twice. The
  // dash pattern starts afresh with each call.
  if (painter.visible()) painter.line(d->state.position.x, d->state.position.y, x, y);
  // The position moves even when the pen is invisible.
  d->state.position = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d) return FALSE;
  // One painter serves all segments, so dashes run on across the joints. The very last point is
  // not drawn, and the current position is neither used nor changed.
  PenPainter painter(*d, selected_pen(*d));
  if (!painter.visible()) return TRUE;
  for (int i = 1; i < count; ++i) painter.line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  return TRUE;
}

// Writes the pixel directly, without the pen operation. The returned colour is the one stored,
// which may differ from the one asked for; a clipped pixel gives CLR_INVALID.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d) return CLR_INVALID;
  Surface* s = target_surface(*d);
  const int dx = x + d->origin.x;
  const int dy = y + d->origin.y;
  if (!s || !d->effective_clip.contains(dx, dy)) return CLR_INVALID;
  const std::uint32_t pixel = resolve_color(*d, color);
  s->row(dy)[dx] = pixel;
  return colorref_of(pixel);
}

COLORREF GetPixel(HDC dc, int x, int y) {
  Lock lock(gdi_mutex());
  DcObject* d = find_dc(dc);
  if (!d) return CLR_INVALID;
  const Surface* s = target_surface(*d);
  const int dx = x + d->origin.x;
  const int dy = y + d->origin.y;
  // The clip limits reading as well: a pixel outside it gives CLR_INVALID even if the surface
  // holds it.
  if (!s || !d->effective_clip.contains(dx, dy)) return CLR_INVALID;
  return colorref_of(s->row(dy)[dx]);
}
