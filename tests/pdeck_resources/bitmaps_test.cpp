// Every bitmap and icon the display loads, with the sizes its windows have, and what the
// pictures must show to work as digits, lamps and keys.
#include <gtest/gtest.h>
#include <platform/gdi.h>
#include <platform/gdi_surface.h>

#include <resources/pdeck/layout.h>
#include <resources/pdeck/resources.h>

#include <string>
#include <vector>

namespace {

struct Expected {
  int first;
  int last;
  int width;
  int height;
};

// Numbers and sizes as the display's windows have them.
const Expected kBitmaps[] = {
    {20, 20, 316, 218},   {30, 30, 316, 218},   {35, 35, 316, 321},   {40, 40, 316, 218},
    {50, 50, 316, 218},   {60, 60, 316, 218},   {70, 70, 316, 218},   {8, 19, 13, 20},
    {90, 94, 56, 5},      {95, 99, 87, 14},     {100, 103, 87, 5},    {21, 24, 213, 194},
    {31, 33, 153, 101},   {51, 53, 140, 53},    {61, 63, 88, 53},     {1203, 1203, 26, 18},
    {1206, 1206, 26, 18}, {1204, 1204, 26, 18}, {1205, 1205, 26, 18}, {1201, 1201, 26, 18},
    {1200, 1200, 26, 18}, {1212, 1212, 26, 18}, {1210, 1210, 85, 22}, {1213, 1213, 22, 18},
    {1211, 1211, 22, 18}, {1214, 1214, 22, 18}, {1207, 1207, 26, 18}, {1208, 1208, 95, 16},
    {1209, 1209, 95, 16}, {1202, 1202, 30, 18},
};

HINSTANCE pdeck() {
  const HINSTANCE instance = orv::pdeck::resources::register_resources();
  EXPECT_NE(instance, nullptr);
  return instance;
}

// The bitmap's pixels, copied out of a memory context.
orv::gdi::Surface pixels(int number) {
  const HBITMAP bitmap = LoadBitmap(pdeck(), MAKEINTRESOURCE(number));
  if (bitmap == nullptr) return {};
  orv::gdi::Surface copy = *orv::gdi::bitmap_surface(bitmap);
  DeleteObject(bitmap);
  return copy;
}

double luminance(const orv::gdi::Surface& s) {
  double sum = 0;
  for (std::uint32_t p : s.pixels()) sum += ((p >> 16) & 0xFF) * 0.3 + ((p >> 8) & 0xFF) * 0.59 + (p & 0xFF) * 0.11;
  return s.pixels().empty() ? 0 : sum / static_cast<double>(s.pixels().size());
}

// Pixels of a display segment that is lit: bright and green.
std::vector<std::pair<int, int>> lit_pixels(const orv::gdi::Surface& s) {
  std::vector<std::pair<int, int>> lit;
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      if (((s.at(x, y) >> 8) & 0xFF) > 180) lit.emplace_back(x, y);
    }
  }
  return lit;
}

TEST(PdeckBitmaps, EveryNumberedBitmapLoadsWithItsWindowsSize) {
  for (const Expected& e : kBitmaps) {
    for (int n = e.first; n <= e.last; ++n) {
      for (int face : n >= 1200 ? std::vector<int>{n, n + 2000} : std::vector<int>{n}) {
        const HBITMAP bitmap = LoadBitmap(pdeck(), MAKEINTRESOURCE(face));
        ASSERT_NE(bitmap, nullptr) << "bitmap " << face;
        BITMAP info{};
        ASSERT_GT(GetObject(bitmap, sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, e.width) << "bitmap " << face;
        EXPECT_EQ(info.bmHeight, e.height) << "bitmap " << face;
        DeleteObject(bitmap);
      }
    }
  }
}

TEST(PdeckBitmaps, IconsOneToSixLoadWithAPictureAndAMask) {
  for (int n = 1; n <= 6; ++n) {
    const HICON icon = LoadIcon(pdeck(), MAKEINTRESOURCE(n));
    ASSERT_NE(icon, nullptr) << "icon " << n;
    const orv::gdi::Surface* mask = orv::gdi::icon_mask(icon);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->width(), 32);
    EXPECT_EQ(mask->height(), 32);
    int opaque = 0;
    for (std::uint32_t p : mask->pixels()) opaque += (p & 0xFFFFFF) == 0 ? 1 : 0;
    // A silhouette: neither an empty icon nor a square block.
    EXPECT_GT(opaque, 200) << "icon " << n;
    EXPECT_LT(opaque, 32 * 32) << "icon " << n;
    DestroyIcon(icon);
  }
  EXPECT_EQ(LoadIcon(pdeck(), MAKEINTRESOURCE(7)), nullptr);
}

TEST(PdeckBitmaps, DigitsShowTheirSegments) {
  // Blank shows nothing lit; the dash only the middle bar; 8 every segment; 1 two.
  EXPECT_TRUE(lit_pixels(pixels(9)).empty());
  const auto dash = lit_pixels(pixels(8));
  ASSERT_FALSE(dash.empty());
  for (const auto& [x, y] : dash) EXPECT_TRUE(y >= 8 && y <= 12) << x << "," << y;
  const std::size_t eight = lit_pixels(pixels(18)).size();
  const std::size_t zero = lit_pixels(pixels(10)).size();
  const std::size_t one = lit_pixels(pixels(11)).size();
  EXPECT_GT(eight, zero);
  EXPECT_GT(zero, one);
  EXPECT_GT(one, dash.size());
  // Every digit differs from every other.
  for (int a = 10; a <= 19; ++a) {
    for (int b = a + 1; b <= 19; ++b) {
      const auto pa = pixels(a);
      const auto pb = pixels(b);
      EXPECT_FALSE(std::equal(pa.pixels().begin(), pa.pixels().end(), pb.pixels().begin())) << a << " " << b;
    }
  }
}

TEST(PdeckBitmaps, PressedKeysAreDarkerAndLowerThanReleasedOnes) {
  for (int id = 200; id <= 214; ++id) {
    const auto released = pixels(1000 + id);
    const auto pressed = pixels(3000 + id);
    EXPECT_LT(luminance(pressed), luminance(released)) << "button " << id;
    // A pressed key sits one pixel lower: where the released key has its lit top edge, the
    // pressed one shows the dark recess around it.
    const int x = released.width() / 2;
    EXPECT_GT((released.at(x, 1) >> 8) & 0xFF, ((pressed.at(x, 1) >> 8) & 0xFF) + 40) << "button " << id;
  }
}

TEST(PdeckBitmaps, IndicatorsAndDeviceFramesDifferFromEachOther) {
  const std::vector<std::vector<int>> sets{{90, 91, 92, 93, 94}, {95, 96, 97, 98, 99}, {100, 101, 102, 103},
                                           {21, 22, 23, 24}, {31, 32, 33}, {51, 52, 53}, {61, 62, 63}};
  for (const auto& set : sets) {
    for (std::size_t i = 0; i < set.size(); ++i) {
      for (std::size_t j = i + 1; j < set.size(); ++j) {
        const auto a = pixels(set[i]);
        const auto b = pixels(set[j]);
        EXPECT_FALSE(std::equal(a.pixels().begin(), a.pixels().end(), b.pixels().begin()))
            << set[i] << " and " << set[j] << " look the same";
      }
    }
  }
}

TEST(PdeckBitmaps, TheSongPanelWithoutItsTextHasNoEmptyDeviceBay) {
  // Without the song text no device picture lies over the song panel's bay: the panel itself
  // must fill it, where the panel with the text leaves it to the picture.
  const orv::pdeck::layout::Place& bay = orv::pdeck::layout::kSongPicture.place;
  const auto plain = pixels(30);
  const auto with_text = pixels(35);
  int differing = 0;
  for (int y = bay.y; y < bay.y + bay.height; ++y) {
    for (int x = bay.x; x < bay.x + bay.width; ++x) differing += plain.at(x, y) != with_text.at(x, y) ? 1 : 0;
  }
  EXPECT_GT(differing, bay.width * bay.height / 4);
}

}  // namespace
