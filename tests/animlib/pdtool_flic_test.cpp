// pdtool flic info|frames, run as a user runs it.
#include "animlib/flic_test_support.h"
#include "animlib/flic_writer.h"
#include "support/pdtool_runner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace orv::testing::flic {
namespace {

// Red equals the index, so no two entries are alike and a wrong index always shows. Green wraps at
// 256: entry 52 has 260 - 256 = 4.
std::vector<Rgb> colours() {
  std::vector<Rgb> c(256);
  for (int i = 0; i < 256; ++i) c[i] = Rgb{std::uint8_t(i), std::uint8_t(i * 5), std::uint8_t(255 - i)};
  return c;
}

// Frame k fills line k with colour k + 1 over the frame before.
struct Film {
  File file;
  // The whole picture after each frame, not just the line that changed, so truth[k] can be
  // compared directly with output frame k.
  std::vector<Picture> truth;
};
// Makes five 7 x 5 frames as deltas, each built on the one before. The odd width makes delta_flc
// write a last word that spills past the line.
Film film(Kind kind, std::uint32_t speed) {
  Film f;
  f.file.kind = kind;
  f.file.width = 7;
  f.file.height = 5;
  f.file.speed = speed;
  // The first delta is taken against an all-zero picture, so it relies on the decoder starting
  // from zeros.
  Picture p = blank(7, 5);
  for (int k = 0; k < 5; ++k) {
    Picture next = p;
    for (int x = 0; x < 7; ++x) next.at(x, k) = static_cast<std::uint8_t>(k + 1 + x);
    Frame frame{{delta_flc(p, next)}};
    // Only frame 0 carries a palette, ahead of its pixels; later frames depend on it being kept.
    if (k == 0) frame.chunks.insert(frame.chunks.begin(), color256(colours()));
    f.file.frames.push_back(frame);
    f.truth.push_back(next);
    p = next;
  }
  return f;
}

// Files saved within one test share a folder, so they need different names. The tests also use
// that folder for pdtool's output.
std::string saved(const Film& f, const std::string& name) {
  const std::string path = temp_path(name);
  write_file(path, write(f.file));
  return path;
}

// FLI speeds count 1/70 s, so 5 gives 71.4 ms, shown as 71. For the FLC, speed 0 is reported as it
// stands, together with the period it is played at.
TEST(PdtoolFlic, InfoShowsKindSizeFramesAndPeriod) {
  const ToolRun fli = run_pdtool("flic info '" + saved(film(Kind::kFli, 5), "a.fli") + "'");
  EXPECT_EQ(fli.status, 0) << fli.out;
  EXPECT_EQ(fli.out, "kind: FLI\nsize: 7 x 5\nframes: 5\nframe period: 71 ms\n");
  const ToolRun flc = run_pdtool("flic info '" + saved(film(Kind::kFlc, 0), "a.flc") + "'");
  EXPECT_EQ(flc.status, 0) << flc.out;
  EXPECT_EQ(flc.out, "kind: FLC\nsize: 7 x 5\nframes: 5\nframe period: 0 ms (played every 10 ms)\n");
}

// Both ends of the range are included, and files are numbered by frame in the film, not from 0:
// frames 1 to 3 become f01 to f03. To get frame 1 right the tool must still decode frame 0, since
// the pixels are deltas.
TEST(PdtoolFlic, FramesWritesTheRangeAsNumbered) {
  const Film f = film(Kind::kFlc, 40);
  const std::string file = saved(f, "a.flc");
  const std::string folder = std::filesystem::path(file).parent_path().string();
  const ToolRun run = run_pdtool("flic frames '" + file + "' '" + folder + "/f%02d.ppm' --from 1 --to 3");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(std::filesystem::exists(folder + "/f00.ppm"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/f04.ppm"));
  const auto palette = colours();
  for (int k = 1; k <= 3; ++k) {
    RgbFrame frame;
    char name[32];
    std::snprintf(name, sizeof name, "/f%02d.ppm", k);
    ASSERT_TRUE(read_ppm(folder + name, frame)) << name;
    ASSERT_EQ(frame.width, 7);
    ASSERT_EQ(frame.height, 5);
    std::vector<std::uint8_t> want;
    for (std::uint8_t index : f.truth[k].pixels) want.insert(want.end(), {palette[index].red, palette[index].green, palette[index].blue});
    EXPECT_EQ(frame.rgb, want) << name;
  }
  // PNG by the pattern's extension, every frame by default.
  const ToolRun png = run_pdtool("flic frames '" + file + "' '" + folder + "/p%d.png'");
  ASSERT_EQ(png.status, 0) << png.out;
  // p4 is the last of the five frames, so its presence shows that the default range reaches the
  // end.
  std::ifstream in(folder + "/p4.png", std::ios::binary);
  char signature[4] = {};
  in.read(signature, 4);
  // A PNG file begins with one non-text byte followed by the letters PNG, hence the start at 1.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

// The film's RGB frames, top line first, through the palette each frame had.
std::vector<std::uint8_t> rgb_of(const Picture& picture, const std::vector<Rgb>& palette) {
  std::vector<std::uint8_t> rgb;
  for (std::uint8_t index : picture.pixels) rgb.insert(rgb.end(), {palette[index].red, palette[index].green, palette[index].blue});
  return rgb;
}

// Expects the same bytes for frames 1 to 3 from numbered files and from standard output. The
// palette changes at frame 2, so the range has frames on both sides of the change.
TEST(PdtoolFlic, RawFramesFollowThePaletteAndGoToFilesStandardOutputOrNowhere) {
  Film f = film(Kind::kFlc, 40);
  std::vector<Rgb> second = colours();
  // Rotates the channels, so red becomes 255 - i. That never equals i, so every entry differs from
  // the first palette.
  for (Rgb& c : second) c = Rgb{c.blue, c.red, c.green};
  // Goes in front of the delta chunk. The indices in truth stay valid, as only the colours they
  // stand for change.
  f.file.frames[2].chunks.insert(f.file.frames[2].chunks.begin(), color256(second));
  const std::string file = saved(f, "palettes.flc");
  const std::string folder = std::filesystem::path(file).parent_path().string();
  std::vector<std::uint8_t> all;
  for (int k = 1; k <= 3; ++k) {
    // Frame 3 has no palette chunk of its own and must still use the second palette.
    const auto frame = rgb_of(f.truth[k], k < 2 ? colours() : second);
    all.insert(all.end(), frame.begin(), frame.end());
  }

  const ToolRun files = run_pdtool("flic frames '" + file + "' '" + folder + "/r%d.rgb' --from 1 --to 3");
  ASSERT_EQ(files.status, 0) << files.out;
  std::vector<std::uint8_t> joined;
  for (int k = 1; k <= 3; ++k) {
    std::ifstream in(folder + "/r" + std::to_string(k) + ".rgb", std::ios::binary);
    joined.insert(joined.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_EQ(joined, all);

  // Here - takes the place of the pattern, and the frames follow one another without any header or
  // separator.
  const ToolRun stream = run_command(std::string(ORVANE_BIN_DIR) + "/pdtool flic frames '" + file + "' - --from 1 --to 3");
  ASSERT_EQ(stream.status, 0);
  EXPECT_EQ(std::vector<std::uint8_t>(stream.out.begin(), stream.out.end()), all);

  // Leaving out the output, or naming /dev/null, must succeed and print nothing.
  for (const std::string& nowhere : {std::string(), std::string(" /dev/null")}) {
    const ToolRun run = run_pdtool("flic frames '" + file + "'" + nowhere);
    EXPECT_EQ(run.status, 0) << nowhere << run.out;
    EXPECT_EQ(run.out, "") << nowhere;
  }
  // The order of the redirections matters: standard error first goes where standard output was,
  // and only then does standard output go to /dev/full. So the message is captured while every
  // write of pixels fails.
  const ToolRun full = run_command(std::string(ORVANE_BIN_DIR) + "/pdtool flic frames '" + file + "' - 2>&1 >/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.out.find("No space left on device"), std::string::npos) << full.out;
}

// Uses the largest size the 16-bit header fields can hold. The one black chunk has no data, so the
// file is just 128 + 16 + 6 = 150 bytes while its header claims over four billion pixels.
TEST(PdtoolFlic, AFrameSizeNoAnimationHasIsRefusedAtOnce) {
  File huge;
  huge.kind = Kind::kFlc;
  huge.width = 65535;
  huge.height = 65535;
  huge.frames.push_back(Frame{{black()}});
  const std::string file = temp_path("huge.flc");
  write_file(file, write(huge));
  const std::string folder = std::filesystem::path(file).parent_path().string();
  // Both commands must give the same refusal, so info doesn't describe a film that frames would
  // reject.
  for (const std::string& command : {"info '" + file + "'", "frames '" + file + "' '" + folder + "/h%d.ppm'"}) {
    const ToolRun run = run_pdtool("flic " + command);
    EXPECT_EQ(run.status, 1) << command;
    EXPECT_NE(run.out.find("huge.flc: An error occured while reading animation file! (frames of 65535 x 65535 pixels"),
              std::string::npos)
        << command << "\n" << run.out;
  }
  EXPECT_FALSE(std::filesystem::exists(folder + "/h0.ppm"));
}

// Usage errors, such as a bad pattern or range, give status 2; files that can't be read or created
// give 1.
TEST(PdtoolFlic, RefusesBadPatternsRangesAndFiles) {
  const std::string file = saved(film(Kind::kFlc, 40), "a.flc");
  const std::string out = std::filesystem::path(file).parent_path().string();
  const std::string not_flic = temp_path("not.flc");
  write_file(not_flic, std::vector<std::uint8_t>(200, 7));
  struct Row {
    std::string arguments;
    int exit_code;
    std::string message;
  };
  // The film has five frames, so 4 is the last valid number and --to 5 is just one too far. An end
  // left out shows its default in the message, as in 0..5 and -1..4.
  const Row rows[] = {
      {"frames '" + file + "' '" + out + "/f.ppm'", 2, "PATTERN needs exactly one integer conversion"},
      {"frames '" + file + "' '" + out + "/f%d%d.ppm'", 2, "PATTERN needs exactly one integer conversion"},
      {"frames '" + file + "' '" + out + "/f%s.ppm'", 2, "PATTERN needs exactly one integer conversion"},
      {"frames '" + file + "' '" + out + "/f%d.ppm' --from 3 --to 2", 2, "frames 3..2 are not within 0..4"},
      {"frames '" + file + "' '" + out + "/f%d.ppm' --to 5", 2, "frames 0..5 are not within 0..4"},
      {"frames '" + file + "' '" + out + "/f%d.ppm' --from -1", 2, "frames -1..4 are not within 0..4"},
      {"info '" + not_flic + "'", 1, "not a FLI or FLC animation"},
      {"info '" + out + "/missing.flc'", 1, "missing.flc: No such file or directory"},
      {"frames '" + file + "' '" + out + "/f%d.gif'", 2, "PATTERN must end in .png, .ppm or .rgb"},
      {"frames '" + file + "' '" + out + "/no/such/f%d.ppm'", 1, "cannot create " + out + "/no/such/f0.ppm"},
  };
  for (const Row& row : rows) {
    const ToolRun run = run_pdtool("flic " + row.arguments);
    EXPECT_EQ(run.status, row.exit_code) << row.arguments << "\n" << run.out;
    // Only part of the output is compared, but together with the status it shows that the command
    // failed for the intended reason.
    EXPECT_NE(run.out.find(row.message), std::string::npos) << row.arguments << "\n" << run.out;
  }
}

}  // namespace
}  // namespace orv::testing::flic
