// The four picture encodings, decoded into a small frame through chunk buffers of every size.
#include "flm/picture_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "film_builder.h"
#include "flm/opcodes.h"

namespace orv::animlib::flm {
namespace {

using orv::testing::flm::Bytes;

constexpr int kWidth = 5;
constexpr int kStride = 8;  // wider than the frame: rows must be found by the stride
constexpr int kHeight = 4;
constexpr std::uint8_t kUntouched = 0xEE;

struct Decoded {
  bool ok = false;
  std::size_t consumed = 0;
  std::vector<std::string> rows;  // top row first, "." for an untouched pixel, else a hex digit
  bool padding_untouched = true;
};

// `data` holds the picture's L bytes (and whatever the film has after them).
Decoded decode(std::uint8_t encoding, const Bytes& data, std::uint16_t length, PictureRect rect,
               std::size_t buffer_bytes) {
  std::vector<std::uint8_t> pixels(kStride * kHeight, kUntouched);  // exactly the frame
  std::vector<std::uint8_t> buffer(buffer_bytes);
  Decoded out;
  const ReadBytes read = [&](std::uint8_t* to, std::size_t count) {
    if (count > data.size() - out.consumed) return false;
    std::copy_n(data.begin() + static_cast<long>(out.consumed), count, to);
    out.consumed += count;
    return true;
  };
  out.ok = decode_picture({encoding, length}, {pixels.data(), kWidth, kStride, kHeight, rect}, buffer, read);
  for (int y = 0; y < kHeight; ++y) {
    const std::uint8_t* row = pixels.data() + (kHeight - 1 - y) * kStride;
    std::string text;
    for (int x = 0; x < kWidth; ++x) {
      text += row[x] == kUntouched ? '.' : "0123456789abcdef"[row[x] & 15];
    }
    for (int x = kWidth; x < kStride; ++x) out.padding_untouched = out.padding_untouched && row[x] == kUntouched;
    out.rows.push_back(text);
  }
  return out;
}

struct Case {
  const char* name;
  std::uint8_t encoding;
  Bytes data;  // L is its size
  std::vector<std::string> rows;
};

TEST(PictureDecoder, EachEncodingFillsTheRectangleAndUsesExactlyItsBytes) {
  const PictureRect rect{1, 1, 3, 2};
  const Case cases[] = {
      // Two bytes after the picture's six are not drawn.
      {"raw", kEncodingRaw, {1, 2, 3, 4, 5, 6, 7, 8}, {".....", ".123.", ".456.", "....."}},
      // A run of 3 goes on in the next row, a count of 0 draws nothing, and the run after the
      // last row is not drawn.
      {"runs", kEncodingRuns, {2, 7, 0, 9, 3, 8, 1, 6, 5, 1}, {".....", ".778.", ".886.", "....."}},
      // 0x80 is one pixel of its own value; 0x83 c is three of c; the last run is cut at the end.
      {"literals", kEncodingLiterals, {0x80, 0x83, 5, 0x01, 0x82, 9}, {".....", ".055.", ".519.", "....."}},
      // Offsets wrap at 16 bits (0xFFFF + 1 is the first pixel), each skip moves before its pixel,
      // and three bytes too few for a group are passed over.
      {"pixel list", kEncodingPixelList, {0xFF, 0xFF, 3, 0, 1, 4, 4, 5, 1, 6, 1, 0, 1, 0, 1, 7, 9, 9, 9},
       {".....", ".4.7.", "..56.", "....."}},
  };
  for (const Case& c : cases) {
    for (std::size_t buffer : {std::size_t{65535}, std::size_t{5}, std::size_t{1}}) {
      SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(buffer));
      const auto length = static_cast<std::uint16_t>(c.data.size());
      Bytes film = c.data;
      film.push_back(0x42);  // the next command: never read by the picture
      const Decoded got = decode(c.encoding, film, length, rect, buffer);
      EXPECT_TRUE(got.ok);
      EXPECT_EQ(got.consumed, c.data.size());
      EXPECT_EQ(got.rows, c.rows);
      EXPECT_TRUE(got.padding_untouched);
    }
  }
}

TEST(PictureDecoder, PixelsOutsideTheFrameAreClipped) {
  const Case cases[] = {
      // A rectangle hanging over the right and bottom edges.
      {"raw", kEncodingRaw, {1, 2, 3, 4, 5, 6}, {".....", ".....", ".....", "...12"}},
      {"runs", kEncodingRuns, {6, 3}, {".....", ".....", ".....", "...33"}},
      // Pixels past the right edge or below the last row are dropped.
      {"pixel list", kEncodingPixelList, {0, 0, 3, 0, 0, 1, 2, 2, 200, 3}, {".....", ".....", ".....", "...1."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded got = decode(c.encoding, c.data, static_cast<std::uint16_t>(c.data.size()), {3, 3, 3, 2}, 64);
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.rows, c.rows);
    EXPECT_TRUE(got.padding_untouched);
  }
  // A pixel list in a rectangle two rows high reaches the frame's rows below it.
  const Decoded below = decode(kEncodingPixelList, {0, 0, 1, 0, 7, 5}, 6, {0, 0, 3, 2}, 64);
  EXPECT_EQ(below.rows, (std::vector<std::string>{".....", ".....", ".5...", "....."}));
}

TEST(PictureDecoder, UnknownEncodingsEmptyPicturesAndShortData) {
  const PictureRect rect{0, 0, 3, 2};
  const std::vector<std::string> nothing = {".....", ".....", ".....", "....."};
  // An encoding the player does not know draws nothing but passes over its data.
  Decoded got = decode(5, {1, 2, 3, 4, 0x42}, 4, rect, 64);
  EXPECT_TRUE(got.ok);
  EXPECT_EQ(got.consumed, 4u);
  EXPECT_EQ(got.rows, nothing);
  // Length 0 reads nothing, even of a known encoding.
  got = decode(kEncodingRaw, {1, 2, 3}, 0, rect, 64);
  EXPECT_TRUE(got.ok);
  EXPECT_EQ(got.consumed, 0u);
  // Data that ends early fails; a buffer of one row has drawn that row by then.
  got = decode(kEncodingRaw, {1, 2, 3, 4}, 6, rect, 3);
  EXPECT_FALSE(got.ok);
  EXPECT_EQ(got.rows, (std::vector<std::string>{"123..", ".....", ".....", "....."}));
  got = decode(kEncodingRaw, {1, 2, 3, 4}, 6, rect, 64);
  EXPECT_FALSE(got.ok);
  EXPECT_EQ(got.rows, nothing);
}

}  // namespace
}  // namespace orv::animlib::flm
