// pdtool song record end to end: a script input on the manual clock gives the same take every
// time, thru and over an accompaniment; Ctrl-C still saves what was recorded.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "song_helpers.h"
#include "support/pdtool_runner.h"
#include "support/temp_dir.h"

using namespace seqtest;
using orv::testing::run_pdtool;

namespace {

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(PdtoolRecord, AScriptOnTheManualClockGivesTheSameTakeEveryTime) {
  orv::testing::TempDir dir;
  std::ofstream(dir.at("in.txt")) << "5 903c64\n255 803c00\n260 b10740\n";
  // The accompaniment: Division 96 at 60 bpm, 96 ticks a second; one note on channel 3.
  write_file(dir.at("with.mid"),
             cat({smf_header(1, 2, 96), smf_track(cat({meta(0, 0x51, {0x0F, 0x42, 0x40}), end_of_track()})),
                  smf_track(cat({{0x00, 0x93, 40, 90}, {0x60, 0x83, 40, 0}, end_of_track()}))}));
  const std::string options = " --midi-in 'script:" + dir.at("in.txt") + "' --with '" + dir.at("with.mid") +
                              "' --thru --channel 5 --transpose -12 --filter -control";
  for (const char* take : {"a.mid", "b.mid"}) {
    const auto run = run_pdtool("--manual-clock song record '" + dir.at(take) + "'" + options +
                                " --midi-out 'log:" + dir.at(std::string(take) + ".log") + "'");
    ASSERT_EQ(run.status, 0) << run.out;
  }
  EXPECT_EQ(contents(dir.at("a.mid")), contents(dir.at("b.mid")));
  EXPECT_EQ(contents(dir.at("a.mid.log")), contents(dir.at("b.mid.log")));

  // Thru on channel 5, transposed, at the script's times, beside the accompaniment.
  const auto log = lines_of(dir.at("a.mid.log"));
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4),
            (std::vector<std::string>{"0.000 c300", "0.000 93285a", "5.000 953064", "255.000 853000"}));

  // The take: the accompaniment's tempo, the note at the ticks of the clock, the controller
  // filtered out. 96 ticks a second from 100 steps (at 0, 10, 20 .. ms): one tick a step but every
  // 24th, so 1 tick by 5 ms and 25 by 255 ms.
  Song song;
  const std::string bytes = contents(dir.at("a.mid"));
  ASSERT_TRUE(expand(Bytes(bytes.begin(), bytes.end()), song.get()).ok);
  EXPECT_EQ(+song->Division, 96);
  EXPECT_EQ(+song->Tempo, 60);
  ASSERT_EQ(song->TrackCount, 2);
  EXPECT_EQ(describe(song->Tracks[1]), (std::vector<std::string>{"1 90 48 100", "25 90 48 0", "end"}));
}

TEST(PdtoolRecord, CtrlCSavesAValidFileWithWhatWasRecorded) {
  orv::testing::TempDir dir;
  // One note soon, then nothing for a day: only Ctrl-C ends this take.
  std::ofstream(dir.at("in.txt")) << "5 903c64\n86400000 803c00\n";
  const std::string out = dir.at("take.mid");
  orv::testing::RunningPdtool pdtool(
      {"song", "record", out, "--midi-in", "script:" + dir.at("in.txt"), "--midi-out", "null"},
      orv::testing::RunningPdtool::Output::terminal);
  ASSERT_TRUE(pdtool.started());
  ASSERT_TRUE(pdtool.wait_for(" 1 notes"));
  pdtool.interrupt();
  EXPECT_EQ(pdtool.finish(), 130) << pdtool.output();
  Song song;
  const std::string bytes = contents(out);
  ASSERT_TRUE(expand(Bytes(bytes.begin(), bytes.end()), song.get()).ok);
  ASSERT_EQ(song->TrackCount, 2);
  const auto events = describe(song->Tracks[1]);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0].ends_with(" 90 60 100")) << events[0];
}

TEST(PdtoolRecord, RefusesWhatItCannotDo) {
  struct Row {
    const char* arguments;
    int status;
    const char* says;
  };
  const Row rows[] = {
      {"song record", 2, "expected one output file"},
      {"song record x.mid --keyboard --midi-in null", 2, "exclude each other"},
      {"song record x.mid --filter notes,bogus", 2, "unknown kind 'bogus'"},
      {"song record x.mid --channel 16", 2, "--channel"},
      {"song record x.mid --with /nonexistent.mid", 1, "/nonexistent.mid"},
      {"--manual-clock song record x.mid --midi-in null", 2, "needs --seconds or a script input"},
  };
  for (const Row& row : rows) {
    const auto run = run_pdtool(row.arguments);
    EXPECT_EQ(run.status, row.status) << row.arguments;
    EXPECT_NE(run.out.find(row.says), std::string::npos) << row.arguments << ": " << run.out;
  }
}

}  // namespace
