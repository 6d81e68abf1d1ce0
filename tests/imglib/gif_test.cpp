// GIF reader on byte fixtures: interlacing, colour tables, LZW corner cases and refusals.
#include <gtest/gtest.h>

#include "core/picture_sink.h"
#include "fixtures.h"
#include "readers/readers.h"

#include <numeric>

namespace orv::imglib::test {
namespace {

const char* const kUnknownFormat = "This image file has an unknown file format.";

// Packs codes of the given widths, least significant bit first, into one sub-block stream.
ByteVec pack_codes(const std::vector<std::pair<unsigned, unsigned>>& codes) {
  ByteVec data;
  std::uint32_t acc = 0;
  unsigned bits = 0;
  for (auto [code, width] : codes) {
    acc |= code << bits;
    bits += width;
    while (bits >= 8) {
      data.push_back(static_cast<std::uint8_t>(acc));
      acc >>= 8;
      bits -= 8;
    }
  }
  if (bits) data.push_back(static_cast<std::uint8_t>(acc));
  ByteWriter w;
  for (std::size_t i = 0; i < data.size(); i += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - i);
    w.u8(static_cast<unsigned>(n));
    w.bytes.insert(w.bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                   data.begin() + static_cast<std::ptrdiff_t>(i + n));
  }
  return w.u8(0).bytes;
}

// A 256-colour GIF whose image data is the given code stream.
ByteVec gif_with_codes(int width, int height, unsigned min_code_size, const std::vector<std::pair<unsigned, unsigned>>& codes) {
  GifSpec spec;
  spec.width = width;
  spec.height = height;
  ByteVec file = make_gif(spec);
  // Keep the header, colour table and image descriptor; replace the data.
  file.resize(13 + 768 + 10);
  file.push_back(static_cast<std::uint8_t>(min_code_size));
  ByteVec data = pack_codes(codes);
  file.insert(file.end(), data.begin(), data.end());
  file.push_back(0x3B);
  return file;
}

TEST(GifReader, HeaderAndColoursOfAPlainImage) {
  GifSpec spec;
  spec.width = 5;
  spec.height = 2;
  spec.pixels = {0, 1, 2, 3, 4, 250, 251, 252, 253, 254};
  Picture p = decode(make_gif(spec), ReadResult::ok, "GIF");
  const auto& h = p.info.bmiHeader;
  EXPECT_EQ(h.biWidth, 5);
  EXPECT_EQ(h.biHeight, 2);
  EXPECT_EQ(h.biBitCount, 8);
  EXPECT_EQ(h.biSizeImage, 16u);
  EXPECT_EQ(h.biClrUsed, 256u);
  EXPECT_EQ(h.biXPelsPerMeter, 0);
  EXPECT_EQ(index_at(p, 4, 0), 4);
  EXPECT_EQ(index_at(p, 0, 1), 250);
  EXPECT_EQ(p.info.bmiColors[200].rgbRed, gif_red(200));
  EXPECT_EQ(p.info.bmiColors[200].rgbGreen, 200);
  EXPECT_EQ(p.info.bmiColors[200].rgbBlue, 55);
}

TEST(GifReader, InterlacedRowsGoToTheirPasses) {
  struct Case {
    int height;
    std::vector<int> rows;  // picture row of each file row
  };
  for (const Case& c : {Case{3, {0, 2, 1}}, Case{10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}}, Case{1, {0}}}) {
    SCOPED_TRACE(c.height);
    GifSpec spec;
    spec.width = 2;
    spec.height = c.height;
    spec.interlaced = true;
    for (int i = 0; i < c.height; ++i) spec.pixels.insert(spec.pixels.end(), 2, static_cast<std::uint8_t>(i + 1));
    Picture p = decode(make_gif(spec), ReadResult::ok, "GIF");
    for (int i = 0; i < c.height; ++i) EXPECT_EQ(index_at(p, 1, c.rows[static_cast<std::size_t>(i)]), i + 1) << "file row " << i;
  }
}

TEST(GifReader, LocalTableWinsOverASmallerGlobalOne) {
  GifSpec spec;
  spec.global_size_bits = 5;  // 64 colours
  spec.local_table = true;
  spec.pixels = {77};
  Picture p = decode(make_gif(spec), ReadResult::ok, "GIF");
  EXPECT_EQ(p.info.bmiColors[77].rgbRed, gif_red(77));
  EXPECT_EQ(p.info.bmiColors[200].rgbGreen, 200);  // only the local table has entry 200
}

TEST(GifReader, ExtensionsBeforeTheImage) {
  const ByteVec comment = ByteWriter().raw({0x21, 0xFE, 3}).text("abc").raw({2}).text("de").u8(0).bytes;
  const ByteVec control = ByteWriter().raw({0x21, 0xF9, 4, 0, 0, 0, 0, 0}).bytes;
  const ByteVec application = ByteWriter().raw({0x21, 0xFF, 11}).text("NETSCAPE2.0").raw({3, 1, 0, 0, 0}).bytes;
  GifSpec spec;
  spec.pixels = {9};
  spec.before_image = comment;
  EXPECT_EQ(index_at(decode(make_gif(spec), ReadResult::ok, "GIF"), 0, 0), 9);
  const std::pair<ByteVec, const char*> refusals[] = {
      {control, "a graphic control extension ahead of the image"},
      {application, "an application extension ahead of the image"},
  };
  for (const auto& [refused, feature] : refusals) {
    SCOPED_TRACE(feature);
    spec.before_image = comment;
    spec.before_image.insert(spec.before_image.end(), refused.begin(), refused.end());
    Picture picture;
    const DecodeOutcome outcome = decode_picture(make_gif(spec), picture);
    EXPECT_EQ(outcome.result, ReadResult::not_this_format);
    EXPECT_EQ(read_result_message(outcome.result), kUnknownFormat);
    EXPECT_EQ(outcome.declined_by, "GIF");
    EXPECT_EQ(outcome.declined, feature);
  }
}

TEST(GifReader, ImageDataLongerThanTheBuffersIsReadInPieces) {
  GifSpec spec;
  spec.width = 300;
  spec.height = 300;
  for (int i = 0; i < 300 * 300; ++i) spec.pixels.push_back(static_cast<std::uint8_t>((i * 31) ^ (i >> 8)));
  const ByteVec file = make_gif(spec);
  ASSERT_GT(file.size(), 10 * 8000u);
  RecordingSource source(file);
  Picture picture;
  MemorySink sink(picture);
  ASSERT_EQ(read_gif(source, sink), ReadResult::ok);
  EXPECT_LE(source.largest_read(), 8000u);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 300; ++x) {
      if (index_at(picture, x, y) != spec.pixels[static_cast<std::size_t>(y * 300 + x)]) {
        FAIL() << "pixel " << x << "," << y;
      }
    }
  }
}

TEST(GifReader, LargeDeclinedGifIsNotTakenAsPhotoCd) {
  // The Photo CD reader checks only the size: a declined GIF89a of its size was once "decoded".
  GifSpec spec;
  spec.width = 1000;
  spec.height = 800;
  spec.pixels.assign(1000 * 800, 0);
  std::iota(spec.pixels.begin(), spec.pixels.end(), std::uint8_t{0});
  spec.before_image = ByteWriter().raw({0x21, 0xF9, 4, 1, 0, 0, 0, 0}).bytes;
  const ByteVec file = make_gif(spec);
  ASSERT_GE(file.size(), 786'431u);
  Picture picture;
  const DecodeOutcome outcome = decode_picture(file, picture);
  EXPECT_EQ(outcome.result, ReadResult::not_this_format);
  EXPECT_EQ(outcome.declined_by, "GIF");
  EXPECT_TRUE(picture.pixels.empty());
}

TEST(GifReader, FewerThan256ColoursAreNotSupported) {
  for (bool local : {false, true}) {
    GifSpec spec;
    spec.pixels = {1};
    spec.global_size_bits = local ? 7 : 3;  // 16 colours
    spec.local_table = local;
    spec.local_size_bits = 3;
    Picture picture;
    const DecodeOutcome outcome = decode_picture(make_gif(spec), picture);
    EXPECT_EQ(outcome.result, ReadResult::not_supported);
    EXPECT_EQ(outcome.reader, "GIF");  // no other reader was tried
    EXPECT_EQ(read_result_message(outcome.result), kUnknownFormat);
    EXPECT_EQ(outcome.declined, "colour tables of 16 colours");
    EXPECT_TRUE(picture.pixels.empty());
  }
}

TEST(GifReader, CodeEqualToNextFreeEntry) {
  // Min code size 2: clear 4, end 5, first free 6. "1, 6" is 1 followed by "1 1", the string of
  // the entry that code 6 itself creates; then 7 = "1 1 1" (made from 6 and its first pixel),
  // after which entry 8 needs codes of 4 bits.
  const ByteVec file = gif_with_codes(6, 1, 2, {{4, 3}, {1, 3}, {6, 3}, {7, 3}, {5, 4}});
  Picture p = decode(file, ReadResult::ok, "GIF");
  for (int x = 0; x < 6; ++x) EXPECT_EQ(index_at(p, x, 0), 1) << x;
}

TEST(GifReader, StreamWithoutLeadingClearCode) {
  // The first code is taken as a plain pixel, as after a clear code.
  const ByteVec file = gif_with_codes(3, 1, 2, {{2, 3}, {3, 3}, {6, 3}, {5, 3}});
  Picture p = decode(file, ReadResult::ok, "GIF");
  EXPECT_EQ(index_at(p, 0, 0), 2);
  EXPECT_EQ(index_at(p, 1, 0), 3);
  EXPECT_EQ(index_at(p, 2, 0), 2);  // code 6 is "2 3"; its 3 falls past the row and is dropped
}

// Literal codes of the widths a decoder expects, without clear codes: the table fills up.
std::vector<std::pair<unsigned, unsigned>> filling_codes(std::size_t literals) {
  std::vector<std::pair<unsigned, unsigned>> codes{{256, 9}};
  unsigned width = 9;
  unsigned next_free = 258;
  for (std::size_t i = 0; i < literals; ++i) {
    codes.emplace_back(static_cast<unsigned>(i % 256), width);
    if (i == 0) continue;  // the first code after a clear makes no entry
    if (++next_free == (1u << width) && width < 12) ++width;
  }
  codes.emplace_back(257, width);
  return codes;
}

TEST(GifReader, FullCodeTableWithoutClearCode) {
  // 1 + 3838 literals make entries 258..4095; the end code still decodes. One more literal, and
  // the table would need entry 4096.
  const std::size_t fits = 1 + (4096 - 258);
  decode(gif_with_codes(fits, 1, 8, filling_codes(fits)), ReadResult::ok, "GIF");
  Picture picture;
  EXPECT_EQ(decode_picture(gif_with_codes(fits + 1, 1, 8, filling_codes(fits + 1)), picture).result,
            ReadResult::not_this_format);
}

TEST(GifReader, MalformedFiles) {
  GifSpec spec;
  spec.width = 4;
  spec.height = 4;
  spec.pixels.assign(16, 3);
  const ByteVec good = make_gif(spec);
  struct Case {
    const char* name;
    ByteVec file;
    ReadResult result;
  };
  auto edited = [&](auto change) {
    ByteVec f = good;
    change(f);
    return f;
  };
  const Case cases[] = {
      {"shorter than the screen descriptor", ByteVec(good.begin(), good.begin() + 12), ReadResult::not_this_format},
      {"version 88a", edited([](ByteVec& f) { f[4] = '8'; }), ReadResult::not_this_format},
      {"colour table cut short", ByteVec(good.begin(), good.begin() + 400), ReadResult::error},
      {"nothing after the colour table", ByteVec(good.begin(), good.begin() + 781), ReadResult::error},
      {"trailer before any image", edited([](ByteVec& f) { f[781] = 0x3B; }), ReadResult::not_this_format},
      {"image descriptor cut short", ByteVec(good.begin(), good.begin() + 786), ReadResult::not_this_format},
      {"width above 8000", edited([](ByteVec& f) { f[786] = 0x41; f[787] = 0x1F; }), ReadResult::not_this_format},
      {"data ends before the end code", ByteVec(good.begin(), good.end() - 6), ReadResult::error},
      {"code size 9", edited([](ByteVec& f) { f[791] = 9; }), ReadResult::not_this_format},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture;
    EXPECT_EQ(decode_picture(c.file, picture).result, c.result);
  }
}

TEST(GifReader, PixelsPastTheLastRowAreDropped) {
  GifSpec spec;
  spec.width = 3;
  spec.height = 2;
  spec.pixels.resize(50);
  std::iota(spec.pixels.begin(), spec.pixels.end(), std::uint8_t{1});
  Picture p = decode(make_gif(spec), ReadResult::ok, "GIF");
  EXPECT_EQ(p.pixels.size(), 8u);
  EXPECT_EQ(index_at(p, 2, 1), 6);
}

}  // namespace
}  // namespace orv::imglib::test
