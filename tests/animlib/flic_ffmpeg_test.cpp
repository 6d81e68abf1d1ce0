// Frame-by-frame comparison with ffmpeg's FLIC decoder on fixtures for every chunk type.
//
// Each fixture keeps the pictures it encodes, so our frames are checked exactly against them
// and, through the palette, against ffmpeg. Where ffmpeg reads the format differently the
// comparison steps around it: it expands COLOR_64 values as (v << 2) | (v >> 4) where the
// format says v * 4, it stores a last-pixel word in its own line padding, so that column is not
// compared once such a word was used, and it also shows the ring frame.
#include "animlib/flic_test_support.h"
#include "animlib/flic_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace orv::testing::flic {
namespace {

std::vector<Rgb> palette256() {
  std::vector<Rgb> colors(256);
  for (int i = 0; i < 256; ++i) {
    colors[i] = Rgb{std::uint8_t(i), std::uint8_t(i * 7), std::uint8_t(i * 13 + 5)};
  }
  return colors;
}

std::vector<Rgb> palette64() {
  std::vector<Rgb> colors(256);
  for (int i = 0; i < 256; ++i) {
    colors[i] = Rgb{std::uint8_t(i & 63), std::uint8_t((i * 3) & 63), std::uint8_t((63 - i) & 63)};
  }
  return colors;
}

// Diagonal bands: runs of equal pixels and literal stretches on every line.
Picture gradient(int width, int height, int seed) {
  Picture p = blank(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int band = (x + y + seed) / 3;
      p.at(x, y) = static_cast<std::uint8_t>(band % 5 == 0 ? (x * 31 + y * 17 + seed) : band * 9);
    }
  }
  return p;
}

Picture with_rect(Picture p, int x0, int y0, int x1, int y1, std::uint8_t color) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) p.at(x, y) = color;
  }
  return p;
}

Picture with_noise_line(Picture p, int y, int seed) {
  for (int x = 0; x < p.width; x += 1 + (x + seed) % 3) p.at(x, y) = static_cast<std::uint8_t>(x * 11 + seed);
  return p;
}

struct Fixture {
  std::string name;
  File file;
  std::vector<Picture> truth;  // what each counted frame shows
  bool color64 = false;
  int last_column_from = -1;   // first frame from which ffmpeg's last column is not compared
  bool ring = false;           // the file has a ring frame that ffmpeg shows as well
};

File film(Kind kind, int width, int height) {
  File f;
  f.kind = kind;
  f.width = width;
  f.height = height;
  f.speed = kind == Kind::kFli ? 5 : 50;
  return f;
}

// Frames encoded one after another from pictures, each with the encoder given.
using Encoder = std::function<Chunk(const Picture& before, const Picture& after)>;
void add_frames(Fixture& fx, const std::vector<Picture>& pictures, const Encoder& encode) {
  for (const Picture& p : pictures) {
    const Picture before = fx.truth.empty() ? blank(p.width, p.height) : fx.truth.back();
    fx.file.frames.push_back(Frame{{encode(before, p)}});
    fx.truth.push_back(p);
  }
}

Fixture byte_run_fixture() {
  Fixture fx{"byte_run", film(Kind::kFlc, 64, 40), {}};
  const Picture p0 = gradient(64, 40, 0);
  fx.file.frames.push_back(Frame{{color256(palette256()), byte_run(p0)}});
  fx.truth.push_back(p0);
  add_frames(fx, {gradient(64, 40, 7), with_rect(gradient(64, 40, 3), 0, 0, 64, 40, 17)},
             [](const Picture&, const Picture& p) { return byte_run(p); });
  return fx;
}

Fixture delta_flc_fixture() {
  Fixture fx{"delta_flc_line_skips", film(Kind::kFlc, 64, 48), {}};
  const Picture p0 = gradient(64, 48, 1);
  fx.file.frames.push_back(Frame{{color256(palette256()), byte_run(p0)}});
  fx.truth.push_back(p0);
  // Changes on scattered lines (line skips), filled rectangles (negative word runs) and noise.
  Picture p1 = with_rect(with_noise_line(p0, 30, 5), 8, 10, 40, 13, 200);
  Picture p2 = with_noise_line(with_rect(p1, 3, 44, 64, 48, 201), 0, 9);
  Picture p3 = with_rect(p2, 0, 20, 64, 21, 202);
  Picture p4 = p3;  // unchanged: a delta with no lines
  add_frames(fx, {p1, p2, p3, p4}, [](const Picture& a, const Picture& b) { return delta_flc(a, b); });
  return fx;
}

Fixture last_pixel_fixture() {
  Fixture fx{"last_pixel_odd_width", film(Kind::kFlc, 33, 20), {}};
  const Picture p0 = gradient(33, 20, 2);
  fx.file.frames.push_back(Frame{{color256(palette256()), byte_run(p0)}});
  fx.truth.push_back(p0);
  Picture p1 = with_rect(p0, 30, 2, 33, 6, 90);  // last column with its neighbours
  Picture p2 = with_rect(p1, 32, 8, 33, 12, 91);  // last column alone
  Picture p3 = with_rect(with_noise_line(p2, 15, 4), 0, 0, 33, 1, 92);
  add_frames(fx, {p1, p2, p3}, [](const Picture& a, const Picture& b) {
    return delta_flc(a, b, FlcOptions{.last_pixel_words = true});
  });
  fx.last_column_from = 1;
  return fx;
}

Fixture odd_spill_fixture() {
  // The last word of an odd line writes one byte past the width, which must go nowhere.
  Fixture fx{"odd_width_spill", film(Kind::kFlc, 31, 9), {}};
  const Picture p0 = gradient(31, 9, 4);
  fx.file.frames.push_back(Frame{{color256(palette256()), byte_run(p0)}});
  fx.truth.push_back(p0);
  add_frames(fx, {with_rect(p0, 20, 0, 31, 9, 33), with_noise_line(with_rect(p0, 29, 3, 31, 5, 1), 8, 2)},
             [](const Picture& a, const Picture& b) { return delta_flc(a, b); });
  return fx;
}

Fixture color64_fixture() {
  Fixture fx{"color64_delta_fli", film(Kind::kFli, 40, 30), {}};
  const Picture p0 = gradient(40, 30, 5);
  fx.file.frames.push_back(Frame{{color64(palette64()), byte_run(p0)}});
  fx.truth.push_back(p0);
  Picture p1 = with_rect(p0, 5, 5, 15, 9, 44);
  Picture p2 = with_noise_line(with_rect(p1, 0, 29, 40, 30, 45), 12, 3);
  add_frames(fx, {p1, p2}, [](const Picture& a, const Picture& b) { return delta_fli(a, b); });
  // A later palette change of a few entries.
  fx.file.frames.push_back(Frame{{color_chunk(kColor64, {{44, {{63, 0, 0}, {0, 63, 0}}}})}});
  fx.truth.push_back(p2);
  fx.color64 = true;
  return fx;
}

Fixture black_fixture() {
  Fixture fx{"black", film(Kind::kFlc, 32, 16), {}};
  const Picture p0 = gradient(32, 16, 6);
  fx.file.frames.push_back(Frame{{color256(palette256()), byte_run(p0)}});
  fx.truth.push_back(p0);
  fx.file.frames.push_back(Frame{{black()}});
  fx.truth.push_back(blank(32, 16));
  add_frames(fx, {with_rect(blank(32, 16), 4, 4, 12, 8, 77)},
             [](const Picture& a, const Picture& b) { return delta_flc(a, b); });
  return fx;
}

Fixture fli_copy_fixture() {
  // ffmpeg takes FLI_COPY rows as padded to 4 bytes and skips the chunk otherwise, where the
  // format has rows of the width: the widths agree on a multiple of 4.
  Fixture fx{"fli_copy", film(Kind::kFli, 32, 10), {}};
  const Picture p0 = gradient(32, 10, 8);
  fx.file.frames.push_back(Frame{{color256(palette256()), fli_copy(p0)}});
  fx.truth.push_back(p0);
  add_frames(fx, {gradient(32, 10, 11)}, [](const Picture&, const Picture& p) { return fli_copy(p); });
  return fx;
}

Fixture pstamp_fixture() {
  Fixture fx{"postage_stamp", film(Kind::kFlc, 32, 20), {}};
  const Picture p0 = gradient(32, 20, 9);
  fx.file.frames.push_back(Frame{{postage_stamp(), color256(palette256()), byte_run(p0)}});
  fx.truth.push_back(p0);
  const Picture p1 = with_rect(p0, 2, 2, 9, 9, 5);
  fx.file.frames.push_back(Frame{{postage_stamp(), delta_flc(p0, p1)}});
  fx.truth.push_back(p1);
  return fx;
}

Fixture ring_fixture() {
  Fixture fx{"ring_frame", film(Kind::kFlc, 32, 20), {}};
  const Picture p0 = gradient(32, 20, 10);
  fx.file.frames.push_back(Frame{{color256(palette256()), byte_run(p0)}});
  fx.truth.push_back(p0);
  add_frames(fx, {with_rect(p0, 0, 0, 10, 10, 1), with_rect(p0, 10, 10, 20, 20, 2), with_rect(p0, 5, 5, 25, 15, 3)},
             [](const Picture& a, const Picture& b) { return delta_flc(a, b); });
  fx.file.extra.push_back(Frame{{delta_flc(fx.truth.back(), p0)}});
  fx.ring = true;
  return fx;
}

Fixture two_chunks_fixture() {
  Fixture fx{"two_chunks_padding", film(Kind::kFlc, 32, 20), {}};
  const Picture p0 = gradient(32, 20, 12);
  fx.file.frames.push_back(Frame{{color256(palette256()), byte_run(p0)}, 12});
  fx.truth.push_back(p0);
  const Picture p1 = with_rect(p0, 1, 1, 31, 3, 250);
  Chunk colors = color_chunk(kColor256, {{250, {{9, 9, 9}}}});
  colors.padding = 4;
  fx.file.frames.push_back(Frame{{colors, delta_flc(p0, p1)}, 6});
  fx.truth.push_back(p1);
  const Picture p2 = with_rect(p1, 1, 15, 31, 19, 251);
  fx.file.frames.push_back(Frame{{delta_flc(p1, p2)}});
  fx.truth.push_back(p2);
  return fx;
}

std::vector<Fixture> fixtures() {
  return {byte_run_fixture(),   delta_flc_fixture(), last_pixel_fixture(), odd_spill_fixture(),
          color64_fixture(),    black_fixture(),     fli_copy_fixture(),   pstamp_fixture(),
          ring_fixture(),       two_chunks_fixture()};
}

void PrintTo(const Fixture& fx, std::ostream* os) { *os << fx.name; }

std::uint8_t as_ffmpeg_64(std::uint8_t ours) { return static_cast<std::uint8_t>(ours | (ours >> 6)); }

class FlicAgainstFfmpeg : public ::testing::TestWithParam<Fixture> {};

TEST_P(FlicAgainstFfmpeg, FramesMatch) {
  const Fixture& fx = GetParam();
  const auto file = write(fx.file);
  const auto ours = decode_all(file, ChunkMode::kWhole);
  const auto streamed = decode_all(file, ChunkMode::kStreamed);
  ASSERT_FALSE(ours.failed);
  ASSERT_FALSE(streamed.failed);
  ASSERT_EQ(ours.indices.size(), fx.truth.size());
  for (std::size_t i = 0; i < fx.truth.size(); ++i) {
    EXPECT_EQ(ours.indices[i], fx.truth[i].pixels) << "frame " << i << " differs from its picture";
    EXPECT_EQ(streamed.frames[i].rgb, ours.frames[i].rgb) << "frame " << i << " streamed";
  }

  const auto theirs = ffmpeg_frames(file, fx.name + ".flc");
  ASSERT_EQ(theirs.size(), fx.truth.size() + (fx.ring ? 1 : 0));
  const int width = fx.file.width;
  for (std::size_t i = 0; i < fx.truth.size(); ++i) {
    ASSERT_EQ(theirs[i].width, width);
    ASSERT_EQ(theirs[i].height, fx.file.height);
    const bool skip_last = fx.last_column_from >= 0 && static_cast<int>(i) >= fx.last_column_from;
    int differences = 0;
    for (int y = 0; y < fx.file.height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (skip_last && x == width - 1) continue;
        for (int c = 0; c < 3; ++c) {
          const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3 + c;
          const std::uint8_t mine = fx.color64 ? as_ffmpeg_64(ours.frames[i].rgb[at]) : ours.frames[i].rgb[at];
          if (mine != theirs[i].rgb[at] && differences++ < 5) {
            ADD_FAILURE() << "frame " << i << " pixel (" << x << ", " << y << ") component " << c << ": ours "
                          << int(mine) << ", ffmpeg " << int(theirs[i].rgb[at]);
          }
        }
      }
    }
    EXPECT_EQ(differences, 0) << "frame " << i;
  }
  if (fx.ring) {
    // ffmpeg's extra frame is the ring frame: the first picture again, which we never count.
    EXPECT_EQ(theirs.back().rgb, ours.frames.front().rgb);
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FlicAgainstFfmpeg, ::testing::ValuesIn(fixtures()),
                         [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace orv::testing::flic
