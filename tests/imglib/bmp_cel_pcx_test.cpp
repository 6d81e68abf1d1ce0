// BMP, CEL and PCX readers on small byte fixtures.
#include <gtest/gtest.h>

#include "core/picture_sink.h"
#include "fixtures.h"
#include "readers/readers.h"

namespace orv::imglib::test {
namespace {

// Two results share this text: not_this_format, where each reader declined, and not_supported,
// where one reader ended the search.
const char* const kUnknownFormat = "This image file has an unknown file format.";
const char* const kReadError = "An error occured reading image file!";

// Builds a file of a 14-byte file header, a 40-byte info header, the colour table and the pixels.
// With 256 colours the pixels start at 54 + 256 x 4 = 1078. The caller supplies rows already
// padded to 4 bytes, and a negative height is written as its two's complement bits, which marks a
// top-down file.
ByteVec make_bmp(unsigned bits, int width, int height, unsigned compression, const ByteVec& pixels,
                 std::size_t colours = 256) {
  const std::uint32_t offset = 54 + static_cast<std::uint32_t>(colours) * 4;
  ByteWriter w;
  w.text("BM").u32(offset + static_cast<std::uint32_t>(pixels.size())).u32(0).u32(offset);
  w.u32(40).u32(static_cast<std::uint32_t>(width)).u32(static_cast<std::uint32_t>(height)).u16(1).u16(bits);
  w.u32(compression).u32(static_cast<std::uint32_t>(pixels.size())).u32(2835).u32(2835);
  w.u32(static_cast<std::uint32_t>(colours)).u32(0);
  // Each channel is offset by one so that swapped channels show up: entry 7 is blue 7, green 8,
  // red 9.
  for (std::size_t i = 0; i < colours; ++i) w.u8(i).u8(i + 1).u8(i + 2).u8(0);  // blue, green, red
  return w.raw(pixels).bytes;
}

TEST(BmpReader, EightBitKeepsTheFileHeaderAndColourTable) {
  // 3 x 2: rows padded to 4 bytes, bottom row first as in the file.
  const ByteVec pixels{1, 2, 3, 0, 4, 5, 6, 0};
  Picture p = decode(make_bmp(8, 3, 2, 0, pixels), ReadResult::ok, "BMP");
  const auto& h = p.info.bmiHeader;
  EXPECT_EQ(h.biWidth, 3);
  EXPECT_EQ(h.biHeight, 2);
  EXPECT_EQ(h.biBitCount, 8);
  EXPECT_EQ(h.biSizeImage, 8u);      // the file's, unchanged
  EXPECT_EQ(h.biXPelsPerMeter, 2835);
  EXPECT_EQ(h.biClrUsed, 256u);
  EXPECT_EQ(p.info.bmiColors[7].rgbBlue, 7);
  EXPECT_EQ(p.info.bmiColors[7].rgbRed, 9);
  // index_at counts rows from the top, while the stored block begins with the bottom row.
  EXPECT_EQ(index_at(p, 0, 0), 4);  // top row is the file's second row
  EXPECT_EQ(index_at(p, 2, 1), 3);
  EXPECT_EQ(p.pixels.size(), 8u);   // round4(width) x height
}

TEST(BmpReader, TwentyFourBitBlockIsRound4WidthTimesThree) {
  const ByteVec pixels{10, 20, 30, 40, 50, 60, 0, 0};  // 2 x 1: two BGR pixels and padding
  Picture p = decode(make_bmp(24, 2, 1, 0, pixels, 0), ReadResult::ok, "BMP");
  // The file's row is 2 x 3 = 6 bytes padded to 8, but the block in memory takes round4(2) x 3 =
  // 12, so the two row sizes differ.
  EXPECT_EQ(p.pixels.size(), 12u);
  EXPECT_EQ(shown(p).rgb, (std::vector<std::uint8_t>{30, 20, 10, 60, 50, 40}));
}

TEST(BmpReader, ShortFilesFillLessAndShortHeadersAreReadErrors) {
  // Pixel data cut short: the rows that are there are kept, the rest is zero.
  ByteVec file = make_bmp(8, 4, 2, 0, {1, 2, 3, 4, 5, 6, 7, 8});
  // Five of the eight pixel bytes remain: the whole bottom row 1 2 3 4 and the first byte of the
  // top row, 5.
  file.resize(file.size() - 3);
  Picture p = decode(file, ReadResult::ok, "BMP");
  EXPECT_EQ(index_at(p, 0, 1), 1);
  EXPECT_EQ(index_at(p, 0, 0), 5);
  EXPECT_EQ(index_at(p, 1, 0), 0);

  ByteVec header_only = make_bmp(8, 4, 2, 0, {});
  // Thirty bytes end inside the info header, which runs from byte 14 to byte 54. Missing pixels
  // are tolerated, a missing header is not.
  header_only.resize(30);
  decode(header_only, ReadResult::error, "BMP");
  EXPECT_EQ(read_result_message(ReadResult::error), kReadError);
}

TEST(BmpReader, TopDownFilesAreStoredBottomUp) {
  const ByteVec pixels{1, 0, 0, 0, 2, 0, 0, 0};  // first file row is the top row
  Picture p = decode(make_bmp(8, 1, -2, 0, pixels), ReadResult::ok, "BMP");
  // The sign is dropped because the rows have been turned round: the header must describe the
  // block as stored, not the file.
  EXPECT_EQ(p.info.bmiHeader.biHeight, 2);
  EXPECT_EQ(index_at(p, 0, 0), 1);
  EXPECT_EQ(index_at(p, 0, 1), 2);
}

TEST(BmpReader, UnsupportedVariantsEndAsUnknownFormat) {
  struct Case {
    const char* name;
    unsigned bits;
    unsigned compression;
  };
  for (const Case& c : {Case{"4-bit", 4, 0}, Case{"32-bit", 32, 0}, Case{"RLE8", 8, 1}, Case{"bitfields", 24, 3}}) {
    SCOPED_TRACE(c.name);
    Picture picture;
    // The 64 bytes are enough for 4 x 4 pixels even at 32 bits, so a refusal comes from the header
    // fields and not from missing data.
    const DecodeOutcome outcome = decode_picture(make_bmp(c.bits, 4, 4, c.compression, ByteVec(64, 1)), picture);
    EXPECT_EQ(outcome.result, ReadResult::not_this_format);
    EXPECT_TRUE(outcome.reader.empty());  // every reader declined it
    EXPECT_EQ(read_result_message(outcome.result), kUnknownFormat);
    EXPECT_TRUE(picture.pixels.empty());
  }
}

// The header takes 32 bytes and the palette 768, so pixels start at byte 800. Palette values stay
// within 0 to 63, and count is written independently of the pixels really present, so tests can
// make the two disagree.
ByteVec make_cel(unsigned width, unsigned height, const ByteVec& pixels, std::uint32_t count) {
  ByteWriter w;
  w.u16(0x9119).u16(width).u16(height).fill(6, 0).u32(count).fill(16, 0);
  for (unsigned i = 0; i < 256; ++i) w.u8(i % 64).u8(63).u8((i * 5) % 64);  // red, green, blue
  return w.raw(pixels).bytes;
}

TEST(CelReader, ScalesThePaletteAndPutsTheFirstRowOnTop) {
  Picture p = decode(make_cel(3, 2, {1, 2, 3, 4, 5, 6}, 6), ReadResult::ok, "CEL");
  const auto& h = p.info.bmiHeader;
  EXPECT_EQ(h.biWidth, 3);
  EXPECT_EQ(h.biHeight, 2);
  EXPECT_EQ(h.biBitCount, 8);
  // Rows of 3 are padded to 4 bytes, times 2 rows.
  EXPECT_EQ(h.biSizeImage, 8u);
  EXPECT_EQ(h.biXPelsPerMeter, 72);
  EXPECT_EQ(h.biYPelsPerMeter, 72);
  EXPECT_EQ(h.biClrUsed, 0u);
  // Entry 5 is stored as 5, 63, 25, and each channel is multiplied by 4, giving 20, 252, 100.
  EXPECT_EQ(p.info.bmiColors[5].rgbRed, 20);
  EXPECT_EQ(p.info.bmiColors[5].rgbGreen, 252);  // 63 x 4
  EXPECT_EQ(p.info.bmiColors[5].rgbBlue, 100);
  EXPECT_EQ(index_at(p, 0, 0), 1);
  EXPECT_EQ(index_at(p, 2, 1), 6);
  EXPECT_EQ(index_at(p, 1, 1), 5);
}

TEST(CelReader, PixelsAreBoundedByTheFileAndTheCount) {
  // The count says 6, the file holds 4: two pixels stay zero; a count beyond the picture is cut.
  Picture p = decode(make_cel(3, 2, {1, 2, 3, 4}, 6), ReadResult::ok, "CEL");
  EXPECT_EQ(index_at(p, 0, 1), 4);
  EXPECT_EQ(index_at(p, 1, 1), 0);
  Picture q = decode(make_cel(2, 1, {7, 8, 9, 9, 9, 9}, 100000), ReadResult::ok, "CEL");
  // Two pixels are used and the row is padded to 4 bytes; neither the count of 100000 nor the four
  // extra bytes enlarge the block.
  EXPECT_EQ(q.pixels.size(), 4u);
  EXPECT_EQ(index_at(q, 1, 0), 8);

  ByteVec cut = make_cel(3, 2, {}, 6);
  // The palette spans bytes 32 to 800. Unlike missing pixels, a palette cut short is a read error.
  cut.resize(400);  // inside the palette
  decode(cut, ReadResult::error, "CEL");
}

// The defaults describe a form that the reader accepts, so a test sets only size and data, plus
// whatever it wants to vary.
struct PcxSpec {
  unsigned version = 5;
  unsigned encoding = 1;
  unsigned bits = 8;
  unsigned planes = 1;
  // The maxima are inclusive: xmin 0 and xmax 2 make a width of 3. With xmax 0 the size comes from
  // hres and vres instead.
  unsigned xmin = 0, ymin = 0, xmax = 0, ymax = 0, hres = 0, vres = 0;
  unsigned bytes_per_line = 0;
  ByteVec data;
  bool palette = true;
};

// The fields and filler add up to the 128-byte PCX header, with the run-length data directly after
// it.
ByteVec make_pcx(const PcxSpec& s) {
  ByteWriter w;
  w.u8(10).u8(s.version).u8(s.encoding).u8(s.bits).u16(s.xmin).u16(s.ymin).u16(s.xmax).u16(s.ymax);
  w.u16(s.hres).u16(s.vres).fill(49, 0).u8(s.planes).u16(s.bytes_per_line).fill(60, 0);
  w.raw(s.data);
  if (s.palette) {
    // The palette is the last 769 bytes of the file: this marker byte, then 256 entries of red,
    // green and blue.
    w.u8(12);
    for (unsigned i = 0; i < 256; ++i) w.u8(i).u8(255 - i).u8(i / 2);
  }
  return w.bytes;
}

TEST(PcxReader, DecodesRunsAndReversesEveryRowPair) {
  // 3 x 4, bytes per line 4 (width rounded up to even): rows 1 1 1, 2 2 2, 3 3 3, 4 4 4 from the
  // top, each with one pad byte; run counts of 0 write nothing.
  PcxSpec s;
  s.xmax = 2;
  s.ymax = 3;
  s.bytes_per_line = 4;
  // A byte with its top two bits set holds a count in its low six. 0xC3 1 gives three 1s, 0xC0 9
  // gives nothing, and 0xC4 2 gives four 2s, so that run also fills the pad byte. Other bytes
  // stand for themselves, and the total is 16 bytes, four for each row.
  s.data = {0xC3, 1, 0, 0xC0, 9, 0xC4, 2, 0xC3, 3, 0, 4, 4, 4, 0};
  Picture p = decode(make_pcx(s), ReadResult::ok, "PCX");
  const auto& h = p.info.bmiHeader;
  EXPECT_EQ(h.biWidth, 3);
  EXPECT_EQ(h.biHeight, 4);
  EXPECT_EQ(h.biBitCount, 8);
  EXPECT_EQ(h.biSizeImage, 16u);
  EXPECT_EQ(h.biClrUsed, 256u);
  // The rows come out in reading order through index_at, so the decoder has reversed them for
  // bottom-up storage.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(index_at(p, x, y), y + 1) << x << "," << y;
  }
  EXPECT_EQ(p.info.bmiColors[10].rgbRed, 10);
  EXPECT_EQ(p.info.bmiColors[10].rgbGreen, 245);
  EXPECT_EQ(p.info.bmiColors[10].rgbBlue, 5);
}

TEST(PcxReader, OddHeightKeepsTheMiddleRowAndXmaxZeroUsesTheResolutionWords) {
  PcxSpec s;
  s.hres = 2;  // width
  s.vres = 3;  // height
  s.bytes_per_line = 2;
  s.data = {5, 5, 6, 6, 7, 7};
  Picture p = decode(make_pcx(s), ReadResult::ok, "PCX");
  EXPECT_EQ(p.info.bmiHeader.biWidth, 2);
  EXPECT_EQ(p.info.bmiHeader.biHeight, 3);
  // With three rows the outer two change places and the middle one stays, so 5, 6, 7 still read
  // from top to bottom.
  EXPECT_EQ(index_at(p, 0, 0), 5);
  EXPECT_EQ(index_at(p, 1, 1), 6);
  EXPECT_EQ(index_at(p, 0, 2), 7);
}

TEST(PcxReader, RunsContinueAcrossTheReadPieces) {
  // 160 x 400 pixels of literal bytes, except a run of 3 whose count byte is the last byte of the
  // first 50,000-byte piece and whose value begins the next one.
  constexpr std::size_t kWidth = 160;
  constexpr std::size_t kHeight = 400;
  // Values stay below 150, hence below 0xC0, so each is a literal and never a count byte. None
  // equals 0x99, which is 153, so pixels from the run cannot be mistaken for their neighbours.
  auto value = [](std::size_t i) { return static_cast<std::uint8_t>((i * 7) % 150); };
  PcxSpec s;
  s.xmax = kWidth - 1;
  s.ymax = kHeight - 1;
  s.bytes_per_line = kWidth;
  // These 49,999 literals and the count byte fill the first piece exactly. The run then covers
  // pixels 49,999 to 50,001, which is why the literals resume at 50,002.
  for (std::size_t i = 0; i < 49'999; ++i) s.data.push_back(value(i));
  s.data.push_back(0xC3);
  s.data.push_back(0x99);
  for (std::size_t i = 50'002; i < kWidth * kHeight; ++i) s.data.push_back(value(i));
  const ByteVec file = make_pcx(s);

  RecordingSource source(file);
  Picture p;
  MemorySink sink(p);
  ASSERT_EQ(read_pcx(source, sink), ReadResult::ok);
  // Without this check a reader that took the file in one read would pass, and the run would never
  // cross a boundary.
  EXPECT_LE(source.largest_read(), 50'000u);
  for (std::size_t i : {std::size_t{0}, std::size_t{49'998}, std::size_t{50'002}, kWidth * kHeight - 1}) {
    EXPECT_EQ(index_at(p, static_cast<int>(i % kWidth), static_cast<int>(i / kWidth)), value(i)) << i;
  }
  for (std::size_t i = 49'999; i < 50'002; ++i) {
    EXPECT_EQ(index_at(p, static_cast<int>(i % kWidth), static_cast<int>(i / kWidth)), 0x99) << i;
  }
}

TEST(PcxReader, RefusalsAndReadErrors) {
  struct Case {
    const char* name;
    PcxSpec spec;
    ReadResult result;
    const char* reader;  // the reader that ended the search
  };
  // Starts from a 2 x 2 picture that is acceptable as it stands and changes one field, so that
  // field alone explains the result.
  auto with = [](auto change) {
    PcxSpec s;
    s.xmax = 1;
    s.ymax = 1;
    s.bytes_per_line = 2;
    s.data = {1, 1, 1, 1};
    change(s);
    return s;
  };
  const Case cases[] = {
      {"three planes stop the search", with([](PcxSpec& s) { s.planes = 3; }), ReadResult::not_supported, "PCX"},
      {"version 3", with([](PcxSpec& s) { s.version = 3; }), ReadResult::not_this_format, nullptr},
      {"not run-length coded", with([](PcxSpec& s) { s.encoding = 0; }), ReadResult::not_this_format, nullptr},
      {"16 bits per pixel", with([](PcxSpec& s) { s.bits = 16; }), ReadResult::not_this_format, nullptr},
      {"8 bits without room for a palette", with([](PcxSpec& s) { s.palette = false; }), ReadResult::error, "PCX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture;
    const DecodeOutcome outcome = decode_picture(make_pcx(c.spec), picture);
    EXPECT_EQ(outcome.result, c.result);
    // A null reader means that none claimed the file, which the outcome reports as an empty name.
    EXPECT_EQ(outcome.reader, c.reader ? c.reader : "");
  }
  EXPECT_EQ(read_result_message(ReadResult::not_supported), kUnknownFormat);
}

// A sink that has no memory for the pixel block (or for anything).
class StarvedSink final : public PictureSink {
 public:
  explicit StarvedSink(bool header_too) : header_too_(header_too) {}
  // The header handed out is a member of the sink, so release() has nothing to free.
  BITMAPINFO* allocate_header() override { return header_too_ ? nullptr : &info_; }
  void release() override {}

 protected:
  std::uint8_t* do_allocate_pixels(std::size_t) override { return nullptr; }

 private:
  bool header_too_;
  BITMAPINFO info_{};
};

TEST(Readers, NoMemoryForHeaderOrPixels) {
  PcxSpec s;
  s.xmax = 1;
  s.ymax = 1;
  s.bytes_per_line = 2;
  s.data = {1, 1, 1, 1};
  const ByteVec pcx = make_pcx(s);
  const ByteVec bmp = make_bmp(8, 2, 2, 0, ByteVec(8, 1));
  const ByteVec cel = make_cel(2, 2, {1, 2, 3, 4}, 4);
  // The first pass gives a header but no pixels, the second not even a header; both must end in
  // the same result.
  for (bool header_too : {false, true}) {
    SCOPED_TRACE(header_too ? "no header" : "no pixel block");
    StarvedSink a(header_too), b(header_too), c(header_too);
    MemorySource pcx_file(pcx), bmp_file(bmp), cel_file(cel);
    EXPECT_EQ(read_pcx(pcx_file, a), ReadResult::no_memory);
    EXPECT_EQ(read_bmp(bmp_file, b), ReadResult::no_memory);
    EXPECT_EQ(read_cel(cel_file, c), ReadResult::no_memory);
  }
  // A picture larger than the pixel limit is refused before anything is allocated.
  Picture picture;
  // The 2 x 2 bitmap needs round4(2) x 2 = 8 bytes, so a limit of 7 is short by a single byte.
  MemorySink small(picture, 7);
  MemorySource bmp_file(bmp);
  EXPECT_EQ(read_bmp(bmp_file, small), ReadResult::no_memory);
  EXPECT_EQ(read_result_message(ReadResult::no_memory),
            "Insufficient memory for this operation! Please close other applications and try again.");
}

}  // namespace
}  // namespace orv::imglib::test
