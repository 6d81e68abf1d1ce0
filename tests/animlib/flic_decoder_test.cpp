// Frame and chunk decoding on hand-built frames, in both ways chunk data is read.
#include "animlib/flic_test_support.h"
#include "animlib/flic_writer.h"

#include "flic/byte_source.h"
#include "flic/chunk_reader.h"
#include "flic/flic_header.h"
#include "flic/frame_decoder.h"

#include <gtest/gtest.h>

#include <numeric>

namespace orv::testing::flic {
namespace {

using animlib::FrameError;

std::vector<std::uint8_t> bytes(std::initializer_list<unsigned> values) {
  std::vector<std::uint8_t> out;
  for (unsigned v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

Chunk raw(std::uint16_t type, std::vector<std::uint8_t> data) { return Chunk{type, std::move(data), 0}; }

Picture numbered(int width, int height, int base = 1) {
  Picture p = blank(width, height);
  for (std::size_t i = 0; i < p.pixels.size(); ++i) p.pixels[i] = static_cast<std::uint8_t>(base + i);
  return p;
}

File film(int width, int height, std::vector<Frame> frames) {
  File f;
  f.kind = Kind::kFlc;
  f.width = width;
  f.height = height;
  f.speed = 40;
  f.frames = std::move(frames);
  return f;
}

class FlicDecoding : public ::testing::TestWithParam<ChunkMode> {
 protected:
  DecodedFlic decode(const File& file, int count = -1) { return decode_all(write(file), GetParam(), count); }
};

// ---- Header

TEST(FlicHeader, ReadsKindSizeSpeedAndFirstFrame) {
  struct Row {
    const char* what;
    Kind kind;
    std::uint32_t speed;
    std::size_t gap;
    std::uint32_t period;
    std::uint32_t first_frame;
  };
  const Row rows[] = {
      {"FLI speed in 1/70 s", Kind::kFli, 5, 0, 71, 128},
      {"FLC speed in ms", Kind::kFlc, 66, 0, 66, 128},
      {"FLC speed 0 stays 0 here", Kind::kFlc, 0, 0, 0, 128},
      {"FLC first frame from offset 80", Kind::kFlc, 10, 200, 10, 328},
      {"FLI speed read as 32 bits", Kind::kFli, 70000, 0, 1000000, 128},
  };
  for (const Row& row : rows) {
    File f = film(10, 6, {Frame{}});
    f.kind = row.kind;
    f.speed = row.speed;
    f.gap_before_first = row.gap;
    auto bytes_ = write(f);
    if (row.kind == Kind::kFli) bytes_[80] = 0xFF;  // ignored for FLI
    auto header = animlib::parse_flic_header(bytes_);
    ASSERT_TRUE(header) << row.what;
    EXPECT_EQ(header->kind, row.kind == Kind::kFli ? animlib::FlicKind::kFli : animlib::FlicKind::kFlc) << row.what;
    EXPECT_EQ(header->width, 10) << row.what;
    EXPECT_EQ(header->height, 6) << row.what;
    EXPECT_EQ(header->frames, 1) << row.what;
    EXPECT_EQ(animlib::frame_period_ms(*header), row.period) << row.what;
    EXPECT_EQ(header->first_frame, row.first_frame) << row.what;
  }
}

TEST(FlicHeader, RejectsOtherMagicAndShortHeaders) {
  auto good = write(film(4, 4, {}));
  auto other = good;
  other[4] = 0x44;  // 0xAF44, a FLIC variant this decoder does not read
  EXPECT_FALSE(animlib::parse_flic_header(other));
  EXPECT_FALSE(animlib::parse_flic_header(std::span(good).first(127)));
  EXPECT_TRUE(animlib::parse_flic_header(good));
}

// ---- Palette chunks

TEST_P(FlicDecoding, PaletteChunksStoreColoursFromIndexZeroOfEachChunk) {
  std::vector<Rgb> all(256);
  for (int i = 0; i < 256; ++i) all[i] = Rgb{std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i ^ 0x55)};
  Frame f0{{color256(all)}};  // one packet, count byte 0 = 256 colours
  // Second frame: COLOR_64 starts at index 0 again; a skip moves on within the chunk.
  Frame f1{{color_chunk(kColor64, {{1, {{63, 0, 1}}}, {2, {{10, 20, 30}, {0, 63, 62}}}})}};
  auto d = decode(film(2, 2, {f0, f1}));
  ASSERT_FALSE(d.failed);
  ASSERT_EQ(d.changes.size(), 2u);
  EXPECT_TRUE(d.changes[0].palette);
  // After frame 1: entry 1, entries 4 and 5 replaced; every other entry from frame 0.
  EXPECT_EQ(d.palette[0], (animlib::Rgb{0, 255, 0x55}));
  EXPECT_EQ(d.palette[1], (animlib::Rgb{252, 0, 4}));
  EXPECT_EQ(d.palette[2], (animlib::Rgb{2, 253, 2 ^ 0x55}));
  EXPECT_EQ(d.palette[4], (animlib::Rgb{40, 80, 120}));
  EXPECT_EQ(d.palette[5], (animlib::Rgb{0, 252, 248}));
  EXPECT_EQ(d.palette[255], (animlib::Rgb{255, 0, 255 ^ 0x55}));
}

TEST_P(FlicDecoding, PalettePacketsPastTheLastEntryAreCutOff) {
  std::vector<Rgb> ten(10, Rgb{7, 8, 9});
  Frame f0{{color_chunk(kColor256, {{250, ten}, {0, {{1, 1, 1}}}}), fli_copy(numbered(2, 2))}};
  auto d = decode(film(2, 2, {f0}));
  ASSERT_FALSE(d.failed);
  for (int i = 250; i < 256; ++i) EXPECT_EQ(d.palette[i], (animlib::Rgb{7, 8, 9})) << i;
  EXPECT_EQ(d.palette[0], (animlib::Rgb{0, 0, 0}));  // nothing wrapped round
  EXPECT_EQ(d.indices[0], numbered(2, 2).pixels);  // the frame goes on after the cut-off chunk
}

// ---- DELTA_FLC

TEST_P(FlicDecoding, DeltaFlcLineWordsSkipLinesSetTheLastPixelAndAreIgnored) {
  // Odd width: stride 8, so x = width - 1 is 4 and bytes 5..7 of a row are padding.
  const Picture base = numbered(5, 4, 100);
  std::vector<std::uint8_t> delta;
  put_u16(delta, 3);        // three lines carry packets
  put_u16(delta, 0x4123);   // top bits 01: ignored
  put_u16(delta, 0x8077);   // last pixel of line 0
  put_u16(delta, 1);        // line 0: one packet
  delta.insert(delta.end(), {0, 1, 0x11, 0x22});
  put_u16(delta, 0xFFFF);   // skip one line: line 2 next
  put_u16(delta, 0x8099);   // last pixel of line 2, then overwritten by the packet below
  put_u16(delta, 1);
  delta.insert(delta.end(), {3, 0xFF, 0x33, 0x44});  // x = 3: the word 0x33 0x44 once
  put_u16(delta, 0x8055);   // line 3: only the last pixel
  put_u16(delta, 0);
  Frame f1{{raw(kDeltaFlc, delta)}};
  auto d = decode(film(5, 4, {Frame{{fli_copy(base)}}, f1}));
  ASSERT_FALSE(d.failed);
  Picture want = base;
  want.at(0, 0) = 0x11;
  want.at(1, 0) = 0x22;
  want.at(4, 0) = 0x77;
  want.at(3, 2) = 0x33;
  want.at(4, 2) = 0x44;
  want.at(4, 3) = 0x55;
  EXPECT_EQ(d.indices[1], want.pixels);
  for (int row = 0; row < 4; ++row) {
    for (int x = 5; x < 8; ++x) EXPECT_EQ(d.pixels[row * 8 + x], 0) << "padding of row " << row;
  }
  EXPECT_EQ(d.changes[1].touched, (animlib::Rect{0, 0, 5, 4}));
  EXPECT_FALSE(d.changes[1].whole);
}

TEST_P(FlicDecoding, DeltaFlcWordRunsKeepTheirByteOrderAtOddColumns) {
  std::vector<std::uint8_t> delta;
  put_u16(delta, 1);
  put_u16(delta, 0xFFFE);  // two lines down: line 2
  put_u16(delta, 2);
  delta.insert(delta.end(), {1, 0xFD, 0xA1, 0xB2});  // x = 1: A1 B2 three times
  delta.insert(delta.end(), {1, 0x01, 0xC3, 0xD4});  // x = 8: one literal word
  auto d = decode(film(12, 3, {Frame{{raw(kDeltaFlc, delta)}}}));
  ASSERT_FALSE(d.failed);
  Picture want = blank(12, 3);
  const std::uint8_t run[] = {0xA1, 0xB2, 0xA1, 0xB2, 0xA1, 0xB2};
  for (int i = 0; i < 6; ++i) want.at(1 + i, 2) = run[i];
  want.at(8, 2) = 0xC3;
  want.at(9, 2) = 0xD4;
  EXPECT_EQ(d.indices[0], want.pixels);
  EXPECT_EQ(d.changes[0].touched, (animlib::Rect{1, 2, 10, 3}));
}

// ---- DELTA_FLI, BYTE_RUN, BLACK

TEST_P(FlicDecoding, DeltaFliStartsAtItsFirstLine) {
  std::vector<std::uint8_t> delta;
  put_u16(delta, 1);  // first line
  put_u16(delta, 2);  // two lines
  delta.insert(delta.end(), {2, 2, 3, 0x10, 0x11, 0x12, 1, 0xFE, 0x20});  // x=2: 3 literals; x=6: 2 x 0x20
  delta.insert(delta.end(), {1, 0, 0xFF, 0x30});                          // x=0: one 0x30
  auto d = decode(film(8, 4, {Frame{{raw(kDeltaFli, delta)}}}));
  ASSERT_FALSE(d.failed);
  Picture want = blank(8, 4);
  want.at(2, 1) = 0x10;
  want.at(3, 1) = 0x11;
  want.at(4, 1) = 0x12;
  want.at(6, 1) = 0x20;
  want.at(7, 1) = 0x20;
  want.at(0, 2) = 0x30;
  EXPECT_EQ(d.indices[0], want.pixels);
  EXPECT_EQ(d.changes[0].touched, (animlib::Rect{0, 1, 8, 3}));
}

TEST_P(FlicDecoding, ByteRunLinesEndAtTheWidthWhateverTheirPacketCount) {
  std::vector<std::uint8_t> run;
  run.insert(run.end(), {0, 3, 0x41, 0xFF, 0x42});           // count byte 0: still decoded
  run.insert(run.end(), {99, 0xFE, 0x51, 0x52, 2, 0x53});   // count byte 99: ends after 4 pixels
  auto d = decode(film(4, 2, {Frame{{raw(kByteRun, run)}}}));
  ASSERT_FALSE(d.failed);
  EXPECT_EQ(d.indices[0], bytes({0x41, 0x41, 0x41, 0x42, 0x51, 0x52, 0x53, 0x53}));
  EXPECT_TRUE(d.changes[0].whole);
}

TEST_P(FlicDecoding, BlackClearsTheFrameWithOrWithoutData) {
  // Padding past the width (x = 3 of a stride-4 row) is cleared too.
  const Picture base = numbered(3, 2);
  Frame f1{{black()}};
  Frame f2{{fli_copy(base)}};
  Frame f3{{raw(kBlack, {1, 2, 3, 4}), raw(kDeltaFli, {1, 0, 1, 0, 1, 0, 0xFF, 9, 0})}};
  auto d = decode(film(3, 2, {Frame{{fli_copy(base)}}, f1, f2, f3}));
  ASSERT_FALSE(d.failed);
  EXPECT_EQ(d.indices[1], blank(3, 2).pixels);
  EXPECT_TRUE(d.changes[1].whole);
  // The data of a BLACK chunk is passed over: the chunk after it is read.
  EXPECT_EQ(d.indices[3], bytes({0, 0, 0, 9, 0, 0}));
  EXPECT_EQ(d.pixels, std::vector<std::uint8_t>({9, 0, 0, 0, 0, 0, 0, 0}));
}

// ---- Frame structure

TEST_P(FlicDecoding, FrameEndRepositioning) {
  const Picture a = numbered(4, 2, 1);
  const Picture b = numbered(4, 2, 50);
  // Two chunks and padding: reading resumes at the frame's end.
  Frame padded{{color256({{1, 2, 3}}), fli_copy(a)}, 10};
  // A padded chunk: the next chunk starts after the declared size.
  Chunk stamp = postage_stamp();
  stamp.padding = 3;
  Frame with_stamp{{stamp, fli_copy(b)}};
  auto d = decode(film(4, 2, {padded, with_stamp, Frame{}}));
  ASSERT_FALSE(d.failed);
  EXPECT_EQ(d.indices[0], a.pixels);
  EXPECT_EQ(d.indices[1], b.pixels);
  EXPECT_EQ(d.indices[2], b.pixels);  // a frame without chunks changes nothing
  EXPECT_FALSE(d.changes[1].palette);
}

TEST_P(FlicDecoding, ASingleChunkFrameContinuesRightAfterItsChunk) {
  const Picture a = numbered(4, 2, 1);
  const Picture b = numbered(4, 2, 50);
  File f = film(4, 2, {Frame{{fli_copy(a)}}, Frame{{fli_copy(b)}}});
  auto file = write(f);
  file[128] += 16;  // frame 0 claims 16 bytes more than it has
  auto d = decode_all(file, GetParam());
  ASSERT_FALSE(d.failed);
  EXPECT_EQ(d.indices[1], b.pixels);
}

TEST_P(FlicDecoding, ChunkTypesOutsideTheDecodedSetFailTheFrame) {
  for (unsigned type : {0u, 3u, 5u, 6u, 8u, 9u, 10u, 14u, 17u, 19u, 0xF1FAu, 0xFFFFu}) {
    auto d = decode(film(4, 2, {Frame{{raw(std::uint16_t(type), {1, 2})}}}));
    EXPECT_TRUE(d.failed) << type;
    EXPECT_EQ(d.error, FrameError::kUnknownChunk) << type;
  }
  // A chunk without data is passed over before its type is looked at.
  auto d = decode(film(4, 2, {Frame{{raw(14, {}), fli_copy(numbered(4, 2))}}}));
  EXPECT_FALSE(d.failed);
}

TEST_P(FlicDecoding, BrokenFramesFailWithTheirReason) {
  auto file = write(film(4, 2, {Frame{{fli_copy(numbered(4, 2))}}}));
  struct Row {
    const char* what;
    std::vector<std::uint8_t> bytes;
    FrameError error;
  };
  auto prefix = file;
  prefix[128 + 4] = 0x00;
  prefix[128 + 5] = 0xF1;  // 0xF100, a prefix chunk
  auto no_chunk = file;
  no_chunk.resize(128 + 16 + 3);
  auto short_data = file;
  short_data.resize(file.size() - 1);
  const Row rows[] = {
      {"frame header cut", std::vector<std::uint8_t>(file.begin(), file.begin() + 128 + 10), FrameError::kReadFault},
      {"not a frame", prefix, FrameError::kBadMagic},
      {"chunk header cut", no_chunk, FrameError::kReadFault},
      {"chunk data cut", short_data, FrameError::kReadFault},
  };
  for (const Row& row : rows) {
    auto d = decode_all(row.bytes, GetParam(), 1);
    EXPECT_TRUE(d.failed) << row.what;
    EXPECT_EQ(d.error, row.error) << row.what;
  }
}

// ---- Malformed data

// Each case decodes frame 1 on top of a numbered frame 0, on a canvas that sits between guard
// bytes; the frame succeeds with what could be decoded, and nothing outside the canvas changes.
TEST_P(FlicDecoding, MalformedChunksAreCutOffInsideTheFrame) {
  struct Row {
    const char* what;
    Chunk chunk;
  };
  auto flc = [](std::vector<std::uint8_t> data) { return raw(kDeltaFlc, std::move(data)); };
  auto fli = [](std::vector<std::uint8_t> data) { return raw(kDeltaFli, std::move(data)); };
  const Row rows[] = {
      {"FLC line skip past the last line", flc({2, 0, 0x00, 0xC0, 1, 0, 0, 1, 9, 9})},
      {"FLC packets past the width", flc({1, 0, 2, 0, 250, 1, 0, 0, 200, 0x81, 5, 5})},
      {"FLC many lines, little data", flc({0xFF, 0xFF, 1, 0, 0, 2, 1})},
      {"FLC last pixel below the picture", flc({1, 0, 0xF0, 0xFF, 0x55, 0x80, 0, 0})},
      {"FLI first line below the picture", fli({0x10, 0, 5, 0, 1, 0, 0xFF, 9})},
      {"FLI run past the width", fli({0, 0, 1, 0, 2, 5, 0x81, 9, 0, 20, 1, 2, 3})},
      {"FLI more lines than the picture", fli({2, 0, 9, 0, 0, 0, 0, 0, 0, 0})},
      {"BYTE_RUN runs past the width", raw(kByteRun, {1, 100, 7, 1, 0x90, 1, 2})},
      {"BYTE_RUN data ends early", raw(kByteRun, {1, 3, 7})},
      {"FLI_COPY data ends early", raw(kFliCopy, {1, 2, 3, 4, 5})},
      {"palette packet longer than the chunk", raw(kColor256, {1, 0, 0, 0, 1, 2, 3})},
  };
  const Picture base = numbered(6, 4, 1);
  for (const Row& row : rows) {
    auto file = write(film(6, 4, {Frame{{fli_copy(base)}}, Frame{{row.chunk}}}));
    auto header = animlib::parse_flic_header(file);
    ASSERT_TRUE(header);
    constexpr std::size_t kGuard = 64;
    const std::size_t size = 8 * 4;
    std::vector<std::uint8_t> block(size + 2 * kGuard, 0xCD);
    animlib::FrameCanvas canvas(std::span<std::uint8_t>(block).subspan(kGuard, size), 6, 4);
    animlib::Palette palette{};
    animlib::MemorySource source(file);
    std::vector<std::uint8_t> stream(animlib::kChunkBufferSize);
    animlib::ChunkMemory memory = GetParam() == ChunkMode::kStreamed ? animlib::ChunkMemory(stream) : animlib::ChunkMemory();
    ASSERT_TRUE(source.seek(header->first_frame));
    for (int i = 0; i < 2; ++i) {
      auto changes = animlib::decode_frame(source, canvas, palette, memory);
      EXPECT_TRUE(changes) << row.what << " frame " << i;
      if (changes) {
        EXPECT_LE(changes->touched.right, 6) << row.what;
        EXPECT_LE(changes->touched.bottom, 4) << row.what;
      }
    }
    for (std::size_t i = 0; i < kGuard; ++i) {
      ASSERT_EQ(block[i], 0xCD) << row.what << ": byte " << i << " before the canvas";
      ASSERT_EQ(block[kGuard + size + i], 0xCD) << row.what << ": byte " << i << " after the canvas";
    }
    for (int y = 0; y < 4; ++y) {
      for (int x = 6; x < 8; ++x) EXPECT_EQ(canvas.line(y)[x], 0xCD) << row.what << ": padding written";
    }
  }
}

TEST_P(FlicDecoding, ClippedRunsStillConsumeTheirData) {
  // A literal run of 6 on a line of 4 drops two pixels; the next line reads on after them.
  std::vector<std::uint8_t> run;
  run.insert(run.end(), {1, 0xFA, 1, 2, 3, 4, 5, 6});
  run.insert(run.end(), {1, 4, 9});
  auto d = decode(film(4, 2, {Frame{{raw(kByteRun, run)}}}));
  ASSERT_FALSE(d.failed);
  EXPECT_EQ(d.indices[0], bytes({1, 2, 3, 4, 9, 9, 9, 9}));
}

// ---- Streaming

TEST(FlicStreaming, LargeChunksAndLongLinesDecodeAsWhenReadWhole) {
  // 640 x 480 copies and runs are several times the chunk buffer; the FLC line below carries
  // 800 empty packets before its word, far more than its look-ahead of 2 * width + 100.
  Picture noise = blank(640, 480);
  std::uint32_t seed = 12345;
  for (auto& p : noise.pixels) {
    seed = seed * 1103515245u + 12345u;
    p = static_cast<std::uint8_t>((seed >> 16) % 7);  // short runs and literals alike
  }
  Picture copy = numbered(640, 480);
  std::vector<std::uint8_t> delta;
  put_u16(delta, 480);
  for (int y = 0; y < 480; ++y) {
    put_u16(delta, 801);
    for (int i = 0; i < 800; ++i) delta.insert(delta.end(), {0, 0});
    delta.insert(delta.end(), {static_cast<std::uint8_t>(y % 200), 1, 0xEE, 0xEF});
  }
  File f = film(640, 480, {Frame{{byte_run(noise)}}, Frame{{fli_copy(copy)}}, Frame{{raw(kDeltaFlc, delta)}}});
  auto file = write(f);
  auto whole = decode_all(file, ChunkMode::kWhole);
  auto streamed = decode_all(file, ChunkMode::kStreamed);
  ASSERT_FALSE(whole.failed);
  ASSERT_FALSE(streamed.failed);
  EXPECT_EQ(whole.indices[0], noise.pixels);
  EXPECT_EQ(whole.indices[1], copy.pixels);
  Picture want = copy;
  for (int y = 0; y < 480; ++y) {
    want.at(y % 200, y) = 0xEE;
    want.at(y % 200 + 1, y) = 0xEF;
  }
  EXPECT_EQ(whole.indices[2], want.pixels);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(streamed.indices[i], whole.indices[i]) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(ChunkModes, FlicDecoding, ::testing::Values(ChunkMode::kWhole, ChunkMode::kStreamed),
                         [](const auto& param_info) { return param_info.param == ChunkMode::kWhole ? "Whole" : "Streamed"; });

}  // namespace
}  // namespace orv::testing::flic
