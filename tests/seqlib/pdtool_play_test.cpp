// pdtool song play and song names end to end: the player's start as PDECK does it, the exact
// dispatch times under the manual clock, Ctrl-C, and the names.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "song_helpers.h"
#include "support/pdtool_runner.h"
#include "support/temp_dir.h"

extern char** environ;

using namespace seqtest;
using orv::testing::run_pdtool;
using orv::testing::ToolRun;

namespace {

std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Division 96 at 500000 us a quarter: 192 ticks/s, so 96 ticks are exactly 500 ms on the grid.
Bytes two_note_song() {
  return cat({smf_header(1, 2, 96), smf_track(cat({meta(0, 0x51, {0x07, 0xA1, 0x20}), end_of_track()})),
              smf_track(cat({{0x00, 0xC1, 5}, meta(0, 0x05, text("Hel")), {0x00, 0x91, 60, 100}, {0x60, 0x81, 60, 0},
                             meta(0, 0x05, text("lo")), {0x00, 0x91, 62, 100}, {0x60, 0x81, 62, 0}, end_of_track()}))});
}

TEST(PdtoolPlay, TheManualClockLogHoldsTheExactDispatchTimes) {
  orv::testing::TempDir dir;
  write_file(dir.at("song.mid"), two_note_song());
  const std::string log = dir.at("out.log");
  const ToolRun run = run_pdtool("--manual-clock song play " + dir.at("song.mid") + " --midi-out log:" + log);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "Hello\n");  // piped: the lyrics only
  const auto lines = lines_of(log);
  ASSERT_GE(lines.size(), 32u + 6u);
  // The start seeks to 0 (program 0 everywhere, twice), then the song on the 10 ms grid.
  EXPECT_EQ(lines[0], "0.000 c000");
  EXPECT_EQ(lines[31], "0.000 cf00");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 32, lines.begin() + 38),
            (std::vector<std::string>{"0.000 c105", "0.000 913c64", "500.000 813c00", "500.000 913e64",
                                      "1000.000 813e00", "1000.000 b04000"}));
  EXPECT_EQ(lines.back(), "1000.000 bf7900");  // the end resets the output at once
}

TEST(PdtoolPlay, StartTempoAndSolo) {
  orv::testing::TempDir dir;
  write_file(dir.at("song.mid"), two_note_song());
  const std::string log = dir.at("out.log");
  const ToolRun run =
      run_pdtool("--manual-clock song play " + dir.at("song.mid") + " --start 250 --solo 1 --midi-out log:" + log);
  ASSERT_EQ(run.status, 0) << run.out;
  const auto lines = lines_of(log);
  ASSERT_GE(lines.size(), 36u);
  // 250 ms by the header tempo is tick 48: the first note is not chased; the track's program
  // (the reader took the program change into it) goes out before the next note.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 32, lines.begin() + 36),
            (std::vector<std::string>{"250.000 813c00", "250.000 c105", "250.000 913e64", "750.000 813e00"}));

  const ToolRun slow = run_pdtool("--manual-clock song play " + dir.at("song.mid") + " --tempo 60 --midi-out log:" +
                                  dir.at("slow.log"));
  ASSERT_EQ(slow.status, 0) << slow.out;
  const auto slow_lines = lines_of(dir.at("slow.log"));
  ASSERT_GE(slow_lines.size(), 35u);
  // 96 ticks a second once --tempo 60 applies after the start's first step (which played tick 0
  // and its tempo event): the position reaches tick 96 with step 98 and the note off goes out
  // in step 99.
  EXPECT_EQ(slow_lines[34], "990.000 813c00");
}

TEST(PdtoolPlay, StartCountsByTheTempoMap) {
  orv::testing::TempDir dir;
  // Twice as fast from one second (tick 192) on: 1250 ms is tick 288, where the second note
  // starts; by the header tempo alone it would be tick 240, the first note's end.
  write_file(dir.at("faster.mid"),
             cat({smf_header(1, 2, 96),
                  smf_track(cat({meta(0, 0x51, {0x07, 0xA1, 0x20}), meta(192, 0x51, {0x03, 0xD0, 0x90}), end_of_track()})),
                  smf_track(cat({{0x00, 0x90, 60, 100}, {0x81, 0x70, 0x80, 60, 0}, {0x30, 0x90, 62, 100},
                                 {0x60, 0x80, 62, 0}, end_of_track()}))}));
  const std::string log = dir.at("out.log");
  const ToolRun run = run_pdtool("--manual-clock song play " + dir.at("faster.mid") + " --start 1250 --midi-out log:" + log);
  ASSERT_EQ(run.status, 0) << run.out;
  const auto lines = lines_of(log);
  ASSERT_GE(lines.size(), 35u);
  // At the faster tempo the 96 ticks of the note take 250 ms (on the 10 ms grid, after the first step).
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 32, lines.begin() + 35),
            (std::vector<std::string>{"0.000 c000", "0.000 903e64", "260.000 803e00"}));
}

TEST(PdtoolPlay, ALoopOnTheManualClockEndsAfterItsSeconds) {
  orv::testing::TempDir dir;
  write_file(dir.at("song.mid"), two_note_song());
  const std::string song = dir.at("song.mid");
  // Without an end the loop would play for ever as fast as the machine goes, its log filling the disk.
  const ToolRun endless = run_pdtool("--manual-clock song play " + song + " --loop --midi-out log:" + dir.at("x.log"));
  EXPECT_EQ(endless.status, 2);
  EXPECT_NE(endless.out.find("--loop under --manual-clock needs --seconds"), std::string::npos) << endless.out;
  EXPECT_FALSE(std::filesystem::exists(dir.at("x.log")));

  const std::string log = dir.at("loop.log");
  const ToolRun run = run_pdtool("--manual-clock song play " + song + " --loop --seconds 3 --midi-out log:" + log);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "HelloHelloHello\n");  // three times round the one-second song
  const auto lines = lines_of(log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "3000.000 bf7900");  // stopped through the reset at three seconds
  EXPECT_EQ(run_pdtool("song play " + song + " --seconds 0").status, 2);
}

TEST(PdtoolPlay, CtrlCStopsThroughTheResetWithNoNoteLeftSounding) {
  orv::testing::TempDir dir;
  // A note that never ends, in a song that loops for ever; its lyric tells the test it plays.
  write_file(dir.at("held.mid"), cat({smf_header(0, 1, 96), smf_track(cat({meta(0, 0x05, text("go")), {0x00, 0x90, 64, 100},
                                                                               {0x60, 0xB0, 7, 100}, end_of_track()}))}));
  const std::string log = dir.at("held.log");
  const std::string binary = std::string(ORVANE_BIN_DIR) + "/pdtool";
  const std::string song = dir.at("held.mid");
  const std::string device = "log:" + log;
  std::vector<const char*> argv{binary.c_str(), "--manual-clock", "song", "play", song.c_str(), "--loop", "--seconds",
                                "86400", "--midi-out", device.c_str(), nullptr};
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, const_cast<char**>(argv.data()), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  char first = 0;
  ASSERT_EQ(read(out[0], &first, 1), 1);  // the first lyric: it plays
  kill(pid, SIGINT);
  char buffer[4096];
  while (read(out[0], buffer, sizeof buffer) > 0) {
  }
  close(out[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  const auto lines = lines_of(log);
  // The last note on has its note off, followed by the controller resets.
  std::size_t last_on = 0, last_off = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].ends_with(" 904064")) last_on = i;
    if (lines[i].ends_with(" 804000")) last_off = i;
  }
  EXPECT_GT(last_off, last_on);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().ends_with(" bf7900"));
}

TEST(PdtoolNames, BuiltInAndFromAFile) {
  EXPECT_EQ(run_pdtool("song names --program 40").out, "Violin\n");
  EXPECT_EQ(run_pdtool("song names --channel 9 --key 38").out, "Acoustic Snare Drum\n");
  EXPECT_EQ(run_pdtool("song names --channel 9 --kit").out, "General Midi Drums\n");
  EXPECT_EQ(run_pdtool("song names --channel 9").out.substr(0, 41), "channel 9 (drums)\n 35 Acoustic Bass Drum\n");
  const ToolRun list = run_pdtool("song names");
  EXPECT_EQ(list.out.substr(0, 37), "  0 Acoustic Piano\n  1 Piano\n  2 Elec");
  orv::testing::TempDir dir;
  std::ofstream(dir.at("synth.ini")) << "[CHANNEL1]\nSTANDARD=YES\n0=Warm Pad\n1=Glass\n"
                                     << "[CHANNEL11]\nSTANDARD=NO\nDRUMS=YES\nDRUMSET=YES\n0=Power\n1=Jazz\n"
                                     << "[Jazz]\n36=Brush Kick\n";
  const std::string names = "song names --names-file " + dir.at("synth.ini");
  EXPECT_EQ(run_pdtool(names + " --channel 4 --program 1").out, "Glass\n");
  // Kits and their keys come from the drum channel the file describes.
  EXPECT_EQ(run_pdtool(names + " --channel 10 --program 1 --kit").out, "Jazz\n");
  EXPECT_EQ(run_pdtool(names + " --channel 10 --program 1 --key 36").out, "Brush Kick\n");
  EXPECT_EQ(run_pdtool(names + " --channel 10 --program 1 --key 37").out, "not used\n");
  const ToolRun missing = run_pdtool("song names --names-file " + dir.at("none.ini"));
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.out.find("none.ini: No such file or directory"), std::string::npos);
}

TEST(PdtoolNames, RefusesWhatHasNoName) {
  const struct {
    std::string arguments;
    std::string says;
  } rows[] = {
      {"--channel 16", "--channel takes 0..15"},
      {"--program 200", "--program takes 0..127"},
      {"--key 38", "--key and --kit need --channel C of a drum channel"},
      {"--kit", "--key and --kit need --channel C of a drum channel"},
      {"--channel 0 --key 38", "--key and --kit need --channel C of a drum channel"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.arguments);
    const ToolRun run = run_pdtool("song names " + row.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find(row.says), std::string::npos) << run.out;
  }
}

}  // namespace
