// Targa reader on small byte fixtures.
#include <gtest/gtest.h>

#include "fixtures.h"

#include <algorithm>

namespace orv::imglib::test {
namespace {

// Builds Targa files in memory and checks what the reader makes of them. A test fills in a
// TgaSpec, make_tga turns it into bytes, and the decoded picture is checked through its header,
// its colours or its palette indices. The defaults describe one uncompressed 24-bit pixel but hold
// no pixel data, so a test supplies its own. Nothing compares the stated sizes with the data,
// which lets tests build files that are cut short. sample_pixels and encode_packets give the same
// picture plain and run-length coded.
struct TgaSpec {
  unsigned id_length = 0;
  unsigned map_type = 0;
  // 1 is colour-mapped, 2 true colour and 3 grey, all uncompressed; 10 is run-length true colour.
  unsigned image_type = 2;
  unsigned map_first = 0;
  unsigned map_length = 0;
  unsigned map_bits = 0;
  unsigned width = 1;
  unsigned height = 1;
  unsigned depth = 24;
  // Bit 0x20 puts the first row at the top; without it the rows run from the bottom up.
  unsigned descriptor = 0;
  ByteVec map;
  ByteVec data;
};

ByteVec make_tga(const TgaSpec& s) {
  ByteWriter w;
  // The two writer lines make the 18 header bytes, 8 here and 10 in the next, so the fields must
  // keep this order and width.
  w.u8(s.id_length).u8(s.map_type).u8(s.image_type).u16(s.map_first).u16(s.map_length).u8(s.map_bits);
  w.u16(0).u16(0).u16(s.width).u16(s.height).u8(s.depth).u8(s.descriptor);
  // The reader finds each block by the lengths before it, so the order must stay id, colour map,
  // pixels.
  w.fill(s.id_length, 0xEE).raw(s.map).raw(s.data);
  return w.bytes;
}

// 5 x 3 pixels of 24 bits, distinct, with a run of six equal pixels across the first row end.
ByteVec sample_pixels(bool top_first) {
  std::vector<ByteVec> rows(3);
  for (unsigned y = 0; y < 3; ++y) {
    for (unsigned x = 0; x < 5; ++x) {
      // Only the top-first order joins these into one run of six. Bottom-first puts row 1 before
      // row 0, which leaves two runs of three, and there a raw packet crosses the row end instead.
      const bool in_run = (y == 0 && x >= 2) || (y == 1 && x < 3);
      rows[y].insert(rows[y].end(), {static_cast<std::uint8_t>(in_run ? 9 : x + 10 * y),
                                     static_cast<std::uint8_t>(in_run ? 99 : 50 + y), 200});
    }
  }
  ByteVec out;
  for (unsigned i = 0; i < 3; ++i) {
    const ByteVec& row = rows[top_first ? i : 2 - i];
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// Run-length packets over the whole pixel stream, ignoring row ends: runs of two or more equal
// pixels become run packets, everything else raw packets.
ByteVec encode_packets(const ByteVec& pixels, std::size_t pixel_bytes) {
  const std::size_t count = pixels.size() / pixel_bytes;
  auto same = [&](std::size_t a, std::size_t b) {
    return std::equal(pixels.begin() + static_cast<std::ptrdiff_t>(a * pixel_bytes),
                      pixels.begin() + static_cast<std::ptrdiff_t>((a + 1) * pixel_bytes),
                      pixels.begin() + static_cast<std::ptrdiff_t>(b * pixel_bytes));
  };
  auto pixel = [&](std::size_t i) {
    return ByteVec(pixels.begin() + static_cast<std::ptrdiff_t>(i * pixel_bytes),
                   pixels.begin() + static_cast<std::ptrdiff_t>((i + 1) * pixel_bytes));
  };
  ByteWriter w;
  // The loop has no step of its own; both branches move i on by at least one pixel.
  for (std::size_t i = 0; i < count;) {
    std::size_t run = 1;
    while (i + run < count && run < 128 && same(i, i + run)) ++run;
    if (run >= 2) {
      // The high bit marks a run and the low seven bits hold its length less one, so six pixels
      // give 0x85 and the limit of 128 gives 0xFF.
      w.u8(0x80 | (run - 1)).raw(pixel(i));
      i += run;
      continue;
    }
    // Pixel i is known to differ from the next one. The packet grows until the pixel after it
    // would start a run; the last pixel of the stream has no successor and is taken in.
    std::size_t raw = 1;
    while (i + raw < count && raw < 128 && !(i + raw + 1 < count && same(i + raw, i + raw + 1))) ++raw;
    w.u8(raw - 1);
    for (std::size_t k = 0; k < raw; ++k) w.raw(pixel(i + k));
    i += raw;
  }
  return w.bytes;
}

ByteVec sample_packets(bool top_first) { return encode_packets(sample_pixels(top_first), 3); }

TEST(TgaReader, RunLengthPacketsAcrossRowsMatchTheUncompressedFile) {
  for (bool top_first : {false, true}) {
    SCOPED_TRACE(top_first ? "top-left origin" : "bottom-left origin");
    TgaSpec raw;
    raw.width = 5;
    raw.height = 3;
    raw.descriptor = top_first ? 0x20 : 0;
    raw.data = sample_pixels(top_first);
    // Copying the plain file's header leaves the image type and the data as the only differences.
    TgaSpec rle = raw;
    rle.image_type = 10;
    rle.data = sample_packets(top_first);
    const Picture a = decode(make_tga(raw), ReadResult::ok, "TGA");
    const Picture b = decode(make_tga(rle), ReadResult::ok, "TGA");
    EXPECT_EQ(shown(a), shown(b));
    // And both show the pixels in the right rows: the run is at the end of the top row.
    const Rgb s = shown(a);
    EXPECT_EQ(s.rgb[3 * 4 + 2], 9);   // top row, x = 4: blue 9 shown as the third byte
    // Pixel 10 of a picture five wide starts the third row, where sample_pixels sets blue to 0 +
    // 10 * 2.
    EXPECT_EQ(s.rgb[3 * 10 + 2], 20);  // bottom row, x = 0
  }
}

TEST(TgaReader, HeaderFields) {
  TgaSpec s;
  s.width = 3;
  s.height = 2;
  s.data = ByteVec(18, 1);
  Picture p = decode(make_tga(s), ReadResult::ok, "TGA");
  const auto& h = p.info.bmiHeader;
  EXPECT_EQ(h.biWidth, 3);
  EXPECT_EQ(h.biHeight, 2);
  EXPECT_EQ(h.biBitCount, 24);
  // Three pixels take 9 bytes, padded to 12 in the bitmap; two rows make 24, though the file holds
  // 18.
  EXPECT_EQ(h.biSizeImage, 24u);  // stride 12
  EXPECT_EQ(h.biClrUsed, 256u);
  EXPECT_EQ(h.biXPelsPerMeter, 0);
  EXPECT_EQ(p.pixels.size(), 24u + 520u);
}

TEST(TgaReader, ThirtyTwoBitPixelsKeepBlueGreenRed) {
  TgaSpec s;
  s.width = 2;
  s.depth = 32;
  // The fourth byte of a pixel is dropped, whatever its value. The file has blue first, while
  // shown gives red first.
  s.data = {1, 2, 3, 0xFF, 4, 5, 6, 0x80};
  Picture p = decode(make_tga(s), ReadResult::ok, "TGA");
  EXPECT_EQ(p.info.bmiHeader.biBitCount, 24);
  EXPECT_EQ(shown(p).rgb, (std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4}));
  TgaSpec rle = s;
  rle.image_type = 10;
  // 0x81 repeats the four-byte pixel after it twice.
  rle.data = {0x81, 7, 8, 9, 0};
  EXPECT_EQ(shown(decode(make_tga(rle))).rgb, (std::vector<std::uint8_t>{9, 8, 7, 9, 8, 7}));
  TgaSpec wide = s;
  wide.width = 6000;
  decode(make_tga(wide), ReadResult::error, "TGA");
}

TEST(TgaReader, SixteenBitColourMapEntries) {
  TgaSpec s;
  s.map_type = 1;
  s.image_type = 1;
  // The map's first colour belongs to index 2, so the pixel values 2 to 5 pick its four entries in
  // order.
  s.map_first = 2;
  s.map_length = 4;
  s.map_bits = 16;
  s.depth = 8;
  s.width = 4;
  // Five bits for each colour: a full 31 becomes 31 * 8 = 248, not 255. The top bit, set in
  // 0x83E0, has no effect on the green.
  s.map = ByteWriter().u16(0x7FFF).u16(0x7C00).u16(0x001F).u16(0x83E0).bytes;
  s.data = {2, 3, 4, 5};
  Picture p = decode(make_tga(s), ReadResult::ok, "TGA");
  EXPECT_EQ(shown(p).rgb, (std::vector<std::uint8_t>{248, 248, 248, 248, 0, 0, 0, 0, 248, 0, 248, 0}));
  EXPECT_EQ(p.info.bmiColors[0].rgbRed, 0);  // before the map's first entry
}

TEST(TgaReader, MapEntriesPastTheTableAreDroppedAndGreyGetsARamp) {
  TgaSpec s;
  s.map_type = 1;
  s.image_type = 1;
  // Entries 254 and 255 are the last that fit into 256 colours; the two after them are dropped.
  s.map_first = 254;
  s.map_length = 4;
  s.map_bits = 24;
  s.depth = 8;
  s.map = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  s.data = {255};
  Picture p = decode(make_tga(s), ReadResult::ok, "TGA");
  EXPECT_EQ(p.info.bmiColors[254].rgbBlue, 1);
  EXPECT_EQ(p.info.bmiColors[255].rgbRed, 6);

  TgaSpec grey;
  grey.image_type = 3;
  grey.depth = 8;
  grey.width = 2;
  grey.data = {0x40, 0xC0};
  EXPECT_EQ(shown(decode(make_tga(grey))).rgb, (std::vector<std::uint8_t>{0x40, 0x40, 0x40, 0xC0, 0xC0, 0xC0}));
}

TEST(TgaReader, DeclinedAndBrokenFiles) {
  struct Case {
    const char* name;
    TgaSpec spec;
    ReadResult result;
  };
  // Starts from a complete 1 x 1 file, so the change passed in is what decides the result.
  auto with = [](auto change) {
    TgaSpec s;
    s.data = ByteVec(3, 1);
    change(s);
    return s;
  };
  // Faults in the header or the colour map mean not_this_format. The last case gets as far as the
  // pixels: 0x83 announces a run of four whose pixel is missing, which is an error.
  const Case cases[] = {
      {"interleaved", with([](TgaSpec& s) { s.descriptor = 0x40; }), ReadResult::not_this_format},
      {"four-way interleaved", with([](TgaSpec& s) { s.descriptor = 0x80; }), ReadResult::not_this_format},
      {"right to left", with([](TgaSpec& s) { s.descriptor = 0x10; }), ReadResult::not_this_format},
      {"colour-map type 3", with([](TgaSpec& s) { s.map_type = 3; }), ReadResult::not_this_format},
      {"depth 15", with([](TgaSpec& s) { s.depth = 15; }), ReadResult::not_this_format},
      {"map type 2 with 16 bits", with([](TgaSpec& s) { s.map_type = 2; s.depth = 16; }), ReadResult::not_this_format},
      {"image type 11", with([](TgaSpec& s) { s.image_type = 11; }), ReadResult::not_this_format},
      {"map of 257 entries", with([](TgaSpec& s) {
         // The map has all its 257 * 3 bytes, so the entry count alone is at fault.
         s.map_type = 1; s.image_type = 1; s.depth = 8; s.map_bits = 24; s.map_length = 257;
         s.map = ByteVec(257 * 3, 0); }), ReadResult::not_this_format},
      {"map cut short", with([](TgaSpec& s) {
         s.map_type = 1; s.image_type = 1; s.depth = 8; s.map_bits = 24; s.map_length = 200; s.data.clear(); }),
       ReadResult::not_this_format},
      {"run-length data cut short", with([](TgaSpec& s) { s.image_type = 10; s.width = 4; s.data = {0x83}; }),
       ReadResult::error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture;
    EXPECT_EQ(decode_picture(make_tga(c.spec), picture).result, c.result);
  }
  decode(ByteVec(17, 0), ReadResult::not_this_format);  // shorter than the header
}

TEST(TgaReader, ShortUncompressedDataKeepsTheRowsRead) {
  TgaSpec s;
  s.image_type = 3;
  s.depth = 8;
  s.width = 2;
  s.height = 2;
  s.data = {7, 8, 9};  // bottom row and half of the top one
  Picture p = decode(make_tga(s), ReadResult::ok, "TGA");
  EXPECT_EQ(index_at(p, 1, 1), 8);
  EXPECT_EQ(index_at(p, 0, 0), 9);
  // A pixel the file does not reach is 0, and the picture still counts as read, unlike a cut
  // run-length file.
  EXPECT_EQ(index_at(p, 1, 0), 0);
}

}  // namespace
}  // namespace orv::imglib::test
