// pdtool mci as a user runs it, on the manual clock with the wave output captured: the listing,
// a medium's tracks, and plays that write exactly the samples of the range asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pdtool_runner.h"
#include "support/temp_dir.h"
#include "support/wav_writer.h"

namespace {

using orv::testing::read_file_bytes;
using orv::testing::ScopedEnv;
using orv::testing::ToolRun;
using orv::testing::wav_image;

// Runs pdtool's mci commands on media built in a temporary directory and checks exit status,
// printed text and captured sound. The fixture fills two disc tracks and a short wave file from
// differently numbered patterns and keeps the raw bytes, so that a test can cut the expected range
// out of them. Most runs go through this function, which puts the manual clock option first. The
// terminal test starts a RunningPdtool instead, because it has to interrupt a play that is still
// going on.
ToolRun pdtool(const std::string& arguments) { return orv::testing::run_pdtool("--manual-clock " + arguments); }

class PdtoolMci : public ::testing::Test {
 protected:
  PdtoolMci() : windows_("ORVANE_WINDOWS_DIR", dir_.make_dir("windows")) {
    // Two CD tracks of 0.5 s and 0.25 s, and a wave file of 0.1 s at 8 kHz.
    track1_ = orv::testing::pattern_bytes(22050 * 4, 1);
    // A frame is two 16-bit samples, 4 bytes, so 0.25 s at 44100 Hz is 11025 frames or 44100
    // bytes.
    track2_ = orv::testing::pattern_bytes(11025 * 4, 2);
    // make_dir comes first because the second track is written into the same folder through at().
    orv::testing::write_wav_file(dir_.make_dir("disc") + "/01.wav", 44100, 2, 16, track1_);
    orv::testing::write_wav_file(dir_.at("disc/02.wav"), 44100, 2, 16, track2_);
    wave_ = orv::testing::pattern_bytes(800, 3);
    orv::testing::write_wav_file(dir_.at("short.wav"), 8000, 1, 8, wave_);
  }
  // The offsets are bytes, with the end left out. Both must lie within the data and on a frame
  // boundary, hence the factor 4 for disc tracks.
  std::vector<std::uint8_t> part(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to) const {
    return {bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to)};
  }

  // Must stay ahead of windows_: members are initialised in the order of declaration, and windows_
  // takes a path made by dir_.
  orv::testing::TempDir dir_;
  ScopedEnv windows_;
  std::vector<std::uint8_t> track1_, track2_, wave_;
};

TEST_F(PdtoolMci, DevicesNameWhatStandsBehindEach) {
  ScopedEnv cd("ORVANE_CDAUDIO", "folder:" + dir_.at("disc"));
  const ToolRun run = pdtool("mci devices");
  ASSERT_EQ(run.status, 0) << run.out;
  for (const std::string& line : {
           "cdaudio       CD audio        folder:" + dir_.at("disc") + " (ORVANE_CDAUDIO)\n",
           std::string("waveaudio     waveform audio  waveaudio (default)\n"),
           std::string("vcr           VCR             none (default)\n"),
       }) {
    // Each line is searched for by itself, so other devices and their order do not matter, but the
    // column spacing does.
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "in:\n" << run.out;
  }
}

TEST_F(PdtoolMci, InfoListsTheTracksInMilliseconds) {
  ScopedEnv cd("ORVANE_CDAUDIO", "folder:" + dir_.at("disc"));
  const ToolRun disc = pdtool("mci info /cdaudio");
  EXPECT_EQ(disc.status, 0);
  // Track 2 starts where track 1 ends on the disc: 22050 frames are 500 ms, and the 250 ms of
  // track 2 make 750.
  EXPECT_EQ(
      disc.out,
      "type: CD audio\nlength: 750 ms\ntrack 1: start 0 ms, length 500 ms\ntrack 2: start 500 ms, length 250 ms\n");
  const ToolRun wave = pdtool("mci info '" + dir_.at("short.wav") + "'");
  EXPECT_EQ(wave.status, 0);
  EXPECT_EQ(wave.out, "type: waveform audio\nlength: 100 ms\ntrack 1: start 0 ms, length 100 ms\n");
}

TEST_F(PdtoolMci, PlayWritesTheRangeAskedForByteForByte) {
  ScopedEnv cd("ORVANE_CDAUDIO", "folder:" + dir_.at("disc"));
  const std::string capture = dir_.at("out.wav");
  struct Case {
    std::string arguments;
    std::vector<std::uint8_t> played;
  };
  // With --track the range counts from the start of that track: 100 ms is frame 4410, byte 17640.
  // For the wave file 25 ms is byte 200, at 8 bytes per millisecond.
  const Case cases[] = {
      {"/cdaudio --track 2", wav_image(44100, 2, 16, track2_)},
      {"/cdaudio --track 2 --from 100 --to 200", wav_image(44100, 2, 16, part(track2_, 4410 * 4, 8820 * 4))},
      {"/cdaudio --from 400 --to 600",
       [&] {
         // Without --track the range counts from the start of the disc and may cross tracks. 400
         // ms is frame 17640 of track 1, which leaves 4410 frames, and 600 ms lies 4410 frames
         // into track 2.
         auto both = part(track1_, 17640 * 4, track1_.size());
         const auto rest = part(track2_, 0, 4410 * 4);
         both.insert(both.end(), rest.begin(), rest.end());
         return wav_image(44100, 2, 16, both);
       }()},
      {"'" + dir_.at("short.wav") + "' --from 25", wav_image(8000, 1, 8, part(wave_, 200, 800))},
  };
  for (const Case& c : cases) {
    // All cases write to the same capture file, so each run also has to replace what the last one
    // left.
    const ToolRun run = pdtool("mci play " + c.arguments + " --wave-out 'capture:" + capture + "'");
    EXPECT_EQ(run.status, 0) << c.arguments << ": " << run.out;
    EXPECT_EQ(read_file_bytes(capture), c.played) << c.arguments;
  }
}

TEST_F(PdtoolMci, ProgressOnATerminalAndCtrlCStopsCleanly) {
  // A day-long test disc on the real clock: only Ctrl-C ends it.
  orv::testing::RunningPdtool run({"mci", "play", "/cdaudio", "--wave-out", "null"},
                                  orv::testing::RunningPdtool::Output::terminal, {"ORVANE_CDAUDIO=test:86400000"});
  ASSERT_TRUE(run.started());
  // Waiting for the progress text makes sure that the play is under way before the interrupt. The
  // length of 86400000 ms shows as 86400.0 s.
  ASSERT_TRUE(run.wait_for(" s / 86400.0 s")) << run.output();
  run.interrupt();
  // 130 is the shell convention for an end by Ctrl-C: 128 plus signal number 2.
  EXPECT_EQ(run.finish(), 130);
  EXPECT_EQ(run.output_after_interrupt().find("pdtool:"), std::string::npos) << run.output_after_interrupt();
}

TEST_F(PdtoolMci, FailuresGiveTheServiceMessages) {
  ScopedEnv cd("ORVANE_CDAUDIO", "folder:" + dir_.at("disc"));
  // The content is a proper wave file, so only the extension can be the reason for the refusal.
  orv::testing::write_wav_file(dir_.at("odd.xyz"), 8000, 1, 8, wave_);
  struct Case {
    std::string command;
    int status;
    std::string says;
  };
  // Requests that fail on the device or medium exit with 1, while a range that contradicts itself
  // exits with 2.
  const Case cases[] = {
      {"mci info /tape", 1, "pdtool: /tape: There is no MCI device of that name."},
      {"mci info /vcr", 1, "pdtool: /vcr: No driver is installed for this MCI device."},
      {"mci info '" + dir_.at("odd.xyz") + "'", 1, "No MCI device plays files with this extension."},
      {"mci info '" + dir_.at("gone.wav") + "'", 1, "The file cannot be found."},
      {"mci play /cdaudio --track 3 --wave-out null", 1, "pdtool: /cdaudio: there is no track 3 (2 tracks)"},
      {"mci play /cdaudio --from 800 --wave-out null", 1, "the range lies past the end (750 ms)"},
      {"mci play /cdaudio --from 300 --to 200", 2, "--to must not lie before --from"},
  };
  for (const Case& c : cases) {
    const ToolRun run = pdtool(c.command);
    EXPECT_EQ(run.status, c.status) << c.command << ": " << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.command << ": " << run.out;
  }
}

}  // namespace
