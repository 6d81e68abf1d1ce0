// An MCI device with tracks from the command line: track changes, wrapping at both ends, the
// tray, and the play modes' notifications.
#include <gtest/gtest.h>

#include <string>

#include "media_files.h"

namespace orv::testing::playback {
namespace {

constexpr const char* kDisc = "ORVANE_CDAUDIO=test:60000,45000,30000";

struct Step {
  const char* action;
  const char* shown;
};

TEST(PdeckDevice, TrackKeysWrapAroundTheDiscWhilePlayingAndTheTrayShowsDashes) {
  TempDir dir;
  const Step steps[] = {
      {"wait 1000", "00:00 01|02:15 03"},                 // disc remaining: all of it
      {"key F5\nwait 2000", "00:01 01|02:13 03"},         // 1700 ms played at the poll
      {"key ctrl+Right\nwait 1000", "00:00 02|01:14 03"},  // track 2 from 60100, still playing
      {"key ctrl+Right\nwait 1000", "00:00 03|00:29 03"},  // track 3
      {"key ctrl+Right\nwait 1000", "00:00 01|02:14 03"},  // after the last comes the first
      {"key ctrl+Left\nwait 1000", "00:00 03|00:29 03"},   // before the first comes the last
      {"menu 116\nwait 1000", "--:-- --|--:-- --"},       // the tray is open
  };
  std::string script;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    script += std::string(steps[i].action) + "\nwindows step" + std::to_string(i) + ".txt\n";
  }
  const ToolRun r = run_pdeck(dir, script + "quit\n", "/cdaudio", kDisc);
  ASSERT_EQ(r.status, 0) << r.out;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(panel(dir.read("step" + std::to_string(i) + ".txt").value_or("")), steps[i].shown)
        << "after step " << i << ": " << steps[i].action;
  }
  EXPECT_TRUE(has_line_with(dir.read("pdeck.ini").value_or(""), "LASTPATH=cdaudio"));
}

// A program of the disc's three tracks, each played to 500 ms before its end: a Stop's notice
// does not advance it, and in REPEAT PROG the end of the last entry starts the first.
TEST(PdeckDevice, AStoppedProgramStaysAndARepeatedOneStartsAgainAfterItsLastEntry) {
  TempDir dir;
  const std::string program = dir.write("DISC.PGM", program_bytes({"cdaudio^1", "cdaudio^2", "cdaudio^3"}));
  const ToolRun r = run_pdeck(dir,
                              "wait 500\nkey F6\nwait 1500\nwindows stopped.txt\n"
                              "key F9\nwait 200\nkey F5\n"          // REPEAT PROG from 2200 ms
                              "wait 3800\nwindows second.txt\n"      // track 2 plays from 4700
                              "wait 1500\nwindows third.txt\n"       // track 3 from 6700
                              "wait 1800\nwindows again.txt\n"       // track 1 again from 8200
                              "quit\n",
                              program, "ORVANE_CDAUDIO=test:3000,2500,2000");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto track = [&](const char* file) { return panel(dir.read(file).value_or("")).substr(6, 2); };
  EXPECT_EQ(panel(dir.read("stopped.txt").value_or("")), "00:00 01|00:07 03");
  EXPECT_EQ(track("second.txt"), "02");
  EXPECT_EQ(track("third.txt"), "03");
  EXPECT_EQ(track("again.txt"), "01");
}

TEST(PdeckDevice, RepeatAllPlaysTheWholeDiscAgainWhenItEnds) {
  TempDir dir;
  // The command line sets normal play; F9 three times gives REPEAT ALL. 3.5 s of disc from 1000 ms:
  // at 5400 ms it plays track 1 again, 900 ms in.
  const ToolRun r = run_pdeck(dir, "wait 1000\nkey F9\nkey F9\nkey F9\nkey F5\nwait 4500\nwindows again.txt\nquit\n",
                              "/cdaudio",
                              "ORVANE_CDAUDIO=test:2000,1500");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(panel(dir.read("again.txt").value_or("")), "00:00 01|00:02 02");
}

TEST(PdeckDevice, TheDeviceMenuOpensTheDiscAndCloseEmptiesThePanel) {
  TempDir dir;
  const ToolRun r = run_pdeck(dir, "menu 800\nwait 1000\nwindows open.txt\nmenu 102\nwindows closed.txt\nquit\n", {}, kDisc);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(panel(dir.read("open.txt").value_or("")), "00:00 01|02:15 03");
  const std::string closed = dir.read("closed.txt").value_or("");
  EXPECT_TRUE(has_line_with(closed, "Orv_MediaWindow 0 \"Orvane PlayDeck Light\" 0,0-318,239")) << closed;
  EXPECT_EQ(panel(closed), "  :     |  :     ");
}

}  // namespace
}  // namespace orv::testing::playback
