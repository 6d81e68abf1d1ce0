// PDECK as a user meets its dialogs, driven by session scripts headless on the manual clock: a
// program built in the editor, saved, loaded back and saved again; the settings dialogs changed
// and the configuration written at the end.
#include <gtest/gtest.h>

#include <cstdlib>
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

TEST_F(PdeckDialogsSession, EachSettingsDialogChangesWhatTheConfigurationFileKeeps) {
  const ToolRun r = run(kConfig,
                        "boxes boxes.txt\n"
                        "menu 122\n"
                        "click-item 101\n"        // stretch on
                        "click-item 103\n"        // MIDI music off
                        "click-item 1\n"
                        "menu 122\n"
                        "click-item 109\n"        // changed, then cancelled
                        "click-item 2\n"
                        "menu 123\n"
                        "click-item 105\n"        // tile on
                        "click-item 103\n"
                        "key End\nkey BackSpace\nkey BackSpace\nkey BackSpace\nkey BackSpace\n"
                        "type 250\n"
                        "click-item 1\n"
                        "menu 121\n"
                        "windows wavetable.txt\n"
                        "click-item 107\n"
                        "key End\nkey shift+Home\n"
                        "type d:\\nowhere\n"
                        "click-item 1\n"          // refused: the dialog stays
                        "windows refused.txt\n"
                        "key Return\n"            // the box's OK
                        "click-item 107\n"
                        "key End\nkey shift+Home\n"
                        "type d:\\wavetables\n"
                        "click-item 105\n"
                        "key Escape\n"
                        "key Down\nkey Down\n"
                        "click-item 104\n"        // 16 bits
                        "click-item 1\n"
                        "menu 120\n"
                        "click-item 107\n"        // songs through MCI: no song text then
                        "windows desktop-mci.txt\n"
                        "click-item 106\n"        // wavetable synthesis: song text again
                        "windows desktop-synth.txt\n"
                        "click-item 102\n"        // no caption (and so no system menu: last)
                        "click-item 1\n"
                        "quit\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(file("desktop-mci.txt").find(" 108 \"Show Song&text\" "), std::string::npos);
  auto state_of = [](const std::string& tree, const std::string& item) {
    const std::size_t at = tree.find(item);
    return at == std::string::npos ? std::string() : tree.substr(at, tree.find('\n', at) - at);
  };
  EXPECT_EQ(state_of(file("desktop-mci.txt"), " 108 ").find("enabled"), std::string::npos);
  EXPECT_NE(state_of(file("desktop-synth.txt"), " 108 ").find("enabled"), std::string::npos);
  // A rate the list does not hold shows no selection; the path as configured.
  EXPECT_NE(file("wavetable.txt").find(" 105 \"\" "), std::string::npos) << file("wavetable.txt");
  EXPECT_NE(file("wavetable.txt").find(" 107 \"D:\\\\WAVETABLES\\\\\" "), std::string::npos);
  EXPECT_NE(file("refused.txt").find("\"Wavetable- Synthesis Parameters\""), std::string::npos);
  EXPECT_EQ(file("boxes.txt"), "\"Invalid path\" \"Invalid path to Wavetable file!\" stop OK*\n");
  const std::string ini = file("pdeck.ini");
  for (const char* line : {"TITLE=OFF", "MIDIMODE=1", "SHOWTEXT=ON", "ANIMATIONMODE=67", "PICTUREMODE=9",
                           "PICTURETIME=250", "WAVESAMPLERATE=22050", "WAVEBITS=16", "WAVETABLEPATH=d:\\wavetables\\"}) {
    EXPECT_TRUE(has_line(ini, line)) << line << "\n" << ini;
  }
}

TEST_F(PdeckDialogsSession, TheTypeListOpensAtAKeyAndEnterOrEscapeCloseIt) {
  const ToolRun r = run(kConfig,
                        "menu 100\n"
                        "click-item 110\n"        // Load: the file dialog
                        "click-item 105\n"
                        "key Escape\n"            // the click opened the list; Escape closes it
                        "windows closed.txt\n"
                        "key Down\n"              // a key opens it, moving to "*.*"
                        "windows open.txt\n"
                        "key Return\n"            // closes it and takes the type
                        "windows taken.txt\n"
                        "key Escape\n"            // the dialog itself
                        "windows back.txt\n"
                        "click-item 2\n"
                        "quit\n");
  ASSERT_EQ(r.status, 0) << r.out;
  auto list_shown = [&](const std::string& tree) {
    const std::string text = file(tree);
    const std::size_t at = text.find("ComboLBox");
    return at != std::string::npos && text.substr(at, text.find('\n', at) - at).find("visible") != std::string::npos;
  };
  EXPECT_FALSE(list_shown("closed.txt"));
  EXPECT_TRUE(list_shown("open.txt"));
  EXPECT_FALSE(list_shown("taken.txt"));
  EXPECT_NE(file("taken.txt").find(" 104 \"*.*\" "), std::string::npos) << file("taken.txt");
  EXPECT_NE(file("back.txt").find("\"Edit Program\" 137,174-887,593 visible,enabled,active"), std::string::npos);
}

TEST_F(PdeckDialogsSession, ClickingOkWithTheMouseActsOnTheListTheUserWasIn) {
  const ToolRun r = run(kConfig,
                        "menu 100\n"
                        "click-item 110\n"        // Load: the file dialog in D:\PROGS
                        "click 490 355\n"         // the tree's first row, the root
                        "click-item 1\n"          // OK: the focus goes back to the tree, which opens the root
                        "windows after.txt\n"
                        "key Escape\n"
                        "click-item 2\n"
                        "quit\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string after = file("after.txt");
  EXPECT_EQ(after.rfind("0x10037 BorDlg 0 \"Load Program\"", 0), 0u) << after;  // still open, on top
  EXPECT_NE(after.find(" 106 \"d:\\\\\" "), std::string::npos) << after;
  EXPECT_NE(after.find(" LISTBOX 102 \"\" 459,347-680,491 visible,enabled,focus"), std::string::npos) << after;
}

TEST_F(PdeckDialogsSession, OnXAProgramIsSavedThroughTheFileDialogWithMouseAndKeys) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "xvfb-run or xdotool is not installed";
  }
  dir_.write("pdeck.ini", kConfig);
  const ToolRun r = run_command("ASAN_OPTIONS=detect_leaks=0 flock /tmp/orvane-xvfb.lock timeout 240 xvfb-run -a -n 131 -s '-screen 0 1024x768x24' sh '" +
                                std::string(ORVANE_PDECK_DIALOGS_DRIVER) + "' '" + kPdeck + "' '" + dir_.path() + "' 2>&1");
  ASSERT_EQ(r.status, 0) << r.out << file("stderr.txt");
  EXPECT_EQ(file("progs/xprog.pgm"),
            orv::pdeck::program::EncodeProgram({"FILE^D:\\MUSIC\\SONG9.MID", "FILE^D:\\MUSIC\\SONG1.MID"}));
}

}  // namespace
}  // namespace orv::testing
