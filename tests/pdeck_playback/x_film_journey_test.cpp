// In a real X server: the About box's film moves, and a film opened from the command line plays
// in its window after F5; each seen in two screenshots that differ.
#include <gtest/gtest.h>
#include <platform/gdi_surface.h>

#include <algorithm>
#include <string>

#include "media_files.h"

namespace orv::testing::playback {
namespace {

struct Change {
  int pixels = 0;
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // the box around them
};

Change change(const gdi::Surface& a, const gdi::Surface& b) {
  Change c;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
    for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
      if (a.at(x, y) == b.at(x, y)) continue;
      ++c.pixels;
      c.left = std::min(c.left, x);
      c.top = std::min(c.top, y);
      c.right = std::max(c.right, x + 1);
      c.bottom = std::max(c.bottom, y + 1);
    }
  }
  return c;
}

TEST(PdeckOnX, TheAboutFilmMovesAndAFilmPlaysInItsWindowAfterF5) {
  if (!have_program("xvfb-run") || !have_program("xdotool") || !have_program("import") || !have_program("compare")) {
    GTEST_SKIP() << "xvfb-run, xdotool or ImageMagick is missing";
  }
  TempDir dir;
  // The panel right of where the film's window opens, so that it covers none of it.
  dir.write("pdeck.ini", "[WINDOW]\nLEFT=400\nTOP=60\nRIGHT=716\nBOTTOM=299\nSHOWCMD=NORMAL\n");
  const std::string film = std::string(ORVANE_BIN_DIR) + "/DEMO.FLM";
  // A display number far from the other X tests': xvfb-run -a can hand two runs that start at
  // once the same server, and xdotool would then find the other run's windows.
  const ToolRun r = run_command(
      "ASAN_OPTIONS=detect_leaks=0 flock /tmp/orvane-xvfb.lock timeout 240 xvfb-run -a -n 172 -s '-screen 0 1024x768x24' sh '" +
      std::string(ORVANE_FILM_DRIVER) + "' '" + ORVANE_BIN_DIR + "/pdeck' '" + film + "' '" + dir.path() + "' 2>&1");
  ASSERT_EQ(r.status, 0) << r.out << dir.read("stderr.txt").value_or("");
  const auto about_1 = gdi::read_png(dir.at("about-1.png"));
  const auto about_2 = gdi::read_png(dir.at("about-2.png"));
  const auto film_1 = gdi::read_png(dir.at("film-1.png"));
  const auto film_2 = gdi::read_png(dir.at("film-2.png"));
  ASSERT_TRUE(about_1 && about_2 && film_1 && film_2);
  // Only the box's 320 x 160 film area, centred across it, changes (an early step of a fade or a
  // dissolve may change only a few pixels).
  const Change about = change(*about_1, *about_2);
  EXPECT_GT(about.pixels, 0);
  EXPECT_GE(about.left, (about_1->width() - 320) / 2 - 1);
  EXPECT_LE(about.right, (about_1->width() + 320) / 2 + 1);
  EXPECT_LE(about.bottom - about.top, 160);
  // The film's frame (320 x 200) changes in its window, not the frame around it.
  const Change played = change(*film_1, *film_2);
  EXPECT_GT(played.pixels, 0);
  EXPECT_LE(played.right - played.left, 320);
  EXPECT_LE(played.bottom - played.top, 200);
}

}  // namespace
}  // namespace orv::testing::playback
