// pdtool song render and wtb info | build end to end: the player's defaults, the wavetable
// search, the exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/pdtool_runner.h"
#include "support/temp_dir.h"
#include "synth_rig.h"

namespace {

using namespace synthtest;

struct Outcome {
  int status = -1;
  std::string out;
};

Outcome pdtool(const std::string& arguments, const std::string& prefix = "") {
  const std::string command = prefix + std::string(ORVANE_BIN_DIR) + "/pdtool " + arguments + " 2>&1";
  Outcome run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The same, stopped by timeout(1) after `seconds` (status 124 then).
Outcome pdtool_within(const std::string& seconds, const std::string& arguments) {
  return pdtool(arguments, "timeout " + seconds + " ");
}

const std::string kBin = ORVANE_BIN_DIR;

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST(PdtoolRender, RendersWithThePlayersDefaultsAndTheWavetableBesidePdtool) {
  orv::testing::TempDir dir;
  // The song away from any wavetable: GENMIDI.WTB is found beside pdtool.
  std::filesystem::copy_file(kBin + "/DEMO.MID", dir.at("demo.mid"));
  const Outcome run = pdtool("song render " + dir.at("demo.mid") + " -o " + dir.at("demo.wav"));
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "");  // quiet when not on a terminal
  const auto wav = read_file(dir.at("demo.wav"));
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(le32(wav, 24), 11025u);
  EXPECT_EQ(wav[22], 1);   // mono
  EXPECT_EQ(wav[34], 8);   // bits
  EXPECT_EQ(le32(wav, 40) % 4096, 0u);
  // The demo is 8640 ticks at 112 bpm (38.57 s) and a ringing tail.
  EXPECT_NEAR(le32(wav, 40) / 11025.0, 38.6, 0.5);

  const Outcome wide = pdtool("song render " + dir.at("demo.mid") + " -o " + dir.at("wide.wav") +
                              " --rate 44100 --bits 16 --voices 32 --buffer 8192 --wavetable " + kBin + "/GENMIDI.WTB");
  ASSERT_EQ(wide.status, 0) << wide.out;
  const auto wide_wav = read_file(dir.at("wide.wav"));
  EXPECT_EQ(le32(wide_wav, 24), 44100u);
  EXPECT_EQ(wide_wav[34], 16);
}

TEST(PdtoolRender, RefusesBadSettingsAndMissingFiles) {
  orv::testing::TempDir dir;
  std::filesystem::copy_file(kBin + "/DEMO.MID", dir.at("demo.mid"));
  const std::string song = dir.at("demo.mid");
  const struct {
    std::string arguments;
    int status;
    std::string says;
  } rows[] = {
      {"song render " + song + " -o x.wav --bits 12", 2, "--bits takes 8 or 16"},
      {"song render " + song + " -o x.wav --rate 8000", 2, "--rate takes 11025, 22050 or 44100"},
      {"song render " + song + " -o x.wav --voices 0", 2, "--voices takes 1..32"},
      {"song render " + song, 2, "expected -o OUT.wav"},
      {"song render " + dir.at("none.mid") + " -o x.wav", 1, "none.mid: No such file or directory"},
      {"song render " + song + " -o x.wav --wavetable " + dir.at("none.wtb"), 1, "no such wavetable file"},
      {"song render " + song + " -o " + dir.at("no/folder/x.wav"), 1,
       "cannot create " + dir.at("no/folder/x.wav") + ": No such file or directory"},
      {"song play " + song + " --voices 4", 1, "--voices needs --synth"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.arguments);
    const Outcome run = pdtool(row.arguments);
    EXPECT_EQ(run.status, row.status);
    EXPECT_NE(run.out.find(row.says), std::string::npos) << run.out;
  }
}

// A file of division 0 has no time to be played in: every path ends at once with the corrupt
// message instead of rendering or spinning for ever (the timeout only keeps a fault from hanging).
TEST(PdtoolRender, ASongOfDivisionZeroEndsEveryPathAtOnce) {
  orv::testing::TempDir dir;
  const std::vector<std::uint8_t> song = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0,  // division 0
                                          'M', 'T', 'r', 'k', 0, 0, 0, 12, 0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0,
                                          0x00, 0xFF, 0x2F, 0x00};
  write_file(dir.at("zero.mid"), song);
  const std::string file = dir.at("zero.mid");
  const std::string wtb = " --wavetable " + kBin + "/GENMIDI.WTB";
  const std::string paths[] = {
      "song render " + file + " -o " + dir.at("zero.wav") + wtb,
      "--manual-clock song play " + file + " --midi-out log:" + dir.at("zero.log"),
      "--manual-clock song play " + file + " --synth" + wtb,
  };
  orv::testing::ScopedEnv wave("ORVANE_WAVE_OUT", "null");
  for (const auto& arguments : paths) {
    SCOPED_TRACE(arguments);
    const auto run = orv::testing::run_command("timeout 60 " + kBin + "/pdtool " + arguments + " 2>&1");
    EXPECT_EQ(run.status, 1) << run.out;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.at("zero.wav")));
}

TEST(PdtoolWtb, BuildWritesTheDefaultSetAndInfoListsIt) {
  orv::testing::TempDir dir;
  const Outcome build = pdtool("wtb build " + dir.at("OUT.WTB"));
  ASSERT_EQ(build.status, 0) << build.out;
  EXPECT_EQ(read_file(dir.at("OUT.WTB")), read_file(kBin + "/GENMIDI.WTB"));
  const Outcome info = pdtool("wtb info " + dir.at("OUT.WTB"));
  ASSERT_EQ(info.status, 0);
  EXPECT_EQ(info.out.rfind("256 entries\n", 0), 0u);
  // Each entry keeps its own rate: a piano's partials fit the lower one, a bright lead's do not.
  EXPECT_NE(info.out.find("0       Acoustic Grand Piano          11025   60"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("80      Lead 1 (square)               22050   60"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("d38     Acoustic Snare"), std::string::npos);
  // Drum keys without a sound are not listed.
  EXPECT_EQ(info.out.find("d34 "), std::string::npos);

  write_file(dir.at("bad.wtb"), {'Z', '&', 'Q', 'W', 'T', 'X'});
  const Outcome bad = pdtool("wtb info " + dir.at("bad.wtb"));
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.out.find("not a wavetable file"), std::string::npos);
}

TEST(PdtoolWtb, DevicesAndFoldersAreRefusedWhereverAFileIsRead) {
  orv::testing::TempDir dir;
  std::filesystem::copy_file(kBin + "/DEMO.MID", dir.at("demo.mid"));
  const struct {
    std::string arguments;
    std::string says;
  } rows[] = {
      // A device without end: read to its end, it would hold pdtool for ever.
      {"wtb info /dev/zero", "/dev/zero: not a regular file"},
      {"song render " + dir.at("demo.mid") + " -o x.wav --wavetable " + dir.at(""), dir.at("") + ": is a directory"},
      {"song play " + dir.at("demo.mid") + " --synth --wavetable /dev/zero", "/dev/zero: not a regular file"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.arguments);
    const Outcome run = pdtool_within("60", row.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(row.says), std::string::npos) << run.out;
  }
}

TEST(PdtoolRender, ASongOfHoursNeedsMaxSecondsAndStopsThere) {
  orv::testing::TempDir dir;
  // A half-second note and a controller 5825 minutes after it (division 96 at 120 per minute: 192 ticks/s).
  const std::uint32_t far = 5825u * 60u * 192u;
  std::vector<std::uint8_t> events = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0};
  for (int shift = 21; shift > 0; shift -= 7) events.push_back(static_cast<std::uint8_t>(0x80 | ((far >> shift) & 0x7F)));
  events.insert(events.end(), {static_cast<std::uint8_t>(far & 0x7F), 0xB0, 7, 100, 0x00, 0xFF, 0x2F, 0x00});
  std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0,
                                    static_cast<std::uint8_t>(events.size())};
  file.insert(file.end(), events.begin(), events.end());
  write_file(dir.at("long.mid"), file);
  const Outcome refused = pdtool("song render " + dir.at("long.mid") + " -o " + dir.at("long.wav"));
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("lasts 5825:00.50 by its tempo map; give --max-seconds"), std::string::npos) << refused.out;
  EXPECT_FALSE(std::filesystem::exists(dir.at("long.wav")));
  // Asked for, the render stops at the bound with a complete file.
  const Outcome bounded = pdtool("song render " + dir.at("long.mid") + " -o " + dir.at("long.wav") + " --max-seconds 2");
  ASSERT_EQ(bounded.status, 0) << bounded.out;
  const auto wav = read_file(dir.at("long.wav"));
  ASSERT_EQ(wav.size(), 44u + 2 * 11025);
  EXPECT_EQ(le32(wav, 40), 2u * 11025);
}

}  // namespace
