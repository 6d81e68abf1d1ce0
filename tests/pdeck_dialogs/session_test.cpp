// PDECK as a user meets its dialogs, driven by session scripts headless on the manual clock: a
// program built in the editor, saved, loaded back and saved again; the settings dialogs changed
// and the configuration written at the end.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/program/program.h"
#include "support/pdtool_runner.h"
#include "support/temp_dir.h"

namespace orv::testing {
namespace {

const std::string kPdeck = std::string(ORVANE_BIN_DIR) + "/pdeck";

class PdeckDialogsSession : public ::testing::Test {
 protected:
  PdeckDialogsSession() {
    for (const char* f : {"music/song1.mid", "music/SONG9.MID", "music/a.wav", "music/jazz/take.mid"}) dir_.write(f, "x");
    dir_.make_dir("progs");
    dir_.make_dir("wavetables");
    dir_.write("wavetables/GENMIDI.WTB", "x");
  }
  // Runs pdeck on `script` with D: on the temporary folder, which is also the Windows directory (C:
  // stays the host root, so that the program has a DOS name and its configuration file its name).
  ToolRun run(const std::string& config, const std::string& script) {
    dir_.write("pdeck.ini", config);
    dir_.write("script.txt", script);
    return run_command("cd '" + dir_.path() + "' && ORVANE_DRIVES='C=/,D=" + dir_.path() + "' ORVANE_WINDOWS_DIR='" +
                       dir_.path() + "' '" + kPdeck + "' --headless --manual-clock --script script.txt 2>&1");
  }
  std::string file(const std::string& name) const { return dir_.read(name).value_or("<missing " + name + ">"); }
  static bool has_line(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
      if (l == line) return true;
    }
    return false;
  }
  TempDir dir_;
};

constexpr const char* kConfig =
    "[WINDOW]\r\nLEFT=0\r\nTOP=0\r\nSHOWCMD=NORMAL\r\n"
    "[DESKTOP]\r\nPGMPATH=D:\\PROGS\\\r\nLASTPGMPATH=D:\\MUSIC\\\r\nLASTPGMFILETYPE=1\r\n"
    "[WAVETABLE]\r\nWAVETABLEPATH=D:\\WAVETABLES\\\r\nWAVESAMPLERATE=16000\r\n";

TEST_F(PdeckDialogsSession, AProgramIsBuiltSavedLoadedBackAndSavedAgainTheSame) {
  const ToolRun r = run(kConfig,
                        "menu 100\n"
                        "windows edit.txt\n"
                        "click-item 103\n"       // All: the .mid files of C:\MUSIC
                        "screenshot edit.png\n"
                        "click-item 109\n"       // Save: the file dialog
                        "windows save.txt\n"
                        "type first\n"
                        "key Return\n"
                        "click-item 105\n"       // Clear
                        "click-item 110\n"       // Load
                        "type first.pgm\n"
                        "key Return\n"
                        "click-item 109\n"
                        "type second\n"
                        "key Return\n"
                        "click-item 1\n"         // OK in the editor
                        "quit\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string edit = file("edit.txt");
  EXPECT_NE(edit.find("\"Edit Program\""), std::string::npos) << edit;
  EXPECT_NE(edit.find(" 113 \"d:\\\\music\\\\\""), std::string::npos) << edit;
  EXPECT_NE(file("save.txt").find("\"Save Program\""), std::string::npos);
  const std::string expected =
      orv::pdeck::program::EncodeProgram({"FILE^D:\\MUSIC\\SONG9.MID", "FILE^D:\\MUSIC\\SONG1.MID"});
  EXPECT_EQ(file("progs/first.pgm"), expected);
  EXPECT_EQ(file("progs/second.pgm"), expected);
  // Where the programs went is kept; the editor's source settings too.
  const std::string ini = file("pdeck.ini");
  EXPECT_TRUE(has_line(ini, "PGMPATH=d:\\progs\\")) << ini;
  EXPECT_TRUE(has_line(ini, "LASTPGMFILETYPE=1")) << ini;
  EXPECT_TRUE(has_line(ini, "LASTPGMMODE=0")) << ini;
}

}  // namespace
}  // namespace orv::testing
