// pdtool song dump/info/convert end to end: the exact dump form and the exit codes.
#include <gtest/gtest.h>

#include <string>

#include "song_helpers.h"
#include "support/pdtool_runner.h"
#include "support/temp_dir.h"

using namespace seqtest;
using orv::testing::run_pdtool;
using orv::testing::ToolRun;

namespace {

TEST(PdtoolSong, DumpWritesTheModelInItsExactForm) {
  orv::testing::TempDir dir;
  // The title mixes quotes, backslashes, a control byte and a byte above 0x7F, so one string
  // exercises the escaping of each. The tempo bytes 07 A1 20 are 500000 us a quarter, or 120 per
  // minute.
  const Bytes song = cat({smf_header(1, 2, 96),
                          smf_track(cat({meta(0, 0x03, text("A \"q\" \\ b\x01\xE9")), meta(0, 0x51, {0x07, 0xA1, 0x20}),
                                         meta(0, 0x54, {1, 2, 3, 4, 5}), {0x00, 0xF0, 0x02, 0x43, 0xF7},
                                         meta(7, 0x05, text("la")), meta(0, 0x06, {}), end_of_track()})),
                          smf_track(cat({meta(0, 0x03, text("Bass")), {0x00, 0xC4, 33}, {0x10, 0x94, 40, 90},
                                         {0x10, 0xB4, 7, 127}, end_of_track()}))});
  write_file(dir.at("dump.mid"), song);
  const ToolRun run = run_pdtool("song dump " + dir.at("dump.mid"));
  EXPECT_EQ(run.status, 0);
  // The whole output is compared, so an added, missing or reordered line fails. Rows carry
  // absolute ticks: two deltas of 0x10 give 16 and 32. The channel moves from the status byte to
  // the track line (0x94 shows as 90), and the program change shows only as program=33. The sysex
  // length 3 counts the F0 itself, which the file's length of 2 leaves out. Each track closes with
  // a row at 4294967295, the largest 32-bit value.
  EXPECT_EQ(run.out,
            "song kind=0 division=96 tempo=120 timesiga=0x0402 timesigb=0x1808 tracks=2\n"
            "title \"A \\\"q\\\" \\\\ b\\x01\\xe9\"\n"
            "notice \"\"\n"
            "wavetable \"\"\n"
            "track 0 channel=0 program=0 volume=100 mute=0 name \"\"\n"
            "0 54 1 2 3 4 5\n"
            "0 f0 3 f043f7\n"
            "7 05 \"la\"\n"
            "7 06 \"\"\n"
            "4294967295 00 0 0 0 0\n"
            "track 1 channel=4 program=33 volume=100 mute=0 name \"Bass\"\n"
            "16 90 40 90 0 0\n"
            "32 b0 7 127 0 0\n"
            "4294967295 00 0 0 0 0\n");
}

TEST(PdtoolSong, InfoConvertAndFailures) {
  orv::testing::TempDir dir;
  // The delta 0x8F 0x00 is a variable-length number: 15 * 128 + 0 = 1920 ticks. With no tempo
  // event here, the length expected below rests on the default of 120 per minute.
  const Bytes song = cat({smf_header(0, 1, 480), smf_track(cat({meta(0, 0x03, text("Info")), {0x00, 0x92, 60, 100},
                                                                {0x8F, 0x00, 0x82, 60, 0}, end_of_track()}))});
  write_file(dir.at("in.mid"), song);
  const ToolRun info = run_pdtool("song info " + dir.at("in.mid"));
  EXPECT_EQ(info.status, 0);
  // The file's division of 480 is read as 240, so its ticks are halved too.
  EXPECT_NE(info.out.find("division: 240 ticks per quarter\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("title: \"Info\"\n"), std::string::npos) << info.out;
  // The single track of a format 0 file becomes two; the dump further down finds the channel 2
  // notes in track 1.
  EXPECT_NE(info.out.find("tracks: 2\n"), std::string::npos) << info.out;
  // 1920 ticks at 480 are 960 at 240: four quarters at 120 per minute, two seconds.
  EXPECT_NE(info.out.find("length: 960 ticks, 00:02.00 (by the tempo map)\n"), std::string::npos) << info.out;

  const ToolRun convert = run_pdtool("song convert " + dir.at("in.mid") + " " + dir.at("out.mid"));
  EXPECT_EQ(convert.status, 0) << convert.out;
  // Dumping the written file checks the conversion by what reads back, not by its bytes.
  const ToolRun again = run_pdtool("song dump " + dir.at("out.mid"));
  EXPECT_EQ(again.status, 0);
  // The note off 0x82 comes back as a 90 row with velocity 0, at the halved tick 960.
  EXPECT_NE(again.out.find("track 1 channel=2 program=0 volume=100 mute=0 name \"\"\n0 90 60 100 0 0\n960 90 60 0 0 0\n"),
            std::string::npos)
      << again.out;

  write_file(dir.at("bad.mid"), text("not a song at all"));
  const ToolRun bad = run_pdtool("song info " + dir.at("bad.mid"));
  EXPECT_NE(bad.status, 0);
  EXPECT_NE(bad.out.find("not a song SEQLIB can read"), std::string::npos) << bad.out;
  // No file operand at all, then an input that was never created: both must fail with a nonzero
  // status.
  EXPECT_NE(run_pdtool("song dump").status, 0);
  EXPECT_NE(run_pdtool("song convert " + dir.at("missing.mid") + " " + dir.at("x.mid")).status, 0);
}

TEST(PdtoolSong, InfoGivesTheLengthByTheTempoMap) {
  orv::testing::TempDir dir;
  // Division 96, 120 per minute, and twice as fast from tick 192 (one second) on: the note off at
  // 384 sounds at 1.5 s, where the header tempo alone would give 2 s.
  write_file(dir.at("faster.mid"),
             cat({smf_header(1, 2, 96),
                  smf_track(cat({meta(0, 0x51, {0x07, 0xA1, 0x20}), meta(192, 0x51, {0x03, 0xD0, 0x90}), end_of_track()})),
                  smf_track(cat({{0x00, 0x90, 60, 100}, {0x83, 0x00, 0x80, 60, 0}, end_of_track()}))}));
  // A format 1 file of one track: its events stay in the first track.
  write_file(dir.at("one.mid"), cat({smf_header(1, 1, 96), smf_track(cat({{0x00, 0x90, 60, 100}, {0x60, 0x80, 60, 0},
                                                                          end_of_track()}))}));
  // The header tempo figure is expected only where it differs from the tempo map's. The closing
  // bracket and newline in the second row make the match fail if it were printed there too: 96
  // ticks are one quarter, 0.5 s either way.
  const struct {
    std::string file;
    std::string length;
  } rows[] = {
      {"faster.mid", "length: 384 ticks, 00:01.50 (by the tempo map; 00:02.00 at the header tempo)\n"},
      {"one.mid", "length: 96 ticks, 00:00.50 (by the tempo map)\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    const ToolRun info = run_pdtool("song info " + dir.at(row.file));
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find(row.length), std::string::npos) << info.out;
  }
}

}  // namespace
