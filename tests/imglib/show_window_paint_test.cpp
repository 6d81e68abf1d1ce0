// What a picture window draws for each combination of options, pixel for pixel.
#include "show_window_fixture.h"

namespace orv::imglib::test {
namespace {

// Compares what a picture window paints with an image built by the test itself, pixel for pixel.
// Each test writes a small bitmap, opens a pop-up whose client area is the whole window, loads the
// file and reads the client area back with client_of, which first runs all pending painting.
// Options arrive either at creation or later by PM_SETOPTIONS. The order matters where a test asks
// what caused a repaint: earlier painting has to be finished first.
class ShowWindowPaint : public ShowWindowTest {};

// The target rectangle is in client coordinates and may start below zero or reach past the client
// area. The expected image then holds just the part that overlaps.
struct PlacedCase {
  const char* what;
  DWORD options;
  int picture_w, picture_h;
  int client_w, client_h;
  // Where the whole picture must land (stretched into it when the size differs).
  int x, y, w, h;
};

TEST_F(ShowWindowPaint, EachOptionPlacesThePictureWhereItsRuleSays) {
  // Centring is (client - picture) / 2 on each axis: (16 - 5) / 2 = 5 and (11 - 3) / 2 = 4. Zoom
  // doubles first, so 10 x 6 lands at 3, 2. With aspect, one side fills the client and the other
  // follows: 5 x 3 in 30 x 6 would need a height of 18, so height limits and the width is 6 * 5 /
  // 3 = 10. Aspect results sit in the top left corner and are not centred.
  const PlacedCase cases[] = {
      {"centred", 0, 5, 3, 16, 11, 5, 4, 5, 3},
      // (2 - 5) / 2 and (1 - 3) / 2 truncate toward zero: -1, -1 (not -2).
      {"centred, larger than the client", 0, 5, 3, 2, 1, -1, -1, 5, 3},
      {"zoomed", PO_ZOOM2, 5, 3, 16, 11, 3, 2, 10, 6},
      {"zoomed, larger than the client", PO_ZOOM2, 5, 3, 7, 5, -1, 0, 10, 6},
      {"stretched", PO_STRETCH, 5, 3, 16, 11, 0, 0, 16, 11},
      {"stretched wins over tiled and zoomed", PO_STRETCH | PO_TILE | PO_ZOOM2, 5, 3, 16, 11, 0, 0, 16, 11},
      {"aspect alone does not stretch", PO_ASPECT, 5, 3, 16, 11, 5, 4, 5, 3},
      // 320 x 200 in 400 x 400: first 640 x 400, too wide, so 400 x 250.
      {"aspect, wide picture, width limits", PO_STRETCH | PO_ASPECT, 32, 20, 40, 40, 0, 0, 40, 25},
      {"aspect, wide picture, height limits", PO_STRETCH | PO_ASPECT, 5, 3, 30, 6, 0, 0, 10, 6},
      // 16 * 3 / 5 = 9.6 and 11 * 5 / 3 = 18.3 are truncated.
      {"aspect, truncated quotients", PO_STRETCH | PO_ASPECT, 5, 3, 16, 11, 0, 0, 16, 9},
      {"aspect, tall picture, width limits", PO_STRETCH | PO_ASPECT, 3, 5, 6, 30, 0, 0, 6, 10},
      {"aspect, tall picture, height limits", PO_STRETCH | PO_ASPECT, 3, 5, 11, 16, 0, 0, 9, 16},
      {"aspect, square picture", PO_STRETCH | PO_ASPECT, 4, 4, 12, 7, 0, 0, 7, 7},
  };
  for (const PlacedCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Image picture = test_picture(c.picture_w, c.picture_h);
    // Each case overwrites the same file, so it has to be loaded before the next round.
    const std::string file = write("picture.bmp", bmp24(picture));
    HWND hwnd = popup(100, 100, c.client_w, c.client_h, c.options);
    ASSERT_NE(hwnd, nullptr);
    ASSERT_EQ(load(hwnd, file), 1);
    // Pixels that the picture does not cover stay blank, so the comparison also checks the
    // background around it.
    Image wanted(c.client_w, c.client_h);
    draw_scaled(wanted, picture, c.x, c.y, c.w, c.h);
    EXPECT_EQ(difference(client_of(hwnd), wanted), "");
    DestroyWindow(hwnd);
  }
}

TEST_F(ShowWindowPaint, TilesRepeatFromTheTopLeftCornerAndWinOverZoom) {
  const Image picture = test_picture(5, 3);
  const std::string file = write("tile.bmp", bmp24(picture));
  for (DWORD options : {PO_TILE, PO_TILE | PO_ZOOM2}) {
    SCOPED_TRACE(options);
    HWND hwnd = popup(50, 60, 17, 10, options);
    ASSERT_EQ(load(hwnd, file), 1);
    // 17 x 10 is no multiple of 5 x 3, so the last column and row of tiles are cut: two pixels
    // wide and one high. The same image is wanted with PO_ZOOM2, whose tiles would otherwise be 10
    // x 6.
    Image wanted(17, 10);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 17; ++x) wanted.at(x, y) = picture.at(x % 5, y % 3);
    }
    EXPECT_EQ(difference(client_of(hwnd), wanted), "");
    DestroyWindow(hwnd);
  }
}

TEST_F(ShowWindowPaint, NewOptionsRedrawTheLoadedPicture) {
  const Image picture = test_picture(4, 2);
  const std::string file = write("p.bmp", bmp24(picture));
  HWND hwnd = popup(10, 10, 12, 8, 0);
  ASSERT_EQ(load(hwnd, file), 1);
  // Finishes the first paint, so that the stretched picture below can come only from the repaint
  // that PM_SETOPTIONS causes.
  client_of(hwnd);
  EXPECT_EQ(SendMessage(hwnd, PM_SETOPTIONS, 0, PO_STRETCH), 0);
  Image wanted(12, 8);
  draw_scaled(wanted, picture, 0, 0, 12, 8);
  EXPECT_EQ(difference(client_of(hwnd), wanted), "");

  // Back to centred: the erase clears what the stretched picture covered.
  SendMessage(hwnd, PM_SETOPTIONS, 0, 0);
  // The picture goes to (12 - 4) / 2 = 4 and (8 - 2) / 2 = 3. The stretched one had filled all 12
  // x 8 pixels, so any left around the centre fail the comparison.
  Image centred(12, 8);
  draw_scaled(centred, picture, 4, 3, 4, 2);
  EXPECT_EQ(difference(client_of(hwnd), centred), "");
}

// A palette of 256 distinct colours that differ from their index's grey, so that drawing the
// indexes or a wrong palette shows.
std::vector<std::uint32_t> test_palette(int seed) {
  std::vector<std::uint32_t> palette(256);
  for (int i = 0; i < 256; ++i) {
    // Red equals the index, which keeps the entries distinct. The seed moves blue alone, wrapping
    // at 256: index 1 is (1, 254, 10) with seed 7 and (1, 254, 103) with seed 100, so using the
    // other window's palette is visible at each index.
    palette[static_cast<std::size_t>(i)] = gdi::xrgb(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                                     static_cast<std::uint8_t>(seed + i * 3));
  }
  return palette;
}

TEST_F(ShowWindowPaint, PalettePicturesShowTheirOwnColoursBesideEachOther) {
  const auto first_palette = test_palette(7);
  const auto second_palette = test_palette(100);
  // Gives the 24 pixels the indexes 1 to 24, none of them twice, so a misplaced pixel also shows
  // as a wrong colour.
  auto index = [](int x, int y) { return 1 + x + 6 * y; };
  const std::string first = write("first.bmp", bmp8(6, 4, first_palette, index));
  const std::string second = write("second.bmp", bmp8(6, 4, second_palette, index));
  auto wanted_with = [&](const std::vector<std::uint32_t>& palette, DWORD options) {
    Image picture(6, 4);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 6; ++x) picture.at(x, y) = palette[static_cast<std::size_t>(index(x, y))];
    }
    Image wanted(12, 8);
    // Any option but PO_ZOOM2 is taken as tiling. Either way the 6 x 4 picture fills 12 x 8
    // exactly, doubled or as two by two tiles, and no background shows.
    if (options == PO_ZOOM2) {
      draw_scaled(wanted, picture, 0, 0, 12, 8);
    } else {
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 12; ++x) wanted.at(x, y) = picture.at(x % 6, y % 4);
      }
    }
    return wanted;
  };

  // Both drawing calls (stretching and tiling) go through the realised palette.
  HWND a = popup(10, 10, 12, 8, PO_ZOOM2);
  HWND b = popup(40, 10, 12, 8, PO_TILE);
  ASSERT_EQ(load(a, first), 1);
  // Both pictures are loaded before either window is compared, so the first must keep its colours
  // with the second palette in use as well.
  ASSERT_EQ(load(b, second), 1);
  EXPECT_EQ(difference(client_of(a), wanted_with(first_palette, PO_ZOOM2)), "");
  EXPECT_EQ(difference(client_of(b), wanted_with(second_palette, PO_TILE)), "");

  // Activating the first window realises its palette over the other's; each repaints in its own.
  SetActiveWindow(a);
  // Makes the second window paint again after the first was activated; otherwise its old pixels
  // could pass the check.
  InvalidateRect(b, nullptr, TRUE);
  EXPECT_EQ(difference(client_of(a), wanted_with(first_palette, PO_ZOOM2)), "");
  EXPECT_EQ(difference(client_of(b), wanted_with(second_palette, PO_TILE)), "");
}

TEST_F(ShowWindowPaint, PaletteChangesRepaintOnlyWindowsWithAPalettePicture) {
  const std::string eight = write("eight.bmp", bmp8(3, 3, test_palette(1), [](int x, int y) { return x + y; }));
  const std::string rgb = write("rgb.bmp", bmp24(test_picture(3, 3)));
  // The three windows do not overlap, so painting or updating one cannot invalidate another.
  HWND with_palette = popup(10, 10, 8, 8, 0);
  HWND without = popup(30, 10, 8, 8, 0);
  HWND empty = popup(50, 10, 8, 8, 0);
  ASSERT_EQ(load(with_palette, eight), 1);
  ASSERT_EQ(load(without, rgb), 1);
  // Clears the update regions left by showing and loading, so that those found below come from the
  // messages.
  input::run_until_idle();

  for (UINT message : {WM_PALETTECHANGED, WM_SETFOCUS}) {
    SCOPED_TRACE(message);
    for (HWND hwnd : {with_palette, without, empty}) {
      // The window that changed the system palette realises its own again too.
      SendMessage(hwnd, message, reinterpret_cast<WPARAM>(with_palette), 0);
    }
    RECT update{};
    // Asked before any painting runs, since a paint would empty the region.
    EXPECT_TRUE(GetUpdateRect(with_palette, &update, FALSE));
    EXPECT_FALSE(GetUpdateRect(without, &update, FALSE));
    EXPECT_FALSE(GetUpdateRect(empty, &update, FALSE));
    // Paints the palette window again so that its region is empty when the second message is
    // tried. Left in place, it would make that round pass whatever the message did.
    input::run_until_idle();
  }
}

}  // namespace
}  // namespace orv::imglib::test
