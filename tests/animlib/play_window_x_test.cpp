// `pdtool film play` in a real X server (Xvfb): the film plays in its window, Space pauses it and
// Escape closes the window and ends pdtool; an X server that ends under it ends pdtool cleanly.
#include <platform/gdi_surface.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "play_window_fixture.h"
#include "support/pdtool_runner.h"

namespace orv::testing::film {
namespace {

// True when one of the film's frames appears whole somewhere on `screen`.
bool shows_a_frame(const gdi::Surface& screen, const std::vector<Image>& frames) {
  for (const Image& frame : frames) {
    for (int y = 0; y + frame.height <= screen.height(); ++y) {
      for (int x = 0; x + frame.width <= screen.width(); ++x) {
        bool whole = true;
        for (int py = 0; py < frame.height && whole; ++py) {
          for (int px = 0; px < frame.width && whole; ++px) whole = screen.at(x + px, y + py) == frame.at(px, py);
        }
        if (whole) return true;
      }
    }
  }
  return false;
}

bool same(const gdi::Surface& a, const gdi::Surface& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.at(x, y) != b.at(x, y)) return false;
    }
  }
  return true;
}

class PlayWindowOnX : public PlayWindowTest {};

TEST_F(PlayWindowOnX, TheFilmPlaysSpacePausesAndEscapeCloses) {
  if (!have_program("xvfb-run") || !have_program("xdotool") || !have_program("import")) {
    GTEST_SKIP() << "xvfb-run, xdotool or ImageMagick's import is not installed";
  }
  // Frames of 60 ms for 3.6 s, looped: it is still playing when the screenshots are taken.
  flic::File file = film_file(48, 32, 60);
  file.speed = 60;
  const std::string path = write("On-X.flc", flic::write(file));
  std::vector<Image> frames;
  for (int k = 0; k < 60; ++k) frames.push_back(seek_frame(path, k));

  const auto run = run_command("ASAN_OPTIONS=detect_leaks=0 flock /tmp/orvane-xvfb.lock timeout 90 xvfb-run -a -s '-screen 0 640x480x24' sh '" +
                               std::string(ORVANE_PLAY_WINDOW_DRIVER) + "' '" + std::string(ORVANE_BIN_DIR) +
                               "/pdtool' '" + path + "' '" + temp_.path() + "' 2>&1");
  std::ifstream errors(temp_.at("stderr.txt"));
  const std::string pdtool_errors((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
  ASSERT_EQ(run.status, 0) << run.out << pdtool_errors;

  const auto playing_shot = gdi::read_png(temp_.at("playing.png"));
  const auto paused1 = gdi::read_png(temp_.at("paused1.png"));
  const auto paused2 = gdi::read_png(temp_.at("paused2.png"));
  ASSERT_TRUE(playing_shot && paused1 && paused2);
  EXPECT_TRUE(shows_a_frame(*playing_shot, frames)) << "no frame of the film is on the X screen";
  EXPECT_TRUE(shows_a_frame(*paused1, frames));
  EXPECT_TRUE(same(*paused1, *paused2)) << "the film went on after Space";
}

TEST_F(PlayWindowOnX, AnXServerThatEndsWhileTheFilmPlaysEndsPdtoolWithAMessage) {
  if (!have_program("xvfb-run") || !have_program("xdotool") || !have_program("pkill")) {
    GTEST_SKIP() << "xvfb-run, xdotool or pkill is not installed";
  }
  flic::File file = film_file(48, 32, 60);
  const std::string path = write("Gone.flc", flic::write(file));
  // xvfb-run reports the server it started as gone; what counts is how pdtool ended.
  const auto run = run_command("ASAN_OPTIONS=detect_leaks=0 flock /tmp/orvane-xvfb.lock timeout 90 xvfb-run -a -s '-screen 0 640x480x24' sh '" +
                               std::string(ORVANE_DISPLAY_LOST_DRIVER) + "' '" + std::string(ORVANE_BIN_DIR) +
                               "/pdtool' '" + path + "' '" + temp_.path() + "' 2>&1");
  const std::string errors = temp_.read("stderr.txt").value_or("");
  ASSERT_TRUE(temp_.read("status.txt").has_value()) << run.out << errors;
  EXPECT_EQ(temp_.read("status.txt").value_or(""), "1\n") << errors;
  EXPECT_EQ(errors, "pdtool: the X display went away\n");
}

}  // namespace
}  // namespace orv::testing::film
