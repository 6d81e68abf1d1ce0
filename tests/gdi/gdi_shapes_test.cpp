/*
 * Draws small shapes on a canvas a few pixels wide and compares the outcome pixel by pixel.
 * `picture` turns the canvas into text, which fixes the shape, while counts and single pixels fix
 * the colours that the text does not show. The xor pen and focus rectangle tests also draw twice
 * and expect the background back. A pen or brush created by a test is replaced in the context
 * before it is deleted.
 */
#include <gtest/gtest.h>
#include <platform/gdi.h>
#include <platform/gdi_surface.h>

#include <algorithm>
#include <string>

#include "canvas.h"

namespace {

using orv::gdi::Rect;
using orv::gdi::Surface;
using orv::gdi::testing::Canvas;

constexpr std::uint32_t kBack = 0x204060;
constexpr std::uint32_t kInk = 0xFFFFFF;

// The canvas as rows of '#' (not the background) and '.' (background).
std::string picture(const Canvas& c, std::uint32_t background = kBack) {
  // With its line break a row takes width + 1 characters, so row y starts at y * (width + 1). The
  // ellipse test cuts its rows out on that basis.
  std::string out;
  const Surface& s = c.surface();
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) out += s.at(x, y) == background ? '.' : '#';
    out += '\n';
  }
  return out;
}

HBRUSH white() { return reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }

TEST(Rectangles, FillFrameAndInvertCoverExactlyTheirPixels) {
  Canvas c(5, 4, kBack);
  // Right and bottom are exclusive: columns 1 to 3 and rows 1 to 2 are filled.
  RECT r{1, 1, 4, 3};
  FillRect(c.dc(), &r, white());
  EXPECT_EQ(picture(c), ".....\n.###.\n.###.\n.....\n");
  c.surface().fill(kBack);
  RECT frame{0, 0, 5, 4};
  FrameRect(c.dc(), &frame, white());
  EXPECT_EQ(picture(c), "#####\n#...#\n#...#\n#####\n");
  // The white frame turns to 0 and the inside, still background, from 0x204060 to its complement
  // 0xDFBF9F.
  InvertRect(c.dc(), &frame);
  EXPECT_EQ(c.at(0, 0), 0u);
  EXPECT_EQ(c.at(1, 1), ~kBack & 0xFFFFFF);
  // A class background brush given as a system colour number plus one.
  FillRect(c.dc(), &frame, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_HIGHLIGHT + 1)));
  // 20 is the whole canvas, 5 * 4.
  EXPECT_EQ(c.count(orv::gdi::xrgb_of(GetSysColor(COLOR_HIGHLIGHT))), 20);
  EXPECT_EQ(FillRect(c.dc(), &frame, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(0x12345678))), 0);
}

TEST(Rectangles, RectangleDrawsTheOutlineWithThePenAndFillsWithTheBrush) {
  Canvas c(5, 4, kBack);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HBRUSH old_brush = SelectObject(c.dc(), red);
  HPEN old_pen = SelectObject(c.dc(), reinterpret_cast<HPEN>(GetStockObject(WHITE_PEN)));
  Rectangle(c.dc(), 0, 0, 5, 4);
  EXPECT_EQ(picture(c), "#####\n#####\n#####\n#####\n");
  // The outline takes 5 * 4 - 3 * 2 = 14 pixels and leaves the 3 by 2 inside to the brush.
  EXPECT_EQ(c.count(kInk), 14);
  EXPECT_EQ(c.at(1, 1), 0xFF0000u);
  EXPECT_EQ(c.at(3, 2), 0xFF0000u);
  // Without a pen the fill stops one pixel short on the right and at the bottom.
  c.surface().fill(kBack);
  SelectObject(c.dc(), reinterpret_cast<HPEN>(GetStockObject(NULL_PEN)));
  Rectangle(c.dc(), 0, 0, 5, 4);
  EXPECT_EQ(picture(c), "####.\n####.\n####.\n.....\n");
  SelectObject(c.dc(), old_pen);
  SelectObject(c.dc(), old_brush);
  DeleteObject(red);
}

TEST(Lines, LineToStopsBeforeItsEndPointWhichBecomesTheCurrentPosition) {
  Canvas c(7, 3, kBack);
  SelectObject(c.dc(), reinterpret_cast<HPEN>(GetStockObject(WHITE_PEN)));
  EXPECT_EQ(MoveTo(c.dc(), 0, 0), MAKELONG(0, 0));
  // This line covers (0,0), (1,0), (2,1), (3,1), (4,1) and (5,2) and leaves out (6,2). The next
  // one starts there, draws (6,2) and (6,1) and leaves out (6,0), which is why the top right
  // corner stays background.
  LineTo(c.dc(), 6, 2);
  LineTo(c.dc(), 6, 0);
  EXPECT_EQ(GetCurrentPosition(c.dc()), MAKELONG(6, 0));
  EXPECT_EQ(picture(c), "##.....\n..###.#\n.....##\n");
}

TEST(Lines, StyledPensLeaveGapsThatOpaqueModeFillsWithTheBackgroundColour) {
  Canvas c(12, 2, kBack);
  HPEN dots = CreatePen(PS_DOT, 1, RGB(255, 255, 255));
  SelectObject(c.dc(), dots);
  SetBkMode(c.dc(), TRANSPARENT);
  MoveTo(c.dc(), 0, 0);
  LineTo(c.dc(), 12, 0);
  SetBkMode(c.dc(), OPAQUE);
  SetBkColor(c.dc(), RGB(0, 0, 0));
  MoveTo(c.dc(), 0, 1);
  LineTo(c.dc(), 12, 1);
  // The dots are 3 pixels on and 3 off. In the second row the gaps are black, which `picture`
  // shows as '#' too, so the pixel at (3, 1) is checked on its own.
  EXPECT_EQ(picture(c), "###...###...\n############\n");
  EXPECT_EQ(c.at(3, 1), 0u);
  SelectObject(c.dc(), reinterpret_cast<HPEN>(GetStockObject(BLACK_PEN)));
  DeleteObject(dots);
}

TEST(Lines, AnXorPenDrawnTwiceRestoresThePixels) {
  Canvas c(6, 6, kBack);
  SelectObject(c.dc(), reinterpret_cast<HPEN>(GetStockObject(WHITE_PEN)));
  SetROP2(c.dc(), R2_XORPEN);
  for (int pass = 0; pass < 2; ++pass) {
    MoveTo(c.dc(), 0, 5);
    LineTo(c.dc(), 5, 0);
    if (pass == 0) {
      // The end point (5, 0) is not drawn, so one pass changes the 5 pixels from (0, 5) to (4, 1).
      // White xored onto kBack gives its complement.
      EXPECT_EQ(c.count(~kBack & 0xFFFFFF), 5);
    }
  }
  EXPECT_EQ(c.count(kBack), 36);
}

TEST(FocusRect, InvertsEveryOtherOutlinePixelAndASecondCallRestores) {
  // In turn: the full canvas, a column one pixel wide, a row one pixel high and a rectangle partly
  // off the canvas.
  for (const RECT r : {RECT{0, 0, 6, 4}, RECT{1, 1, 2, 4}, RECT{0, 2, 6, 3}, RECT{-2, -2, 3, 3}}) {
    Canvas c(6, 4, kBack);
    DrawFocusRect(c.dc(), &r);
    const int changed = 24 - c.count(kBack);
    EXPECT_GT(changed, 0);
    // Never two neighbours along the outline: a dotted line.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x + 1 < 6; ++x) EXPECT_FALSE(c.at(x, y) != kBack && c.at(x + 1, y) != kBack) << x << "," << y;
    DrawFocusRect(c.dc(), &r);
    EXPECT_EQ(c.count(kBack), 24) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  Canvas c(6, 4, kBack);
  RECT r{0, 0, 6, 4};
  DrawFocusRect(c.dc(), &r);
  // Outline pixels with an even x + y are inverted: (5, 1) is, (0, 1) is not.
  EXPECT_EQ(picture(c), "#.#.#.\n.....#\n#.....\n.#.#.#\n");
}

TEST(FocusRect, FollowsTheScreenCheckerboardInAWindowContext) {
  // Drawn through two windows whose origins differ by one pixel, the dots still line up on the
  // screen, so a dragged outline erases exactly.
  Surface screen(8, 4);
  screen.fill(kBack);
  const orv::gdi::Region all(screen.bounds());
  HDC a = orv::gdi::create_window_dc(&screen, POINT{0, 0}, all);
  HDC b = orv::gdi::create_window_dc(&screen, POINT{1, 0}, all);
  // With the origins added, 0 + 2 and 1 + 1, both rectangles start at screen column 2 and cover
  // the same pixels. The second call therefore has to undo the first and leave all 8 * 4 = 32
  // pixels as background.
  RECT ra{2, 0, 6, 4};
  RECT rb{1, 0, 5, 4};
  DrawFocusRect(a, &ra);
  DrawFocusRect(b, &rb);
  EXPECT_EQ(std::count(screen.pixels().begin(), screen.pixels().end(), kBack), 32);
  orv::gdi::destroy_window_dc(a);
  orv::gdi::destroy_window_dc(b);
}

TEST(Pixels, SetAndGetInsideTheContextAndInvalidOutside) {
  Canvas c(2, 2, kBack);
  EXPECT_EQ(SetPixel(c.dc(), 1, 1, RGB(10, 20, 30)), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(c.dc(), 1, 1), RGB(10, 20, 30));
  EXPECT_EQ(c.at(1, 1), orv::gdi::xrgb(10, 20, 30));
  for (const POINT p : {POINT{-1, 0}, POINT{2, 0}, POINT{0, -1}, POINT{0, 2}}) {
    EXPECT_EQ(SetPixel(c.dc(), p.x, p.y, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(c.dc(), p.x, p.y), CLR_INVALID);
  }
}

TEST(Ellipses, StayInsideTheirRectangleAndAreSymmetric) {
  Canvas c(9, 7, kBack);
  SelectObject(c.dc(), reinterpret_cast<HPEN>(GetStockObject(WHITE_PEN)));
  SelectObject(c.dc(), reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // One pixel of margin is left on each side, so the ellipse and the canvas share their mirror
  // axis and whole rows can be compared with their reverse.
  Ellipse(c.dc(), 1, 1, 8, 6);
  EXPECT_EQ(c.ink(kBack), (Rect{1, 1, 8, 6}));
  const std::string p = picture(c);
  for (int y = 0; y < 7; ++y) {
    const std::string row = p.substr(static_cast<std::size_t>(y) * 10, 9);
    EXPECT_EQ(row, std::string(row.rbegin(), row.rend())) << "row " << y;
  }
  EXPECT_EQ(c.at(4, 3), 0u);  // filled with the brush
  EXPECT_EQ(c.at(1, 3), kInk);  // the outline
}

}  // namespace
