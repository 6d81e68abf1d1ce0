// In a real X server: a song opened from the command line, F5, F8 and its end, seen in the LEDs
// on the screen.
#include <gtest/gtest.h>
#include <platform/gdi_surface.h>

#include <cstdio>
#include <string>

#include "media_files.h"

namespace orv::testing::playback {
namespace {

// The LEDs of the upper (row 0) or lower (row 1) time: four digit windows from client x 221,
// client y 13 or 56, each 13 x 20, with the caption's 20 pixels and the 1-pixel frame above.
bool same_time(const gdi::Surface& a, const gdi::Surface& b, int left, int top, int row) {
  const int y0 = top + 21 + (row == 0 ? 13 : 56);
  for (int y = y0; y < y0 + 20; ++y) {
    for (int x = left + 222; x < left + 222 + 56; ++x) {
      if (a.at(x, y) != b.at(x, y)) return false;
    }
  }
  return true;
}

TEST(PdeckOnX, ASongPlaysTheTimeModeChangesAndItEndsInTheLeds) {
  if (!have_program("xvfb-run") || !have_program("xdotool") || !have_program("import")) {
    GTEST_SKIP() << "xvfb-run, xdotool or import is missing";
  }
  TempDir dir;
  const std::string song = dir.write("SONG.MID", song_bytes(4));
  const ToolRun r = run_command("ASAN_OPTIONS=detect_leaks=0 flock /tmp/orvane-xvfb.lock timeout 240 xvfb-run -a -n 151 -s '-screen 0 1024x768x24' sh '" +
                                std::string(ORVANE_PLAYBACK_DRIVER) + "' '" + ORVANE_BIN_DIR + "/pdeck' '" + song + "' '" +
                                dir.path() + "' 2>&1");
  ASSERT_EQ(r.status, 0) << r.out << dir.read("stderr.txt").value_or("");
  const std::string geometry = dir.read("geometry.txt").value_or("");
  int left = -1;
  int top = -1;
  const std::size_t at = geometry.find("Position: ");
  ASSERT_NE(at, std::string::npos) << geometry;
  ASSERT_EQ(std::sscanf(geometry.c_str() + at, "Position: %d,%d", &left, &top), 2) << geometry;
  const auto before = gdi::read_png(dir.at("before.png"));
  const auto playing = gdi::read_png(dir.at("playing.png"));
  const auto mode = gdi::read_png(dir.at("mode.png"));
  const auto ended = gdi::read_png(dir.at("ended.png"));
  ASSERT_TRUE(before && playing && mode && ended);
  // Playing moves both times; F8 changes the lower one from the remaining to the total time
  // (00:04, as the whole song remained before it started); the end shows 00:00 above again.
  EXPECT_FALSE(same_time(*before, *playing, left, top, 0));
  EXPECT_FALSE(same_time(*before, *playing, left, top, 1));
  EXPECT_FALSE(same_time(*playing, *mode, left, top, 1));
  EXPECT_TRUE(same_time(*before, *ended, left, top, 0));
  EXPECT_TRUE(same_time(*before, *mode, left, top, 1));
  EXPECT_TRUE(same_time(*before, *ended, left, top, 1));
  EXPECT_FALSE(note_ons(read_midi_log(dir.read("midi.log").value_or(""))).empty());
}

}  // namespace
}  // namespace orv::testing::playback
