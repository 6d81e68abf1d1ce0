// The button faces: keys with printed symbols, each drawn released and pressed (one pixel
// lower, darker and without its shadow).
#include "pieces.h"
#include "style.h"

#include <string_view>

namespace orv::pdeck::artwork {

namespace {

struct Key {
  Canvas& c;
  Box top;       // the key's top surface
  int dy;        // 1 when pressed
  double light;  // 1 released, darker when pressed

  COLORREF ink(COLORREF base) const { return shade(base, light); }
  double cx() const { return top.x + top.width / 2.0; }
  double cy() const { return top.y + top.height / 2.0; }
};

// Draws the recess, the key body and its edges; returns the top surface to print on.
Key key_body(Canvas& c, bool pressed, COLORREF face) {
  const int w = c.width();
  const int h = c.height();
  const double light = pressed ? 0.82 : 1.0;
  c.fill({0, 0, w, h}, colour::kRecess);
  const int dy = pressed ? 1 : 0;
  // Released keys stand on a shadow two pixels deep at the bottom; pressed keys fill it.
  const Box body{1, 1 + dy, w - 2, h - 3};
  for (int y = body.y; y < body.bottom(); ++y) {
    const double t = static_cast<double>(y - body.y) / body.height;
    c.fill({body.x, y, body.width, 1}, shade(mix(shade(face, 1.18), shade(face, 0.82), t), light));
  }
  brushed(c, {body.x + 1, body.y + 1, body.width - 2, body.height - 2}, shade(face, light), 31u + w * 7u + h, 5.0);
  c.line(body.x, body.y, body.right() - 1, body.y, shade(shade(face, 1.55), light));
  c.line(body.x, body.y, body.x, body.bottom() - 1, shade(shade(face, 1.3), light));
  c.line(body.right() - 1, body.y + 1, body.right() - 1, body.bottom() - 1, shade(face, 0.55 * light));
  c.line(body.x + 1, body.bottom() - 1, body.right() - 1, body.bottom() - 1, shade(face, 0.45 * light));
  if (!pressed) c.line(body.x + 1, body.bottom(), body.right() - 1, body.bottom(), RGB(24, 24, 28));
  return Key{c, body.inset(1), dy, light};
}

void print(const Key& k, std::string_view text, int size, COLORREF ink);

void arrow_right(const Key& k, double x, double cy, double w, double h, COLORREF ink) {
  k.c.triangle(x, cy - h / 2, x + w, cy, x, cy + h / 2, ink);
}
void arrow_left(const Key& k, double x, double cy, double w, double h, COLORREF ink) {
  k.c.triangle(x + w, cy - h / 2, x, cy, x + w, cy + h / 2, ink);
}

// Prints `text` centred on the key top, at `size` or smaller until it fits.
void print(const Key& k, std::string_view text, int size, COLORREF ink) {
  for (; size > 6; --size) {
    const Font font(kLabelFace, size, FW_BOLD);
    if (k.c.text_width(text, font) <= k.top.width - 1) break;
  }
  const Font font(kLabelFace, size, FW_BOLD);
  k.c.text(k.top, text, font, k.ink(ink), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void transport_symbol(const Key& k, int id) {
  const COLORREF ink = k.ink(colour::kKeySymbol);
  const double cx = k.cx();
  const double cy = k.cy() + 0.5;
  switch (id) {
    case 203:  // previous track: a bar and two left arrows
      k.c.fill({static_cast<int>(cx) - 7, static_cast<int>(cy) - 3, 2, 7}, ink);
      arrow_left(k, cx - 5, cy, 6, 7, ink);
      arrow_left(k, cx + 0.5, cy, 6, 7, ink);
      break;
    case 206:  // next track
      arrow_right(k, cx - 6.5, cy, 6, 7, ink);
      arrow_right(k, cx - 1, cy, 6, 7, ink);
      k.c.fill({static_cast<int>(cx) + 5, static_cast<int>(cy) - 3, 2, 7}, ink);
      break;
    case 204:  // wind back
      arrow_left(k, cx - 6, cy, 6, 7, ink);
      arrow_left(k, cx, cy, 6, 7, ink);
      break;
    case 205:  // wind forward
      arrow_right(k, cx - 6, cy, 6, 7, ink);
      arrow_right(k, cx, cy, 6, 7, ink);
      break;
    case 201:  // stop
      k.c.fill({static_cast<int>(cx) - 3, static_cast<int>(cy) - 3, 7, 7}, ink);
      break;
    case 200:  // start: the one green symbol on the panel
      arrow_right(k, cx - 3.5, cy, 8, 9, k.ink(colour::kLit));
      break;
    case 212:  // pause
      k.c.fill({static_cast<int>(cx) - 4, static_cast<int>(cy) - 4, 3, 9}, ink);
      k.c.fill({static_cast<int>(cx) + 1, static_cast<int>(cy) - 4, 3, 9}, ink);
      break;
    case 202:  // eject
      k.c.triangle(cx - 5, cy + 1, cx, cy - 5, cx + 5, cy + 1, ink);
      k.c.fill({static_cast<int>(cx) - 5, static_cast<int>(cy) + 3, 11, 2}, ink);
      break;
    default:
      break;
  }
}

void logo_key(const Key& k) {
  const Font logo(kLogoFace, 13, FW_BOLD, true);
  const Font small(kLabelFace, 7, FW_BOLD);
  const Box t = k.top;
  k.c.text({t.x + 4, t.y - 1, t.width - 4, 14}, "ORVANE", logo, k.ink(colour::kSilver), DT_LEFT | DT_SINGLELINE);
  k.c.text({t.x + 4, t.y + 11, t.width - 4, 8}, "DIGITAL MEDIA DECK", small, k.ink(colour::kPrintDim),
           DT_LEFT | DT_SINGLELINE);
  // The maker's mark: a small lit square to the right of the name.
  k.c.fill({t.right() - 9, t.y + 3, 4, 4}, k.ink(colour::kLit));
}

void power_key(const Key& k) {
  const Box t = k.top;
  // A red lamp that glows while the deck is on, and the label under it.
  const int lx = t.x + t.width / 2 - 2;
  k.c.fill({lx, t.y + 1, 5, 3}, k.ink(colour::kRed));
  k.c.blend(lx + 1, t.y + 1, RGB(255, 200, 190), 0.7);
  const Key label{k.c, {t.x, t.y + 5, t.width, 9}, k.dy, k.light};
  print(label, "POWER", 7, colour::kPrint);
}

}  // namespace

void draw_key(Canvas& c, int id, bool pressed) {
  const bool wide = id == 208 || id == 209 || id == 210;
  const COLORREF face = id == 207 ? RGB(64, 60, 62) : wide ? RGB(66, 68, 74) : colour::kKey;
  const Key k = key_body(c, pressed, face);
  switch (id) {
    case 210:
      logo_key(k);
      break;
    case 213:
      print(k, "LOAD", 8, colour::kKeySymbol);
      break;
    case 211:
      print(k, "EDIT", 8, colour::kKeySymbol);
      break;
    case 214:
      print(k, "STBY", 8, colour::kKeySymbol);
      break;
    case 207:
      power_key(k);
      break;
    case 208:
      print(k, "DISPLAY-MODE", 9, colour::kKeySymbol);
      break;
    case 209:
      print(k, "PLAYER-MODE", 9, colour::kKeySymbol);
      break;
    default:
      transport_symbol(k, id);
      break;
  }
}

}  // namespace orv::pdeck::artwork
