// Ctrl-C: pdtool exits 130 whether the command winds down by itself (playing) or is ended at once
// (a long write), a progress line is not redrawn once the work stops, and no temporary is left.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/pdtool_runner.h"
#include "support/temp_dir.h"

namespace {

using orv::testing::RunningPdtool;
using orv::testing::TempDir;

const std::string kBin = ORVANE_BIN_DIR;

// One track: the lyric "go" at 0, then a note of 10 seconds (division 96, 120 beats a minute).
constexpr unsigned char kTenSecondSong[] = {
    'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
    'M', 'T', 'r', 'k', 0, 0, 0, 19,
    0x00, 0xFF, 0x05, 2, 'g', 'o',    // lyric
    0x00, 0x90, 64, 100,              // note on
    0x8F, 0x00, 0x80, 64, 0,          // 1920 ticks later, note off
    0x00, 0xFF, 0x2F, 0x00,           // end of track
};
static_assert(sizeof kTenSecondSong == 22 + 19);

TEST(PdtoolInterrupt, PlayingStopsWith130AndItsStatusLineIsNotRedrawnAtZero) {
  TempDir dir;
  const std::string song = dir.at("song.mid");
  std::ofstream(song, std::ios::binary).write(reinterpret_cast<const char*>(kTenSecondSong), sizeof kTenSecondSong);
  RunningPdtool play({"song", "play", song, "--midi-out", "null"}, RunningPdtool::Output::terminal);
  ASSERT_TRUE(play.started());
  // On a terminal the position is redrawn in place; a second into the song it says so.
  ASSERT_TRUE(play.wait_for("go   [00:01.")) << play.output();
  play.interrupt();
  EXPECT_EQ(play.finish(), 130) << play.output();
  const std::string after = play.output_after_interrupt();
  // Stopping resets the position to 0; that is not what the user should see last.
  EXPECT_EQ(after.find("[00:00.00"), std::string::npos) << after;
  const std::size_t cleared = after.rfind("\r\033[K");
  ASSERT_NE(cleared, std::string::npos) << after;
  EXPECT_EQ(after.substr(cleared), "\r\033[Kgo\r\n");  // the line sung so far, and a clean line
}

TEST(PdtoolInterrupt, AWriteEndedAtOnceExits130AndRemovesItsTemporary) {
  TempDir dir;
  const std::string fifo = dir.at("fifo");
  const std::string temporaries = dir.at("tmp");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(temporaries);
  // A render to a pipe is made in the temporary folder and then copied there; nobody reads the
  // pipe beyond its first bytes, so pdtool waits in the copy.
  RunningPdtool render({"song", "render", kBin + "/DEMO.MID", "-o", fifo}, RunningPdtool::Output::pipe,
                       {"TMPDIR=" + temporaries});
  ASSERT_TRUE(render.started());
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  pollfd ready{reader, POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, 60'000), 1) << "pdtool never wrote: " << render.output();
  char first[16];
  ASSERT_EQ(read(reader, first, sizeof first), static_cast<ssize_t>(sizeof first));
  EXPECT_EQ(std::string(first, 4), "RIFF");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temporaries), {}), 1);
  render.interrupt();
  EXPECT_EQ(render.finish(), 130) << render.output();
  close(reader);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temporaries), {}), 0);
}

}  // namespace
