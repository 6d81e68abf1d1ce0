// The seek rules: any frame on demand, forward from the frame shown, from the start when
// going back, and no change for the frame shown or a frame out of range.
#include "animlib/flic_test_support.h"
#include "animlib/flic_writer.h"

#include "flic/byte_source.h"
#include "flic/flic_seek.h"

#include <gtest/gtest.h>

namespace orv::testing::flic {
namespace {

// Frame k draws a bar on line k over the previous frame; frame 0 is a delta from black, so a
// backward seek that kept stale pixels would show.
struct SeekFilm {
  File file;
  std::vector<Picture> truth;
};

SeekFilm seek_film() {
  SeekFilm f;
  f.file.kind = Kind::kFlc;
  f.file.width = 10;
  f.file.height = 8;
  f.file.speed = 30;
  Picture p = blank(10, 8);
  for (int k = 0; k < 6; ++k) {
    Picture next = p;
    for (int x = 0; x < 10; ++x) next.at(x, k) = static_cast<std::uint8_t>(10 * (k + 1) + x);
    Frame frame{{delta_flc(p, next)}};
    if (k == 0 || k == 3) frame.chunks.insert(frame.chunks.begin(), color256({{std::uint8_t(k), 2, 3}}));
    f.file.frames.push_back(frame);
    f.truth.push_back(next);
    p = next;
  }
  return f;
}

// The bookkeeping a caller of the seek rules does: the frame shown and the palette flag.
struct Seeker {
  explicit Seeker(const std::vector<std::uint8_t>& bytes)
      : source(bytes), header(*animlib::parse_flic_header(bytes)), pixels(12 * 8) {}

  bool seek(std::int32_t n) {
    if (!animlib::seek_has_work(current, n, header)) return true;
    palette_flag = false;
    auto outcome = animlib::decode_to_frame(source, header, canvas(), palette, memory, current, n);
    if (!outcome) {
      error = outcome.error();
      return false;
    }
    palette_flag = outcome->palette;
    current = n;
    return true;
  }
  animlib::FrameCanvas canvas() { return animlib::FrameCanvas(pixels, header.width, header.height); }
  std::vector<std::uint8_t> shown() {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < header.height; ++y) out.insert(out.end(), canvas().line(y), canvas().line(y) + header.width);
    return out;
  }

  animlib::MemorySource source;
  animlib::FlicHeader header;
  std::vector<std::uint8_t> pixels;
  animlib::Palette palette{};
  animlib::ChunkMemory memory;
  std::int32_t current = -1;
  bool palette_flag = false;
  animlib::FrameError error = animlib::FrameError::kReadFault;
};

TEST(FlicSeek, ForwardBackwardSameAndOutOfRange) {
  const SeekFilm film = seek_film();
  const auto bytes = write(film.file);
  Seeker s(bytes);
  struct Step {
    std::int32_t target;
    std::int32_t shown;  // frame expected in the bitmap afterwards
    bool palette_flag;
  };
  const Step steps[] = {
      {0, 0, true},    // the open's first seek
      {3, 3, true},    // forward through frames 1..3; frame 3 has colours
      {3, 3, true},    // the frame shown: nothing at all happens, the flag stays
      {1, 1, true},    // back: again from frame 0, which has colours
      {2, 2, false},   // forward from 1: frame 2 alone, without colours
      {6, 2, false},   // the frame count itself is out of range
      {-1, 2, false},  // so is a negative frame
      {0, 0, true},    // back to the start
      {5, 5, true},
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(s.seek(step.target)) << "seek to " << step.target;
    EXPECT_EQ(s.current, step.shown) << "seek to " << step.target;
    EXPECT_EQ(s.shown(), film.truth[step.shown].pixels) << "seek to " << step.target;
    EXPECT_EQ(s.palette_flag, step.palette_flag) << "seek to " << step.target;
  }
  EXPECT_EQ(s.palette[0], (animlib::Rgb{3, 2, 3}));
}

TEST(FlicSeek, AFrameThatCannotBeDecodedFailsTheSeek) {
  SeekFilm film = seek_film();
  film.file.frames[2].chunks.push_back(Chunk{14, {0, 0}, 0});
  const auto bytes = write(film.file);
  Seeker s(bytes);
  ASSERT_TRUE(s.seek(1));
  EXPECT_FALSE(s.seek(4));
  EXPECT_EQ(s.error, animlib::FrameError::kUnknownChunk);
}

}  // namespace
}  // namespace orv::testing::flic
