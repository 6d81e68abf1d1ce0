// A song from the command line, played to the MIDI log: what SEQLIB sends from the moment F5 is
// pressed, and the position the commands give, as the panel's digits show it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media_files.h"

namespace orv::testing::playback {
namespace {

TEST(PdeckSong, OpensStoppedAndF5PlaysExactlyWhatSeqlibSendsFromThen) {
  TempDir dir;
  const std::string song = dir.write("TUNE.MID", song_bytes(30));
  const ToolRun ref = run_pdtool("--manual-clock song play '" + song + "' --midi-out 'log:" + dir.at("ref.log") + "'");
  ASSERT_EQ(ref.status, 0) << ref.out;
  const ToolRun r = run_pdeck(dir,
                              "wait 2000\n"
                              "windows before.txt\n"
                              "key F5\n"
                              "wait 4050\n"
                              "windows after.txt\n"
                              "quit\n",
                              song);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string before = dir.read("before.txt").value_or("");
  EXPECT_TRUE(has_line_with(before, "Orv_MediaWindow 0 \"TUNE.MID\"")) << before;
  EXPECT_EQ(panel(before), "00:00 01|00:30 01");  // disc remaining: the whole song
  EXPECT_EQ(panel(dir.read("after.txt").value_or("")), "00:03 01|00:26 01");  // the poll at 5400 ms

  const std::vector<LoggedMessage> played = read_midi_log(dir.read("midi.log").value_or(""));
  const std::vector<LoggedMessage> expected = read_midi_log(dir.read("ref.log").value_or(""));
  ASSERT_FALSE(played.empty());
  EXPECT_DOUBLE_EQ(played.front().ms, 2000.0) << "nothing is sent before F5";
  // Up to the end of the script (6050 ms, 4050 ms of playing), shifted by the time of F5.
  std::vector<LoggedMessage> want;
  for (LoggedMessage m : expected) {
    m.ms += 2000.0 - expected.front().ms;
    if (m.ms < 6050.0) want.push_back(m);
  }
  std::vector<LoggedMessage> got;
  for (const LoggedMessage& m : played) {
    if (m.ms < 6050.0) got.push_back(m);
  }
  EXPECT_EQ(got, want);
  ASSERT_EQ(note_ons(got).size(), 4u);
  EXPECT_DOUBLE_EQ(note_ons(got)[0].ms, 2500.0);
}

}  // namespace
}  // namespace orv::testing::playback
