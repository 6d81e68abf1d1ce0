// Photo CD reader on generated files: colour conversion, row layout and the quarter turn.
#include <gtest/gtest.h>

#include <cstring>

#include "core/picture_sink.h"
#include "fixtures.h"
#include "readers/readers.h"

namespace orv::imglib::test {
namespace {

constexpr std::size_t kImage = 196608;
constexpr std::size_t kGroup = 768 * 3;
constexpr std::size_t kOrientation = 0x2F84B;

// A file of 786,432 bytes: every luminance byte `y`, chroma bytes `c1`, `c2`.
ByteVec make_pcd(std::uint8_t y, std::uint8_t c1, std::uint8_t c2, std::uint8_t orientation = 0) {
  ByteVec file(kImage + 256 * kGroup, 0);
  for (std::size_t g = 0; g < 256; ++g) {
    std::uint8_t* group = file.data() + kImage + g * kGroup;
    std::fill(group, group + 1536, y);
    std::fill(group + 1536, group + 1920, c1);
    std::fill(group + 1920, group + 2304, c2);
  }
  file[kOrientation] = orientation;
  return file;
}

std::array<std::uint8_t, 3> rgb_at(const Rgb& s, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(x)) * 3;
  return {s.rgb[i], s.rgb[i + 1], s.rgb[i + 2]};
}

TEST(PcdReader, ColourConversion) {
  struct Case {
    std::uint8_t y, c1, c2;
    std::array<std::uint8_t, 3> rgb;
  };
  const Case cases[] = {
      {0, 156, 137, {0, 0, 0}},          // no chroma: black
      {255, 156, 137, {255, 255, 255}},  // 1.3584 x 255 = 346.392, clamped
      {100, 156, 137, {136, 136, 136}},  // 135.84
      {128, 200, 100, {106, 189, 255}},  // 106.4797, 189.2475, 271.46 clamped
      {10, 100, 137, {14, 38, 0}},       // 13.584, 37.679, -110.6 clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::vector<int>{c.y, c.c1, c.c2}));
    Picture p = decode(make_pcd(c.y, c.c1, c.c2), ReadResult::ok, "PCD");
    const Rgb s = shown(p);
    EXPECT_EQ(rgb_at(s, 0, 0), c.rgb);
    EXPECT_EQ(rgb_at(s, 767, 511), c.rgb);
  }
}

TEST(PcdReader, HeaderAndRowLayout) {
  ByteVec file = make_pcd(0, 156, 137);
  // Group 1: the upper row (picture row 2) gets Y = 100 at x = 5, the lower row (3) Y = 200 at x = 6;
  // the chroma pair of x = 6 and 7 turns blue up.
  std::uint8_t* group = file.data() + kImage + kGroup;
  group[5] = 100;
  group[768 + 6] = 200;
  group[1536 + 3] = 170;  // C1 of x = 6, 7
  Picture p = decode(file, ReadResult::ok, "PCD");
  const auto& h = p.info.bmiHeader;
  EXPECT_EQ(h.biWidth, 768);
  EXPECT_EQ(h.biHeight, 512);
  EXPECT_EQ(h.biBitCount, 24);
  EXPECT_EQ(h.biSizeImage, 1179648u);
  EXPECT_EQ(h.biClrUsed, 256u);
  const Rgb s = shown(p);
  EXPECT_EQ(rgb_at(s, 5, 2), (std::array<std::uint8_t, 3>{136, 136, 136}));
  EXPECT_EQ(rgb_at(s, 5, 3), (std::array<std::uint8_t, 3>{0, 0, 0}));
  // Y = 200 with c1 = 14: red 271.68 -> 255, green 271.68 - 6.02 -> 255, blue 271.68 + 31.05 -> 255.
  EXPECT_EQ(rgb_at(s, 6, 3), (std::array<std::uint8_t, 3>{255, 255, 255}));
  // Y = 0 with c1 = 14: blue 31.05 -> 31, green -6.02 -> 0.
  EXPECT_EQ(rgb_at(s, 7, 2), (std::array<std::uint8_t, 3>{0, 0, 31}));
  EXPECT_EQ(rgb_at(s, 8, 2), (std::array<std::uint8_t, 3>{0, 0, 0}));
}

TEST(PcdReader, OrientationTurnsAQuarterAnticlockwise) {
  for (std::uint8_t orientation : {0, 1, 2, 3, 4, 8, 9}) {
    SCOPED_TRACE(static_cast<int>(orientation));
    ByteVec file = make_pcd(0, 156, 137, orientation);
    file[kImage + 767] = 100;  // top row, last column
    file[kImage + 0] = 255;    // top row, first column
    Picture p = decode(file, ReadResult::ok, "PCD");
    const Rgb s = shown(p);
    if (orientation % 4 == 0) {
      EXPECT_EQ(s.width, 768);
      EXPECT_EQ(rgb_at(s, 767, 0)[0], 136);
      continue;
    }
    EXPECT_EQ(s.width, 512);
    EXPECT_EQ(s.height, 768);
    EXPECT_EQ(p.info.bmiHeader.biSizeImage, 1536u * 768u);
    EXPECT_EQ(rgb_at(s, 0, 0)[0], 136);    // the top right corner turns to the top left
    EXPECT_EQ(rgb_at(s, 0, 767)[0], 255);  // the top left corner to the bottom left
    EXPECT_EQ(rgb_at(s, 1, 0)[0], 0);
  }
}

TEST(PcdReader, SizeDecidesAndShortDataIsAReadError) {
  ByteVec file = make_pcd(0, 156, 137);
  file.resize(786430);
  decode(file, ReadResult::not_this_format);
  file.resize(786431);  // passes the size test, but the last group lacks a byte
  decode(file, ReadResult::error, "PCD");
}

TEST(PcdReader, FilesWithAnotherReadersSignatureAreNotPhotoCd) {
  struct Case {
    const char* start;
    ReadResult result;
  };
  const Case cases[] = {
      {"GIF87a", ReadResult::not_this_format}, {"GIF89a", ReadResult::not_this_format},
      {"BM", ReadResult::not_this_format},     {"GIF88a", ReadResult::ok},
      {"BA", ReadResult::ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    ByteVec file = make_pcd(0, 156, 137);
    std::copy(c.start, c.start + std::strlen(c.start), file.begin());
    Picture picture;
    MemorySink sink(picture);
    MemorySource source(file);
    EXPECT_EQ(read_pcd(source, sink), c.result);
  }
}

TEST(PcdReader, ReadsOnlyTheBytesItUses) {
  ByteVec file = make_pcd(0, 156, 137);
  file.resize(4'000'000, 0x55);  // a long tail that nothing needs
  RecordingSource source(file);
  Picture picture;
  MemorySink sink(picture);
  ASSERT_EQ(read_pcd(source, sink), ReadResult::ok);
  EXPECT_LE(source.bytes_read(), 6u + 1u + 256u * kGroup);  // signature test, orientation, groups
  EXPECT_LE(source.largest_read(), kGroup);
}

}  // namespace
}  // namespace orv::imglib::test
