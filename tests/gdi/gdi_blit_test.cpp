/*
 * Checks block transfers pixel by pixel: raster operations, clipping, overlap, scaling and
 * mirroring, and at the end drawing through a window context. Most tests blit between small Canvas
 * bitmaps whose destination starts in a known colour, so a pixel that should have been left alone
 * shows any change. Where position matters, paint_numbered stores coordinates in the source's
 * colours and numbered gives the expected value, so a wrong pixel tells where it was read from.
 */
#include <gtest/gtest.h>
#include <platform/gdi.h>
#include <platform/gdi_surface.h>

#include "canvas.h"

namespace {

using orv::gdi::Rect;
using orv::gdi::Region;
using orv::gdi::Surface;
using orv::gdi::xrgb;
using orv::gdi::testing::Canvas;

// Distinct bit patterns in every channel, so each operation gives a different answer.
constexpr std::uint32_t kDest = 0xF00F33;
constexpr std::uint32_t kSource = 0xCCAA55;
constexpr std::uint32_t kPattern = 0x96693C;
constexpr std::uint32_t kWhite = 0xFFFFFF;

struct RopCase {
  const char* name;
  DWORD rop;
  std::uint32_t expected;
};

TEST(RasterOps, EachOperationCombinesPatternSourceAndDestination) {
  // Pixels use the low 24 bits, so each ~ is masked with kWhite to clear the top byte. For
  // SRCERASE, ~kDest & kWhite is 0x0FF0CC, and with kSource that leaves 0x0CA044.
  const RopCase cases[] = {
      {"SRCCOPY", SRCCOPY, kSource},
      {"SRCAND", SRCAND, kSource & kDest},
      {"SRCINVERT", SRCINVERT, kSource ^ kDest},
      {"SRCPAINT", SRCPAINT, kSource | kDest},
      {"SRCERASE", SRCERASE, kSource & (~kDest & kWhite)},
      {"NOTSRCCOPY", NOTSRCCOPY, ~kSource & kWhite},
      {"NOTSRCERASE", NOTSRCERASE, ~(kSource | kDest) & kWhite},
      {"MERGECOPY", MERGECOPY, kSource & kPattern},
      {"MERGEPAINT", MERGEPAINT, (~kSource & kWhite) | kDest},
      {"PATCOPY", PATCOPY, kPattern},
      {"PATINVERT", PATINVERT, kPattern ^ kDest},
      {"PATPAINT", PATPAINT, kPattern | (~kSource & kWhite) | kDest},
      {"DSTINVERT", DSTINVERT, ~kDest & kWhite},
      {"BLACKNESS", BLACKNESS, 0},
      {"WHITENESS", WHITENESS, kWhite},
  };
  Canvas source(1, 1, kSource);
  for (const RopCase& c : cases) {
    // Made anew for each operation, since the one before has altered its pixel. The blit covers
    // the middle of three pixels, and the outer two show any write beside it.
    Canvas dest(3, 1, kDest);
    // A COLORREF keeps red in its low byte, while these pixel values keep it in the high one,
    // hence the conversion.
    HBRUSH brush = CreateSolidBrush(orv::gdi::colorref_of(kPattern));
    HBRUSH old = SelectObject(dest.dc(), brush);
    ASSERT_TRUE(BitBlt(dest.dc(), 1, 0, 1, 1, source.dc(), 0, 0, c.rop)) << c.name;
    EXPECT_EQ(dest.at(1, 0), c.expected) << c.name;
    EXPECT_EQ(dest.at(0, 0), kDest) << c.name << " wrote left of its rectangle";
    EXPECT_EQ(dest.at(2, 0), kDest) << c.name << " wrote right of its rectangle";
    // The brush is taken out of the context before it is deleted, as GDI requires.
    SelectObject(dest.dc(), old);
    DeleteObject(brush);
  }
}

// A 4 x 3 picture whose pixels all differ.
void paint_numbered(Canvas& c) {
  for (int y = 0; y < c.surface().height(); ++y)
    for (int x = 0; x < c.surface().width(); ++x) c.surface().row(y)[x] = xrgb(0x10, static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x));
}

// Green holds y and blue holds x, so values are distinct for coordinates up to 255. The fixed red
// of 0x10 keeps them all apart from a Canvas's default background of 0.
std::uint32_t numbered(int x, int y) { return xrgb(0x10, static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x)); }

TEST(BitBlt, CopiesTheSourceRectangleToTheDestinationPosition) {
  Canvas source(4, 3);
  paint_numbered(source);
  Canvas dest(6, 5, kDest);
  ASSERT_TRUE(BitBlt(dest.dc(), 2, 1, 3, 2, source.dc(), 1, 1, SRCCOPY));
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
      // Destination (2, 1) takes source (1, 1), so x shifts by one and y not at all.
      EXPECT_EQ(dest.at(x, y), inside ? numbered(x - 1, y) : kDest) << x << "," << y;
    }
  }
}

TEST(BitBlt, ClipsAtEveryEdgeOfTheSurface) {
  Canvas source(4, 3);
  paint_numbered(source);
  Canvas dest(3, 2, kDest);
  // Hangs over all four edges; only the overlap is written (the sanitizer build catches any
  // write outside the pixel block).
  ASSERT_TRUE(BitBlt(dest.dc(), -1, -1, 5, 4, source.dc(), 0, 0, SRCCOPY));
  // Starting at -1 drops the first source row and column, so destination (0, 0) shows source (1,
  // 1) and the last pixel, (2, 1), shows source (3, 2).
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(dest.at(x, y), numbered(x + 1, y + 1)) << x << "," << y;
}

TEST(BitBlt, PixelsWhoseSourceLiesOutsideTheSourceStayUntouched) {
  Canvas source(2, 2, kSource);
  Canvas dest(4, 4, kDest);
  ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 4, 4, source.dc(), -1, -1, SRCCOPY));
  // Destination (x, y) reads source (x - 1, y - 1), which exists just for 1 and 2 in a 2 x 2
  // source. The remaining pixels are skipped, not filled with black.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dest.at(x, y), (x >= 1 && x < 3 && y >= 1 && y < 3) ? kSource : kDest);
}

TEST(BitBlt, OverlappingCopyWithinOneBitmapReadsTheOriginalPixels) {
  Canvas c(4, 3);
  paint_numbered(c);
  // Scroll right and down by one: a naive forward copy would smear the first pixel.
  ASSERT_TRUE(BitBlt(c.dc(), 1, 1, 3, 2, c.dc(), 0, 0, SRCCOPY));
  // In a forward copy (1, 1) would first become numbered(0, 0), and (2, 2), which reads (1, 1),
  // would then get that value instead of numbered(1, 1).
  for (int y = 1; y < 3; ++y)
    for (int x = 1; x < 4; ++x) EXPECT_EQ(c.at(x, y), numbered(x - 1, y - 1)) << x << "," << y;
  // Column 0 lies left of the destination rectangle and keeps its own value.
  EXPECT_EQ(c.at(0, 1), numbered(0, 1));
}

TEST(BitBlt, RejectsUnknownContextsAndNeedsNoSourceForPatternOperations) {
  Canvas dest(2, 1, kDest);
  EXPECT_FALSE(BitBlt(dest.dc(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, dest.dc(), 0, 0, SRCCOPY));
  // The same null source that made SRCCOPY fail is accepted here, because BLACKNESS does not read
  // a source.
  EXPECT_TRUE(BitBlt(dest.dc(), 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
  EXPECT_EQ(dest.at(0, 0), 0u);
  EXPECT_EQ(dest.at(1, 0), kDest);
}

TEST(StretchBlt, ScalesByTakingTheNearestSourcePixel) {
  Canvas source(4, 3);
  paint_numbered(source);
  {
    Canvas up(4, 2);
    ASSERT_TRUE(StretchBlt(up.dc(), 0, 0, 4, 2, source.dc(), 1, 1, 2, 1, SRCCOPY));
    // Two source pixels spread over four columns: 0 and 1 take source column 1, 2 and 3 take
    // column 2. The single source row fills both rows.
    const std::vector<std::uint32_t> expected{numbered(1, 1), numbered(1, 1), numbered(2, 1), numbered(2, 1)};
    EXPECT_EQ(up.row(0), expected);
    EXPECT_EQ(up.row(1), expected);
  }
  {
    Canvas down(2, 1);
    ASSERT_TRUE(StretchBlt(down.dc(), 0, 0, 2, 1, source.dc(), 0, 2, 4, 1, SRCCOPY));
    // Each destination pixel stands for two source pixels and takes the first, columns 0 and 2,
    // without averaging.
    EXPECT_EQ(down.row(0), (std::vector<std::uint32_t>{numbered(0, 2), numbered(2, 2)}));
  }
  {
    // Opposite signs of the widths mirror the picture.
    Canvas mirrored(4, 1);
    // The destination starts at its right edge, 4, and runs left for four pixels, so source column
    // 0 lands in column 3.
    ASSERT_TRUE(StretchBlt(mirrored.dc(), 4, 0, -4, 1, source.dc(), 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(mirrored.row(0), (std::vector<std::uint32_t>{numbered(3, 0), numbered(2, 0), numbered(1, 0), numbered(0, 0)}));
  }
}

TEST(StretchBlt, HugeSizesCostOnlyWhatLandsOnTheSurface) {
  Canvas source(2, 1);
  paint_numbered(source);
  Canvas dest(3, 2, kDest);
  // Each of the two source pixels would cover about a billion columns, so all six visible pixels
  // come from the first. Walking the whole rectangle instead of the visible part would not finish
  // in reasonable time.
  ASSERT_TRUE(StretchBlt(dest.dc(), 0, 0, 0x7FFFFFF0, 0x7FFFFFF0, source.dc(), 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(dest.count(numbered(0, 0)), 6);  // the first source pixel covers the visible part
  // From 2 with width -2 the source is read leftwards, so column 1 comes first and fills the
  // visible part.
  ASSERT_TRUE(StretchBlt(dest.dc(), 0, 0, 0x7FFFFFF0, 2, source.dc(), 2, 0, -2, 1, SRCCOPY));
  EXPECT_EQ(dest.count(numbered(1, 0)), 6);  // mirrored: the last one does
}

TEST(StretchBlt, AppliesTheRasterOperationAfterScaling) {
  Canvas source(1, 1, 0x00FF00);
  Canvas dest(3, 3, 0xFF0000);
  ASSERT_TRUE(StretchBlt(dest.dc(), 0, 0, 2, 2, source.dc(), 0, 0, 1, 1, SRCPAINT));
  // 0x00FF00 | 0xFF0000 is 0xFFFF00 on the 2 x 2 target; the other 5 of the 9 pixels keep their
  // red.
  EXPECT_EQ(dest.count(0xFFFF00), 4);
  EXPECT_EQ(dest.count(0xFF0000), 5);
}

TEST(WindowContexts, DrawOnlyInsideTheirVisiblePartAtTheirOrigin) {
  Surface screen(8, 6);
  screen.fill(kDest);
  // A window at (2, 1), 4 x 3, whose lower-right pixel is covered by another window.
  Region visible(Rect{2, 1, 6, 4});
  visible.subtract(Rect{5, 3, 6, 4});
  HDC dc = orv::gdi::create_window_dc(&screen, POINT{2, 1}, visible);
  ASSERT_NE(dc, nullptr);
  // Far larger than the window on every side, so the visible region alone limits what is painted.
  RECT all{-10, -10, 100, 100};
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool drawn = visible.contains(x, y);
      EXPECT_EQ(screen.at(x, y), drawn ? 0u : kDest) << x << "," << y;
    }
  }
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  // Window point (3, 2) plus the origin (2, 1) is screen (5, 3), the pixel subtracted above;
  // reading is clipped like drawing.
  EXPECT_EQ(GetPixel(dc, 3, 2), CLR_INVALID);  // the covered pixel
  EXPECT_FALSE(DeleteDC(dc));                   // window contexts go through the window system
  EXPECT_TRUE(orv::gdi::destroy_window_dc(dc));
  // After destruction the handle is no longer known, so reading through it gives the invalid
  // colour even for a point that was visible.
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
}

}  // namespace
