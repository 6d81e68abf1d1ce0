// The window icons, one silhouette per kind of medium, in the sixteen standard colours.
#include "pieces.h"
#include "style.h"

#include <base/byte_writer.h>

#include <array>
#include <cmath>
#include <limits>

namespace orv::pdeck::artwork {

namespace {

// Paints one of six 32 x 32 pictures on a canvas and packs its pixels into the bytes of a 4-bit
// icon image. draw_icon clears the canvas to kClear, lets one picture function paint over it, then
// reads the pixels back; nearest turns each into an index into this palette, which is also written
// out as the icon's colour table.
constexpr std::array<COLORREF, 16> kColours{
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),  RGB(0, 0, 128),   RGB(128, 0, 128),
    RGB(0, 128, 128),   RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};
// Each value is an index into kColours, so both lists must keep the same order.
enum : int { kBlack = 0, kMaroon, kGreen, kOlive, kNavy, kPurple, kTeal, kSilver, kGrey, kRed, kLime, kYellow, kBlue,
             kFuchsia, kAqua, kWhite };
// Pixels never drawn stay this colour and become transparent.
constexpr COLORREF kClear = RGB(1, 2, 3);

COLORREF vga(int index) { return kColours[static_cast<std::size_t>(index)]; }

// Squared RGB distance decides, and the strict comparison gives a tie to the lower index: RGB(64,
// 64, 64) is 12288 from both black and grey and becomes black.
int nearest(COLORREF c) {
  int best = 0;
  int best_distance = std::numeric_limits<int>::max();
  for (int i = 0; i < 16; ++i) {
    const int dr = GetRValue(c) - GetRValue(kColours[static_cast<std::size_t>(i)]);
    const int dg = GetGValue(c) - GetGValue(kColours[static_cast<std::size_t>(i)]);
    const int db = GetBValue(c) - GetBValue(kColours[static_cast<std::size_t>(i)]);
    const int d = dr * dr + dg * dg + db * db;
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

// The deck itself: a small hi-fi unit with its display and keys.
void deck(Canvas& c) {
  c.fill({1, 8, 30, 17}, vga(kGrey));
  c.frame({1, 8, 30, 17}, vga(kBlack));
  c.line(2, 9, 29, 9, vga(kSilver));
  c.fill({18, 11, 10, 6}, vga(kBlack));
  c.fill({19, 13, 2, 2}, vga(kLime));
  c.fill({22, 13, 2, 2}, vga(kLime));
  c.fill({25, 13, 2, 2}, vga(kLime));
  for (int k = 0; k < 4; ++k) c.fill({4 + k * 3, 19, 2, 3}, vga(kSilver));
  c.fill({18, 19, 10, 3}, vga(kSilver));
  c.fill({4, 11, 11, 6}, vga(kBlack));
  c.line(5, 14, 13, 14, vga(kGrey));
  // Painted after the silver bar, whose right end it covers.
  c.fill({26, 20, 2, 2}, vga(kRed));
  c.fill({3, 25, 4, 2}, vga(kBlack));
  c.fill({25, 25, 4, 2}, vga(kBlack));
}

void note(Canvas& c) {
  c.ellipse({4, 20, 10, 8}, vga(kNavy), vga(kBlack));
  c.ellipse({18, 17, 10, 8}, vga(kNavy), vga(kBlack));
  c.fill({12, 5, 2, 19}, vga(kBlack));
  c.fill({26, 2, 2, 19}, vga(kBlack));
  // Four lines, each one pixel lower, make a slanted beam joining the tops of both stems.
  for (int k = 0; k < 4; ++k) c.line(12, 5 + k, 27, 2 + k, vga(kBlack));
  c.line(5, 22, 8, 21, vga(kBlue));
  c.line(19, 19, 22, 18, vga(kBlue));
}

void compact_disc(Canvas& c) {
  c.ellipse({1, 1, 30, 30}, vga(kSilver), vga(kGrey));
  c.ellipse({5, 5, 22, 22}, vga(kWhite), vga(kSilver));
  c.line(8, 20, 14, 26, vga(kAqua));
  c.line(6, 18, 13, 25, vga(kFuchsia));
  c.line(19, 6, 25, 12, vga(kYellow));
  c.line(18, 5, 26, 13, vga(kAqua));
  c.ellipse({11, 11, 10, 10}, vga(kGrey), vga(kGrey));
  // Painting with kClear cuts the spindle hole: these pixels become transparent again.
  c.ellipse({14, 14, 4, 4}, kClear, vga(kBlack));
  c.fill({15, 15, 2, 2}, kClear);
}

void wave(Canvas& c) {
  c.fill({1, 6, 30, 20}, vga(kBlack));
  c.frame({1, 6, 30, 20}, vga(kGrey));
  c.line(2, 16, 29, 16, vga(kGreen));
  int previous = 16;
  for (int x = 3; x < 29; ++x) {
    const double t = (x - 3) / 26.0;
    // Two and a half sine periods under a half-sine envelope, so the trace starts flat and swells
    // to 7 pixels: at x = 16, t is 0.5, both sines are 1 and y is 9.
    const int y = 16 - static_cast<int>(std::lround(std::sin(t * 6.28318 * 2.5) * 7.0 * std::sin(t * 3.14159)));
    c.line(x - 1, previous, x, y, vga(kLime));
    previous = y;
  }
}

void film(Canvas& c) {
  c.fill({4, 1, 24, 30}, vga(kBlack));
  for (int y = 3; y < 30; y += 4) {
    c.fill({5, y, 2, 2}, vga(kWhite));
    c.fill({25, y, 2, 2}, vga(kWhite));
  }
  c.fill({9, 3, 14, 11}, vga(kTeal));
  c.fill({9, 17, 14, 11}, vga(kTeal));
  c.fill({13, 6, 6, 6}, vga(kYellow));
  c.fill({12, 21, 6, 6}, vga(kYellow));
}

void picture(Canvas& c) {
  c.fill({2, 4, 28, 24}, vga(kOlive));
  c.frame({2, 4, 28, 24}, vga(kBlack));
  c.fill({5, 7, 22, 18}, vga(kAqua));
  c.fill({5, 19, 22, 6}, vga(kGreen));
  // The smoothed edges blend with what lies below, so the hills go over painted sky and ground;
  // blended with kClear they would no longer match it and would turn opaque.
  c.triangle(6, 20, 13, 10, 20, 20, vga(kGrey));
  c.triangle(13, 20, 19, 13, 26, 20, vga(kSilver));
  c.ellipse({20, 8, 5, 5}, vga(kYellow), vga(kYellow));
}

}  // namespace

// Icon 1 and any number not listed get the deck. The preview must hold at least 32 x 32 pixels, as
// it is both the drawing surface and the source of the bytes.
std::vector<std::uint8_t> draw_icon(int n, Canvas& preview) {
  preview.fill({0, 0, 32, 32}, kClear);
  switch (n) {
    case 2: note(preview); break;
    case 3: compact_disc(preview); break;
    case 4: wave(preview); break;
    case 5: film(preview); break;
    case 6: picture(preview); break;
    default: deck(preview); break;
  }
  // An icon image: the header with twice the height, the colour table, the 4-bit picture rows
  // and the 1-bit mask rows, both bottom-up; transparent pixels are black in the picture and
  // white in the mask.
  orv::base::ByteWriter out;
  out.u32le(40);
  out.u32le(32);
  out.u32le(64);
  out.u16le(1);
  out.u16le(4);
  out.u32le(0);
  // 512 picture bytes and 128 mask bytes; rows of 16 and 4 bytes are already multiples of four and
  // need no padding.
  out.u32le(32 * 16 + 32 * 4);
  out.zeros(16);
  // Table entries are stored blue first, with a zero fourth byte.
  for (COLORREF c : kColours) {
    out.u8(GetBValue(c));
    out.u8(GetGValue(c));
    out.u8(GetRValue(c));
    out.u8(0);
  }
  for (int y = 31; y >= 0; --y) {
    for (int x = 0; x < 32; x += 2) {
      // The exact test for kClear comes first, since the mask relies on these pixels being index
      // 0.
      const auto index = [&](int px) { return preview.at(px, y) == kClear ? 0 : nearest(preview.at(px, y)); };
      // The left pixel takes the high four bits: silver (7) beside lime (10) gives 0x7A.
      out.u8(static_cast<std::uint8_t>(index(x) << 4 | index(x + 1)));
    }
  }
  for (int y = 31; y >= 0; --y) {
    for (int x = 0; x < 32; x += 8) {
      std::uint8_t bits = 0;
      for (int k = 0; k < 8; ++k) {
        // The leftmost pixel is the top bit, so k = 2 sets 0x20.
        if (preview.at(x + k, y) == kClear) bits |= static_cast<std::uint8_t>(0x80 >> k);
      }
      out.u8(bits);
    }
  }
  // The preview shows the icon as it will look: in its sixteen colours on a grey desktop.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const COLORREF c = preview.at(x, y);
      // This overwrites kClear, so it must follow both the picture and the mask loops.
      preview.pixel(x, y, c == kClear ? RGB(0, 128, 128) : vga(nearest(c)));
    }
  }
  return std::move(out).take();
}

}  // namespace orv::pdeck::artwork
