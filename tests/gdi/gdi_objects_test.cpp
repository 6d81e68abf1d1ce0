/*
 * Checks the life of drawing objects and the state of the contexts that use them. An object is
 * created, selected in exchange for the previous one, and deleted; while a context still holds it,
 * deletion is only pending, so most tests put the old object back first. Further tests follow what
 * SaveDC and RestoreDC keep, how clip rectangles limit drawing, and how regions combine. Results
 * are read from return values and from the pixels of a small canvas.
 */
#include <gtest/gtest.h>
#include <platform/gdi.h>
#include <platform/gdi_surface.h>

#include "canvas.h"

namespace {

using orv::gdi::Rect;
using orv::gdi::Region;
using orv::gdi::testing::Canvas;

TEST(Objects, SelectReturnsWhatWasSelectedAndContextsStartWithTheStockObjects) {
  Canvas c(2, 2);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  EXPECT_EQ(SelectObject(c.dc(), pen), reinterpret_cast<HPEN>(GetStockObject(BLACK_PEN)));
  EXPECT_EQ(SelectObject(c.dc(), brush), reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(SelectObject(c.dc(), font), reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  // Selecting another pen hands back the created one, which frees it for the deletion below.
  EXPECT_EQ(SelectObject(c.dc(), reinterpret_cast<HPEN>(GetStockObject(NULL_PEN))), pen);
  // A palette is selected with SelectPalette only.
  EXPECT_EQ(SelectObject(c.dc(), GetStockObject(DEFAULT_PALETTE)), nullptr);
  // Brush and font are released too; otherwise their deletion would merely be put off.
  SelectObject(c.dc(), reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(c.dc(), reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(font));
}

TEST(Objects, RecordsAreReportedWithTheirOldFields) {
  HPEN pen = CreatePen(PS_DOT, 3, RGB(9, 8, 7));
  LOGPEN lp;
  ASSERT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DOT));
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(9, 8, 7));
  // Without a buffer the call reports the size the record needs.
  EXPECT_EQ(GetObject(pen, 0, nullptr), static_cast<int>(sizeof(LOGPEN)));
  DeleteObject(pen);

  HBITMAP mono = CreateBitmap(17, 3, 1, 1, nullptr);
  BITMAP bm;
  ASSERT_EQ(GetObject(mono, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 17);
  EXPECT_EQ(bm.bmHeight, 3);
  EXPECT_EQ(bm.bmWidthBytes, 4);  // 17 bits padded to 16-bit words
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // A short buffer gets what fits, nothing more.
  LONG first = 0;
  EXPECT_EQ(GetObject(mono, sizeof first, &first), static_cast<int>(sizeof first));
  DeleteObject(mono);

  HPALETTE palette = reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  WORD entries = 0;
  // A palette's record is just its entry count, one WORD, hence 2 bytes.
  EXPECT_EQ(GetObject(palette, sizeof entries, &entries), 2);
  EXPECT_EQ(entries, 20);
}

TEST(Objects, DeletingASelectedObjectWaitsForTheContextToLetGo) {
  Canvas c(3, 1, 0);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HBRUSH old = SelectObject(c.dc(), red);
  EXPECT_TRUE(DeleteObject(red));
  // Still drawn with while selected, but no longer handed out or selectable elsewhere.
  EXPECT_TRUE(PatBlt(c.dc(), 0, 0, 1, 1, PATCOPY));
  EXPECT_EQ(c.at(0, 0), 0xFF0000u);
  Canvas other(1, 1);
  EXPECT_EQ(SelectObject(other.dc(), red), nullptr);
  EXPECT_EQ(GetObjectType(red), 0u);
  // The context still returns the handle of the deleted brush. This exchange drops the last hold
  // on it, and only now is the brush destroyed.
  EXPECT_EQ(SelectObject(c.dc(), old), red);
  // Gone now: its handle stays unknown and is never given to a new object.
  EXPECT_FALSE(DeleteObject(red));
  HBRUSH next = CreateSolidBrush(RGB(255, 0, 0));
  EXPECT_NE(next, red);
  DeleteObject(next);
}

TEST(Objects, ABitmapLivesInOneMemoryContextAtATime) {
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  HBITMAP stock_a = SelectObject(a, bitmap);
  ASSERT_NE(stock_a, nullptr);
  EXPECT_EQ(SelectObject(b, bitmap), nullptr);
  // Putting the first context's own bitmap back releases ours, so the same selection that failed
  // before now succeeds.
  SelectObject(a, stock_a);
  EXPECT_NE(SelectObject(b, bitmap), nullptr);
  // Deleting the context releases the bitmap, which can then be deleted at once.
  EXPECT_TRUE(DeleteDC(b));
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_EQ(GetObjectType(bitmap), 0u);
  EXPECT_FALSE(DeleteDC(b));
  DeleteDC(a);
}

TEST(Objects, StockObjectsSurviveDeletion) {
  HGDIOBJ black = GetStockObject(BLACK_BRUSH);
  // Deletion reports success but does nothing, so callers need not tell stock objects from their
  // own.
  EXPECT_TRUE(DeleteObject(black));
  EXPECT_EQ(GetObjectType(black), OBJ_BRUSH);
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(99), nullptr);
}

TEST(SaveDC, RestoreBringsBackColoursObjectsAndClip) {
  Canvas c(4, 1, 0);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const int saved = SaveDC(c.dc());
  EXPECT_EQ(saved, 1);
  SetTextColor(c.dc(), RGB(1, 1, 1));
  SelectObject(c.dc(), red);
  IntersectClipRect(c.dc(), 0, 0, 1, 1);
  SetBkMode(c.dc(), TRANSPARENT);
  // State 2 holds the red brush, the one-pixel clip and transparent mode; state 1 holds the
  // defaults.
  EXPECT_EQ(SaveDC(c.dc()), 2);
  SetBkMode(c.dc(), OPAQUE);
  EXPECT_TRUE(RestoreDC(c.dc(), -1));
  EXPECT_EQ(GetBkMode(c.dc()), TRANSPARENT);  // -1 restores the state as it was at SaveDC 2...
  EXPECT_TRUE(RestoreDC(c.dc(), saved));       // ...and this the first one
  EXPECT_EQ(GetTextColor(c.dc()), RGB(0, 0, 0));
  EXPECT_EQ(GetBkMode(c.dc()), OPAQUE);
  PatBlt(c.dc(), 0, 0, 4, 1, PATCOPY);
  // Four white pixels prove two things at once: a red brush would give another colour, and the
  // remaining clip would allow one pixel only.
  EXPECT_EQ(c.count(0xFFFFFF), 4);  // the white stock brush, unclipped
  // Restoring state 1 used it up, so it cannot be restored twice.
  EXPECT_FALSE(RestoreDC(c.dc(), 1));
  // The brush was held only by the saved state; deleting it now frees it at once.
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_EQ(GetObjectType(red), 0u);
}

TEST(Clipping, ClipRectanglesCombineAndLimitEveryDrawing) {
  Canvas c(6, 1, 0);
  EXPECT_EQ(IntersectClipRect(c.dc(), 1, 0, 5, 1), SIMPLEREGION);
  // Taking column 2 out of columns 1 to 4 leaves two separate pieces, which makes the region
  // complex.
  EXPECT_EQ(ExcludeClipRect(c.dc(), 2, 0, 3, 1), COMPLEXREGION);
  PatBlt(c.dc(), 0, 0, 6, 1, WHITENESS);
  EXPECT_EQ(c.row(0), (std::vector<std::uint32_t>{0, 0xFFFFFF, 0, 0xFFFFFF, 0xFFFFFF, 0}));
  RECT box;
  EXPECT_EQ(GetClipBox(c.dc(), &box), COMPLEXREGION);
  // The box spans the hole: it runs from column 1 to 5 although column 2 is clipped away.
  EXPECT_EQ(Rect::from(box), (Rect{1, 0, 5, 1}));
  EXPECT_FALSE(PtVisible(c.dc(), 2, 0));
  // A clipped pixel is reported as CLR_INVALID; once the clip is removed below, the same call
  // returns the colour set.
  EXPECT_EQ(SetPixel(c.dc(), 2, 0, RGB(1, 2, 3)), CLR_INVALID);
  EXPECT_EQ(SelectClipRgn(c.dc(), nullptr), SIMPLEREGION);
  EXPECT_EQ(SetPixel(c.dc(), 2, 0, RGB(1, 2, 3)), RGB(1, 2, 3));

  HRGN region = CreateRectRgn(4, 0, 2, 1);  // corners in either order
  EXPECT_EQ(SelectClipRgn(c.dc(), region), SIMPLEREGION);
  DeleteObject(region);  // the context keeps a copy
  PatBlt(c.dc(), 0, 0, 6, 1, BLACKNESS);
  // The swapped corners mean columns 2 and 3, so only these turn black while columns 1 and 4 stay
  // white.
  EXPECT_EQ(c.row(0), (std::vector<std::uint32_t>{0, 0xFFFFFF, 0, 0, 0xFFFFFF, 0}));
}

TEST(Regions, CombineAsSetsOfPixels) {
  const Rect a{0, 0, 4, 4};
  const Rect b{2, 2, 6, 6};
  struct Case {
    const char* name;
    int mode;
    // Each square has 16 pixels and they share 4: or gives 16 + 16 - 4 = 28, xor 28 - 4 = 24, and
    // diff 16 - 4 = 12.
    int pixels;
    bool contains_corner_of_b;
    bool contains_overlap;
  };
  const Case cases[] = {
      {"and", RGN_AND, 4, false, true},
      {"or", RGN_OR, 28, true, true},
      {"xor", RGN_XOR, 24, true, false},
      {"diff", RGN_DIFF, 12, false, false},
  };
  for (const Case& c : cases) {
    HRGN ra = CreateRectRgn(a.left, a.top, a.right, a.bottom);
    HRGN rb = CreateRectRgn(b.left, b.top, b.right, b.bottom);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(out, ra, rb, c.mode);
    int pixels = 0;
    // The scan goes past both squares on each side, so pixels wrongly added just outside are
    // counted as well.
    for (int y = -1; y < 8; ++y)
      for (int x = -1; x < 8; ++x) pixels += PtInRegion(out, x, y);
    EXPECT_EQ(pixels, c.pixels) << c.name;
    // (5, 5) lies in b alone and (3, 3) in both squares, which tells the modes apart beyond their
    // counts.
    EXPECT_EQ(PtInRegion(out, 5, 5) != 0, c.contains_corner_of_b) << c.name;
    EXPECT_EQ(PtInRegion(out, 3, 3) != 0, c.contains_overlap) << c.name;
    for (HRGN r : {ra, rb, out}) DeleteObject(r);
  }
  Region split(Rect{0, 0, 4, 2});
  // Cutting out column 1 splits the rectangle, and putting it back restores the same pixels. The
  // pieces must also merge into one rectangle again, or the kind would still be complex.
  split.subtract(Rect{1, 0, 2, 2}).unite(Rect{1, 0, 2, 2});
  EXPECT_TRUE(split.same_pixels(Region(Rect{0, 0, 4, 2})));
  EXPECT_EQ(split.kind(), SIMPLEREGION);
}

}  // namespace
