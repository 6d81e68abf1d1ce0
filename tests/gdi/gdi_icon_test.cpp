/*
 * Builds small icons byte by byte, registers them as resources, loads them by number or name and
 * draws them to check how mask and picture combine with the background. Damaged copies of the same
 * bytes must be refused at registration. The system icons are loaded without a module and, unlike
 * the registered ones, must still draw after DestroyIcon.
 */
#include <gtest/gtest.h>
#include <platform/gdi.h>
#include <platform/gdi_surface.h>

#include <vector>

#include "canvas.h"

namespace {

using orv::gdi::testing::Canvas;

constexpr std::uint32_t kBack = 0x336699;

// Low byte first, as the format stores numbers; put32 likewise writes the low half first, so 22
// becomes 22, 0, 0, 0.
void put16(std::vector<std::uint8_t>& v, unsigned x) { v.insert(v.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8)}); }
void put32(std::vector<std::uint8_t>& v, unsigned x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}

// A 2 x 2 icon, 24 bits: top row opaque red, opaque green; bottom row transparent (black
// picture), inverting (white picture over a white mask).
std::vector<std::uint8_t> tiny_icon_image() {
  std::vector<std::uint8_t> v;
  put32(v, 40);
  put32(v, 2);
  put32(v, 4);  // twice the height: picture and mask
  put16(v, 1);
  put16(v, 24);
  // These six zero fields complete the 40-byte header announced by its first field.
  for (int i = 0; i < 6; ++i) put32(v, 0);
  // Picture rows, bottom first, 8 bytes each: (black, white), then (red, green).
  v.insert(v.end(), {0, 0, 0, 255, 255, 255, 0, 0});
  // Bytes are blue, green, red. Two pixels take 6 bytes, so two more pad the row to 8.
  v.insert(v.end(), {0, 0, 255, 0, 255, 0, 0, 0});
  // Mask rows, bottom first, 4 bytes each: bottom both transparent (1), top both opaque (0).
  v.insert(v.end(), {0xC0, 0, 0, 0});
  // The leftmost pixel is the highest bit, so 0xC0 above marks both pixels of its row.
  v.insert(v.end(), {0x00, 0, 0, 0});
  return v;
}

std::vector<std::uint8_t> ico_file(const std::vector<std::uint8_t>& image) {
  std::vector<std::uint8_t> v;
  put16(v, 0);
  put16(v, 1);
  put16(v, 1);
  v.insert(v.end(), {2, 2, 0, 0});
  put16(v, 1);
  put16(v, 24);
  put32(v, static_cast<unsigned>(image.size()));
  // The image starts after the 6-byte file header and one 16-byte directory entry: 6 + 16 = 22.
  put32(v, 22);
  v.insert(v.end(), image.begin(), image.end());
  return v;
}

TEST(Icons, DrawClearsByTheMaskThenInvertsByThePicture) {
  auto* module = reinterpret_cast<HINSTANCE>(0x6000);
  ASSERT_TRUE(orv::gdi::register_icon_resource(module, MAKEINTRESOURCE(3), ico_file(tiny_icon_image())));
  ASSERT_TRUE(orv::gdi::register_icon_resource(module, "PLAIN", tiny_icon_image()));
  // "PLAIN" is asked for in lower case, so names must match whatever their case. It also covers an
  // image registered without a directory.
  for (LPCSTR name : {MAKEINTRESOURCE(3), static_cast<LPCSTR>("plain")}) {
    HICON icon = LoadIcon(module, name);
    ASSERT_NE(icon, nullptr);
    Canvas c(4, 3, kBack);
    ASSERT_TRUE(DrawIcon(c.dc(), 1, 1, icon));
    EXPECT_EQ(c.at(1, 1), 0xFF0000u);
    EXPECT_EQ(c.at(2, 1), 0x00FF00u);
    EXPECT_EQ(c.at(1, 2), kBack);
    // A set mask bit keeps the background and white then inverts it: 0x336699 becomes 0xCC9966.
    EXPECT_EQ(c.at(2, 2), ~kBack & 0xFFFFFFu);
    EXPECT_EQ(c.count(kBack), 12 - 3);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIcon(c.dc(), 0, 0, icon));
  }
  EXPECT_EQ(LoadIcon(module, "MISSING"), nullptr);
}

TEST(Icons, MalformedIconBytesAreRefused) {
  auto* module = reinterpret_cast<HINSTANCE>(0x6001);
  const auto image = tiny_icon_image();
  auto odd_height = image;
  // Byte 8 is the low byte of the height. Picture and mask share it equally, so 3 cannot be split.
  odd_height[8] = 3;
  // The last 8 bytes are the two mask rows.
  const std::vector<std::uint8_t> no_mask(image.begin(), image.end() - 8);
  auto bad_directory = ico_file(image);
  bad_directory[18] = 0xFF;  // image offset past the end
  // The last entry has 4 bytes and ends inside the 6-byte file header.
  for (const auto& bytes : {odd_height, no_mask, bad_directory, std::vector<std::uint8_t>{0, 0, 1, 0}}) {
    EXPECT_FALSE(orv::gdi::register_icon_resource(module, "BAD", bytes));
  }
  EXPECT_EQ(LoadIcon(module, "BAD"), nullptr);
}

TEST(Icons, SystemIconsAreSharedAndOutliveDestroyIcon) {
  for (LPCSTR id : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK}) {
    HICON icon = LoadIcon(nullptr, id);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(nullptr, id), icon);
    EXPECT_TRUE(DestroyIcon(icon));
    Canvas c(40, 40, kBack);
    // Cut by the canvas edges on two sides.
    ASSERT_TRUE(DrawIcon(c.dc(), 20, -10, icon));
    const orv::gdi::Rect ink = c.ink(kBack);
    EXPECT_FALSE(ink.empty());
    EXPECT_GE(ink.left, 20);
    // A 32-pixel icon drawn from row -10 ends at -10 + 32 = 22.
    EXPECT_LE(ink.bottom, 22);
    EXPECT_EQ(orv::gdi::icon_picture(icon)->width(), 32);
  }
  EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(1)), nullptr);
}

}  // namespace
