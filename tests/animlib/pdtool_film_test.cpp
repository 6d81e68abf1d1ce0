// pdtool film info|frames, run as a user runs it, against what the seek interface shows.
#include "animlib/flic_test_support.h"
#include "play_window_fixture.h"
#include "support/pdtool_runner.h"

namespace orv::testing::film {
namespace {

// Adds PPM reading to the play window fixture, so that files written by pdtool can be compared
// with frames taken through the seek interface.
class PdtoolFilm : public PlayWindowTest {
 protected:
  // The PPM at `path` as an image.
  static Image read_image(const std::string& path) {
    flic::RgbFrame frame;
    if (!flic::read_ppm(path, frame)) {
      // Records the failure without ending the test; the empty image then goes into the comparison
      // like any other.
      ADD_FAILURE() << "no frame at " << path;
      return Image();
    }
    Image image(frame.width, frame.height);
    for (int i = 0; i < frame.width * frame.height; ++i) {
      const std::size_t at = static_cast<std::size_t>(3 * i);
      image.pixels[static_cast<std::size_t>(i)] = gdi::xrgb(frame.rgb[at], frame.rgb[at + 1], frame.rgb[at + 2]);
    }
    return image;
  }
};

// Each row samples the film from time 0 to --until inclusive, so a step of 150 up to 900 writes 7
// files, a0 to a6.
TEST_F(PdtoolFilm, FramesAreWhatThePlayerShowsAtEachStepOfFilmTime) {
  const std::vector<std::uint8_t> film = flic::write(film_file(5, 3, 6, 2));
  const std::string path = write("film.flc", film);
  // Puts 777 foreign bytes before the film, so the second row only works if --offset is applied to
  // all reading.
  std::vector<std::uint8_t> larger(777, 1);
  larger.insert(larger.end(), film.begin(), film.end());
  const std::string container = write("inside.dat", larger);
  struct Row {
    std::string arguments;
    std::vector<int> shown;  // the seek interface's frame for each file written
  };
  // The rows write to the same names, so a row must not give fewer files than the one before it; a
  // leftover file would trip the check for one file too many.
  const Row rows[] = {
      // Ticks at 100, 200, 300 ...: at 150 ms frame 2 shows, at 300 ms frame 4; the last stays.
      {"'" + path + "' '" + temp_.at("a%d.ppm") + "' --step 150 --until 900", {0, 1, 3, 4, 5, 5, 5}},
      {"'" + container + "' '" + temp_.at("a%d.ppm") + "' --offset 777 --step 100 --until 600", {0, 1, 2, 3, 4, 5, 5}},
      // Looping: the frame after the sixth is the first again.
      {"'" + path + "' '" + temp_.at("a%d.ppm") + "' --step 100 --until 700 --options 8", {0, 1, 2, 3, 4, 5, 0, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.arguments);
    const ToolRun run = run_pdtool("film frames " + row.arguments);
    ASSERT_EQ(run.status, 0) << run.out;
    for (std::size_t k = 0; k < row.shown.size(); ++k) {
      // The container's row is also compared with the plain film at path, as both hold the same
      // frames.
      EXPECT_EQ(difference(read_image(temp_.at("a" + std::to_string(k) + ".ppm")), seek_frame(path, row.shown[k])), "")
          << "file " << k;
    }
    // The first number past the expected list must not exist, which catches a step too many at the
    // end.
    EXPECT_FALSE(std::filesystem::exists(temp_.at("a" + std::to_string(row.shown.size()) + ".ppm")));
  }
}

// The length is the period times the frame count: 6 frames of 100 ms give 600 ms.
TEST_F(PdtoolFilm, InfoTellsKindSizePeriodAndFrames) {
  const std::string path = write("info.fli", flic::write(film_file(5, 3, 6, -1, flic::Kind::kFli)));
  const ToolRun run = run_pdtool("film info '" + path + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "kind: FLI\nsize: 5 x 3\nframe period: 100 ms\nframes: 6\nlength: 600 ms\n");
}

// Exit status 2 goes with arguments that can't be used, 1 with files that can't be read or aren't
// films.
TEST_F(PdtoolFilm, BadArgumentsAndFilesAreRefused) {
  const std::string path = write("ok.flc", flic::write(film_file(4, 4, 2)));
  // Longer than the 128-byte header, so it is refused for its content and not for being short: its
  // type field reads 0x0707.
  const std::string junk = write("junk.flc", std::vector<std::uint8_t>(200, 7));
  struct Row {
    std::string arguments;
    int status;
    std::string says;
  };
  const Row rows[] = {
      {"frames '" + path + "' '" + temp_.at("f%d.ppm") + "' --until 100", 2, "--step and --until are needed"},
      {"frames '" + path + "' '" + temp_.at("f.ppm") + "' --step 10 --until 100", 2, "one integer conversion"},
      {"frames '" + path + "' '" + temp_.at("f%d.ppm") + "' --step 10 --until 100 --key 5", 2, "--key takes MS:CODE"},
      {"info '" + junk + "'", 1, "This file is not a valid animation file!"},
      {"info '" + temp_.at("missing.flc") + "'", 1, "No such file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.arguments);
    const ToolRun run = run_pdtool("film " + row.arguments);
    EXPECT_EQ(run.status, row.status) << run.out;
    // Looks for a part of the output only, so text around the message may change freely.
    EXPECT_NE(run.out.find(row.says), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace orv::testing::film
