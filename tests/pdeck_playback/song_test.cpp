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

TEST(PdeckSong, WithTheMciSongEngineTheSequencerDevicePlaysIt) {
  TempDir dir;
  dir.write("pdeck.ini", "[WINDOW]\nSHOWCMD=NORMAL\n[DESKTOP]\nMIDIMODE=2\n");
  const std::string song = dir.write("TUNE.MID", song_bytes(3));
  const ToolRun r = run_pdeck(dir, "wait 1000\nwindows opened.txt\nkey F5\nwait 2000\nwindows playing.txt\nquit\n", song);
  ASSERT_EQ(r.status, 0) << r.out;
  // No song text window: the sequencer's panel is the short one.
  const std::string opened = dir.read("opened.txt").value_or("");
  EXPECT_TRUE(has_line_with(opened, "Orv_MediaWindow 0 \"TUNE.MID\" 0,0-318,239")) << opened;
  EXPECT_FALSE(has_line_with(opened, "EDIT 95")) << opened;
  EXPECT_EQ(panel(opened), "00:00 01|00:03 01");
  EXPECT_EQ(panel(dir.read("playing.txt").value_or("")), "00:01 01|00:01 01");
  const std::vector<LoggedMessage> notes = note_ons(read_midi_log(dir.read("midi.log").value_or("")));
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_NEAR(notes[0].ms, 1500.0, 10.0);
}

// Each step runs at a time chosen away from the second boundaries; the panel is read after it.
struct Step {
  const char* action;  // script lines
  const char* shown;   // the panel afterwards
};

TEST(PdeckSong, PauseWindTracksStopAndTimeModesMoveThePositionOnThePanel) {
  TempDir dir;
  const std::string song = dir.write("TUNE.MID", song_bytes(30));
  const Step steps[] = {
      {"wait 1000\nkey F5\nwait 5000", "00:04 01|00:25 01"},  // started at 1000 ms; 4400 at the poll
      {"menu 117\nwait 2000", "00:04 01|00:25 01"},            // paused at 5000: held
      {"menu 117\nwait 800", "00:05 01|00:24 01"},             // resumed from 5000
      {"menu 115\nwait 1100", "00:16 01|00:13 01"},            // wind forward 10 s from 5800
      {"menu 114\nwait 1500", "00:07 01|00:22 01"},            // wind back 10 s from 16900
      {"key F8", "00:08 01|00:30 01"},                          // total time, at 8400
      {"key F8", "00:08 01|00:08 01"},                          // play time
      {"key F8", "00:08 01|00:21 01"},                          // track remaining
      {"key F8", "00:08 01|00:30 01"},                          // track length
      {"key F8", "00:08 01|00:21 01"},                          // disc remaining again
      {"wait 200\nkey F6\nwait 1000", "00:00 01|00:30 01"},   // stopped: back to the start
      {"key F5\nwait 2000", "00:01 01|00:28 01"},              // started again
      {"key ctrl+Left\nwait 1000", "00:00 01|00:29 01"},       // previous track on a one-track song
  };
  std::string script;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    script += std::string(steps[i].action) + "\nwindows step" + std::to_string(i) + ".txt\n";
  }
  const ToolRun r = run_pdeck(dir, script + "quit\n", song);
  ASSERT_EQ(r.status, 0) << r.out;
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(panel(dir.read("step" + std::to_string(i) + ".txt").value_or("")), steps[i].shown)
        << "after step " << i << ": " << steps[i].action;
  }
  // Polls come every 900 ms from the start; the steps end between them, away from a second's
  // change of the position. The notes say where the song was: none while paused, the note of 5.5 s right after the
  // resume, 16.5 s after winding forward, 7.5 s after winding back, and the first note again
  // after Stop and Start and after Previous.
  std::vector<double> at;
  std::vector<std::string> keys;
  for (const LoggedMessage& m : note_ons(read_midi_log(dir.read("midi.log").value_or("")))) {
    at.push_back(m.ms);
    keys.push_back(m.bytes.substr(2, 2));
  }
  // A seek lands on the engine's next 10 ms step.
  const std::vector<double> want_at = {1500, 2500, 3500, 4500, 5500, 8500, 9500, 10500, 11500, 13100, 14100, 15100};
  const std::vector<std::string> want_keys = {"3c", "3d", "3e", "3f", "40", "41", "4c", "43", "44", "3c", "3d", "3c"};
  ASSERT_EQ(at.size(), want_at.size());
  for (std::size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], want_at[i], 10.0) << "note " << i;
  EXPECT_EQ(keys, want_keys);
}

}  // namespace
}  // namespace orv::testing::playback
