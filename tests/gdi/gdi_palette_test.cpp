/*
 * Exercises logical palettes, PNG round trips and surface clipping through the calls a program
 * would make. The palette tests build their input with LogicalPalette, whose colours follow from
 * the entry index, so the expected numbers can be worked out by hand after a palette has been
 * created, changed, selected or realised. Results are read back with GetPaletteEntries or as
 * pixels of a Canvas or Surface.
 */
#include <gtest/gtest.h>
#include <platform/gdi.h>
#include <platform/gdi_surface.h>

#include <cstddef>
#include <vector>

#include "canvas.h"

namespace {

using orv::gdi::Region;
using orv::gdi::Surface;
using orv::gdi::xrgb;
using orv::gdi::testing::Canvas;

// A LOGPALETTE of version 0x300 as the suite allocates it, entry i = (i, 2i, 3i, flags).
class LogicalPalette {
 public:
  // The block is sized by hand, from the offset of the entry array plus the entries themselves.
  // With `entries` 0 the header still fits, so a test can pass an empty palette.
  explicit LogicalPalette(int entries, BYTE flags = 0, WORD version = 0x300)
      : storage_(offsetof(LOGPALETTE, palPalEntry) + sizeof(PALETTEENTRY) * static_cast<std::size_t>(entries)) {
    auto* p = reinterpret_cast<LOGPALETTE*>(storage_.data());
    p->palVersion = version;
    p->palNumEntries = static_cast<WORD>(entries);
    for (int i = 0; i < entries; ++i) {
      // The casts keep the low eight bits. Blue reaches 3 * 85 = 255 at entry 85 and wraps after
      // it: entry 86 gets 258 - 256 = 2.
      entries_()[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(2 * i), static_cast<BYTE>(3 * i), flags};
    }
  }
  const LOGPALETTE* get() const { return reinterpret_cast<const LOGPALETTE*>(storage_.data()); }

 private:
  PALETTEENTRY* entries_() { return reinterpret_cast<PALETTEENTRY*>(storage_.data() + offsetof(LOGPALETTE, palPalEntry)); }
  std::vector<std::uint8_t> storage_;
};

TEST(Palettes, CreateKeepsEveryEntryAndRejectsOtherVersions) {
  HPALETTE palette = CreatePalette(LogicalPalette(256).get());
  ASSERT_NE(palette, nullptr);
  std::vector<PALETTEENTRY> read(256);
  EXPECT_EQ(GetPaletteEntries(palette, 0, 256, read.data()), 256u);
  EXPECT_EQ(read[255].peRed, 255);
  EXPECT_EQ(read[85].peBlue, 255);
  EXPECT_EQ(read[100].peGreen, 200);
  // A count of 0 without a buffer asks for the size of the palette.
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 256u);
  DeleteObject(palette);
  EXPECT_EQ(CreatePalette(LogicalPalette(16, 0, 0x200).get()), nullptr);
  EXPECT_EQ(CreatePalette(LogicalPalette(0).get()), nullptr);
  EXPECT_EQ(CreatePalette(nullptr), nullptr);
}

TEST(Palettes, EntryRangesAreCutToThePalette) {
  HPALETTE palette = CreatePalette(LogicalPalette(16).get());
  const std::vector<PALETTEENTRY> white(8, PALETTEENTRY{255, 255, 255, 0});
  // Entries 12 to 19 are asked for but the palette ends at 15, so 16 - 12 = 4 are written.
  EXPECT_EQ(SetPaletteEntries(palette, 12, 8, white.data()), 4u);
  EXPECT_EQ(SetPaletteEntries(palette, 16, 1, white.data()), 0u);
  std::vector<PALETTEENTRY> read(8);
  // Only 6 entries are left from 10 on, and read[i] holds entry 10 + i.
  EXPECT_EQ(GetPaletteEntries(palette, 10, 8, read.data()), 6u);
  EXPECT_EQ(read[1].peRed, 11);   // entry 11 untouched
  EXPECT_EQ(read[2].peRed, 255);  // entries 12..15 set
  EXPECT_EQ(read[5].peRed, 255);
  // The default palette belongs to the system.
  EXPECT_EQ(SetPaletteEntries(reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 1, white.data()), 0u);
  DeleteObject(palette);
}

TEST(Palettes, AnimationChangesOnlyReservedEntries) {
  HPALETTE plain = CreatePalette(LogicalPalette(4).get());
  HPALETTE reserved = CreatePalette(LogicalPalette(4, PC_RESERVED).get());
  const std::vector<PALETTEENTRY> red(4, PALETTEENTRY{200, 0, 0, PC_RESERVED});
  // The call succeeds although no entry of `plain` may change, so its result does not tell whether
  // a colour moved.
  EXPECT_TRUE(AnimatePalette(plain, 0, 4, red.data()));
  // Start 1 and count 2 reach entries 1 and 2. Entries 0 and 3 are reserved too, but lie outside
  // the range and keep their red of 0 and 3.
  EXPECT_TRUE(AnimatePalette(reserved, 1, 2, red.data()));
  PALETTEENTRY e[4];
  GetPaletteEntries(plain, 0, 4, e);
  EXPECT_EQ(e[1].peRed, 1);
  GetPaletteEntries(reserved, 0, 4, e);
  EXPECT_EQ(e[0].peRed, 0);
  EXPECT_EQ(e[1].peRed, 200);
  EXPECT_EQ(e[2].peRed, 200);
  EXPECT_EQ(e[3].peRed, 3);
  DeleteObject(plain);
  DeleteObject(reserved);
}

TEST(Palettes, PaletteIndexColoursAndNearestEntriesUseTheSelectedPalette) {
  Canvas c(2, 1, 0);
  HPALETTE palette = CreatePalette(LogicalPalette(50).get());
  HPALETTE previous = SelectPalette(c.dc(), palette, FALSE);
  EXPECT_EQ(previous, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)));
  EXPECT_EQ(SetPixel(c.dc(), 0, 0, PALETTEINDEX(40)), RGB(40, 80, 120));
  EXPECT_EQ(c.at(0, 0), xrgb(40, 80, 120));
  // Entry 20 is (20, 40, 60) and entry 21 is (21, 42, 63). Both have a squared distance of 5 from
  // the colour (1 + 0 + 4 and 0 + 4 + 1), so the lower index has to win the tie.
  EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(21, 40, 62)), 20u);
  EXPECT_EQ(GetNearestColor(c.dc(), PALETTERGB(1, 2, 3)), RGB(1, 2, 3));
  // Deleting it while selected keeps it usable until the context lets go.
  EXPECT_TRUE(DeleteObject(palette));
  EXPECT_EQ(SetPixel(c.dc(), 1, 0, PALETTEINDEX(1)), RGB(1, 2, 3));
  // This ends the last use of the deleted palette. The handle is still returned here, but has no
  // entries afterwards.
  EXPECT_EQ(SelectPalette(c.dc(), previous, FALSE), palette);
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 0u);
}

TEST(Palettes, ForegroundRealisationInAWindowTellsTheWindowSystem) {
  std::vector<std::pair<HDC, HPALETTE>> realised;
  // The handler holds `realised` by reference, so it has to be cleared before the vector goes out
  // of scope.
  orv::gdi::set_palette_realized_handler([&](HDC dc, HPALETTE p) { realised.emplace_back(dc, p); });
  Surface screen(4, 4);
  HDC window = orv::gdi::create_window_dc(&screen, POINT{}, Region(screen.bounds()));
  Canvas memory(1, 1);
  HPALETTE palette = CreatePalette(LogicalPalette(256).get());

  SelectPalette(memory.dc(), palette, FALSE);
  EXPECT_EQ(RealizePalette(memory.dc()), 256u);  // every entry maps; no one to tell
  SelectPalette(window, palette, TRUE);
  EXPECT_EQ(RealizePalette(window), 256u);  // a background palette changes nothing for others
  EXPECT_TRUE(realised.empty());
  SelectPalette(window, palette, FALSE);
  RealizePalette(window);
  ASSERT_EQ(realised.size(), 1u);
  EXPECT_EQ(realised[0].first, window);
  EXPECT_EQ(realised[0].second, palette);
  // Realising the default palette maps nothing new.
  SelectPalette(window, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  EXPECT_EQ(RealizePalette(window), 0u);
  EXPECT_EQ(realised.size(), 1u);

  orv::gdi::set_palette_realized_handler(nullptr);
  SelectPalette(memory.dc(), reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  orv::gdi::destroy_window_dc(window);
  DeleteObject(palette);
}

TEST(Png, RoundTripsEveryPixelAndRejectsOtherBytes) {
  // The largest channels are 50 * 4 = 200 and 80 * 2 = 160, so nothing wraps and each of the 15
  // pixels has its own colour.
  Surface s(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) s.row(y)[x] = xrgb(static_cast<std::uint8_t>(50 * x), static_cast<std::uint8_t>(80 * y), 7);
  const std::vector<std::uint8_t> png = orv::gdi::encode_png(s);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  auto back = orv::gdi::decode_png(png);
  ASSERT_TRUE(back.has_value());
  // The sizes are asserted first because std::equal below reads as many pixels from `back` as `s`
  // has.
  ASSERT_EQ(back->width(), 5);
  ASSERT_EQ(back->height(), 3);
  EXPECT_TRUE(std::equal(s.pixels().begin(), s.pixels().end(), back->pixels().begin()));

  const std::string path = ::testing::TempDir() + "gdi_png_test.png";
  ASSERT_TRUE(orv::gdi::write_png(s, path));
  auto file = orv::gdi::read_png(path);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->at(4, 2), s.at(4, 2));

  // The first half keeps the PNG signature, so the decoder has to notice the missing data itself.
  const std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
  EXPECT_FALSE(orv::gdi::decode_png(truncated).has_value());
  EXPECT_FALSE(orv::gdi::decode_png(std::vector<std::uint8_t>{1, 2, 3}).has_value());
  EXPECT_FALSE(orv::gdi::write_png(s, "/nonexistent-folder/x.png"));
}

TEST(Surfaces, TheSurfaceClipBoundsEveryContext) {
  Surface screen(4, 1);
  // The region of the context covers all four columns, so the limit to columns 1 and 2 comes from
  // the surface. The right edge, 3, is exclusive.
  screen.set_clip(orv::gdi::Rect{1, 0, 3, 1});
  HDC dc = orv::gdi::create_window_dc(&screen, POINT{}, Region(screen.bounds()));
  PatBlt(dc, 0, 0, 4, 1, WHITENESS);
  EXPECT_EQ(std::vector<std::uint32_t>(screen.pixels().begin(), screen.pixels().end()),
            (std::vector<std::uint32_t>{0, 0xFFFFFF, 0xFFFFFF, 0}));
  orv::gdi::destroy_window_dc(dc);
}

}  // namespace
