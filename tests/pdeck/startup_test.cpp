// Start-up and the configuration file: defaults, reading back, damaged files, and what is written.
#include <platform/kernel.h>

#include <filesystem>

#include "app/display_layout.h"
#include "app/display_windows.h"
#include "app/kinds.h"
#include "pdeck_fixture.h"

namespace orv::pdeck::testing {
namespace {

// The placement is passed in rather than fixed, so the expected text follows the position the
// window really had. desktop_tail begins at the [DESKTOP] line; the blank line before it is added
// here.
std::string expected_file(const WindowPlacement& p, const std::string& desktop_tail) {
  return "[WINDOW]\nLEFT=" + std::to_string(p.left) + "\nTOP=" + std::to_string(p.top) +
         "\nRIGHT=" + std::to_string(p.right) + "\nBOTTOM=" + std::to_string(p.bottom) + "\nSHOWCMD=NORMAL\n\n" +
         desktop_tail;
}

// Matched against the whole file as read in binary, so key order, blank lines and line ends count.
// A new setting or a changed default has to be entered here as well.
const std::string kDefaultSections =
    "[DESKTOP]\nTIMEMODE=0\nPLAYMODE=0\nPGMPATH=\nLASTPGMPATH=\nLASTPGMFILETYPE=0\nLASTPATH=\n"
    "LASTFILETYPE=0\nLASTPGMMODE=0\nAUTOSAVEDESKTOP=ON\nTITLE=ON\nANIMODE=0\nMIDIMODE=0\nSHOWTEXT=ON\n"
    "\n[WAVETABLE]\nWAVESAMPLERATE=11025\nWAVEBITS=8\nWAVECHANNELS=8\nWAVEMEMORY=4096\nWAVETABLEPATH=\n"
    "\n[ANIMATION]\nANIMATIONMODE=81\n\n[PICTURE]\nPICTUREMODE=1\nPICTURETIME=1000\n";

TEST_F(PdeckTest, FirstStartWithoutConfigurationUsesTheDefaultsAndWritesEverySectionAtExit) {
  MediaWindow& w = start();
  char caption[64] = {};
  GetWindowText(hwnd(), caption, sizeof caption);
  EXPECT_STREQ(caption, "Orvane PlayDeck Light");
  const Settings& s = w.settings;
  EXPECT_TRUE(s.autosave);
  EXPECT_TRUE(s.caption);
  EXPECT_TRUE(s.song_text);
  EXPECT_EQ(s.film_options, 81);
  EXPECT_EQ(s.picture_options, 1);
  EXPECT_EQ(s.picture_delay, 1000);
  EXPECT_EQ(s.sample_rate, 11025);
  EXPECT_EQ(s.sample_bits, 8);
  EXPECT_EQ(s.voices, 8);
  EXPECT_EQ(s.buffer_size, 4096);
  EXPECT_EQ(s.time_mode, 0);
  EXPECT_TRUE(s.current_file.empty());
  EXPECT_EQ(w.Kind, -1);
  EXPECT_EQ(w.Handle, 0u);
  EXPECT_EQ(w.Mode, 524);
  EXPECT_EQ(w.CurrentTrack, -1);
  EXPECT_EQ(w.PictureState, 525);
  EXPECT_FALSE(w.DesktopLoaded);
  // Sixteen is the length of "\pdeck_tests.ini": the backslash, eleven letters of base name and
  // four of extension. Only this tail is compared; the directory in front is left open. The help
  // file's name has the same length.
  EXPECT_EQ(w.ConfigFile().substr(w.ConfigFile().size() - 16), "\\pdeck_tests.ini");
  EXPECT_EQ(w.HelpFile().substr(w.HelpFile().size() - 16), "\\pdeck_tests.hlp");
  LOGFONT font{};
  ASSERT_GT(GetObject(w.TextFont(), sizeof font, &font), 0);
  // A negative height asks for the character height rather than the cell height. Weight 400 is
  // FW_NORMAL, and 0x12 combines VARIABLE_PITCH (2) with FF_ROMAN (0x10).
  EXPECT_EQ(font.lfHeight, -12);
  EXPECT_EQ(font.lfWeight, 400);
  EXPECT_EQ(font.lfPitchAndFamily, 0x12);
  EXPECT_STREQ(font.lfFaceName, "Times New Roman");
  RECT client{};
  GetClientRect(hwnd(), &client);
  EXPECT_EQ(client.right, 316);
  EXPECT_EQ(client.bottom, 218);
  EXPECT_EQ(GetWindowLong(hwnd(), GWL_STYLE) & (WS_CAPTION | WS_SYSMENU), static_cast<LONG_PTR>(WS_CAPTION | WS_SYSMENU));
  // Start-up itself must not write the file; this makes sure that what is read further down was
  // written by finish().
  ASSERT_FALSE(std::filesystem::exists(config_host_path()));

  // Has to be taken before finish(), which destroys the window and leaves hwnd() null.
  const WindowPlacement at_exit = CapturePlacement(hwnd());
  finish();
  EXPECT_EQ(app_->MainWindow->HWindow, nullptr);
  EXPECT_EQ(read_config(), expected_file(at_exit, kDefaultSections));
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(PdeckTest, AStoredConfigurationIsReadBackAndItsPositionAppliedOnce) {
  // Written before start(), because the start-up reads it. The lower-case "normal" and "off" check
  // that values are read ignoring case, and RIGHT=0 and BOTTOM=0 that a stored size is not needed
  // to place the window.
  write_config(
      "[WINDOW]\nLEFT=40\nTOP=30\nRIGHT=0\nBOTTOM=0\nSHOWCMD=normal\n"
      "[DESKTOP]\nTIMEMODE=2\nPLAYMODE=3\nPGMPATH=C:\\PGM\nLASTPGMPATH=C:\\SRC\nLASTPGMFILETYPE=4\n"
      "LASTPATH=C:\\MEDIA\\SONG.MID\nLASTFILETYPE=5\nLASTPGMMODE=1\nAUTOSAVEDESKTOP=ON\nTITLE=OFF\nANIMODE=1\n"
      "MIDIMODE=2\nSHOWTEXT=off\n"
      "\n[WAVETABLE]\nWAVESAMPLERATE=22050\nWAVEBITS=16\nWAVECHANNELS=24\nWAVEMEMORY=8192\nWAVETABLEPATH=C:\\WTB\n"
      "\n[ANIMATION]\nANIMATIONMODE=16\n\n[PICTURE]\nPICTUREMODE=6\nPICTURETIME=2500\n");
  MediaWindow& w = start();
  // Starts from the defaults and changes only what the file changes; autosave is not set here, as
  // the file's ON equals its default.
  Settings want;
  want.time_mode = 2;
  want.play_mode = 3;
  want.program_directory = "C:\\PGM";
  want.program_source_directory = "C:\\SRC";
  want.program_file_type = 4;
  want.current_file = "C:\\MEDIA\\SONG.MID";
  want.media_file_type = 5;
  want.program_source_mode = 1;
  want.caption = false;
  want.film_engine = 1;
  want.song_engine = 2;
  want.song_text = false;
  want.sample_rate = 22050;
  want.sample_bits = 16;
  want.voices = 24;
  want.buffer_size = 8192;
  want.wavetable_directory = "C:\\WTB";
  want.film_options = 16;
  want.picture_options = 6;
  want.picture_delay = 2500;
  EXPECT_EQ(w.settings, want);
  RECT r{};
  GetWindowRect(hwnd(), &r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 30);
  EXPECT_FALSE(w.DesktopLoaded);  // the first fit used it up
  // Without a caption only a border is left.
  EXPECT_EQ(GetWindowLong(hwnd(), GWL_STYLE) & (WS_CAPTION | WS_SYSMENU), static_cast<LONG_PTR>(WS_BORDER));
  // The indicators show the stored modes.
  auto* time_mode = dynamic_cast<AnimWindow*>(w.ChildWithId(98));
  auto* play_mode = dynamic_cast<AnimWindow*>(w.ChildWithId(96));
  ASSERT_NE(time_mode, nullptr);
  ASSERT_NE(play_mode, nullptr);
  EXPECT_EQ(time_mode->Bitmap(), 92);
  EXPECT_EQ(play_mode->Bitmap(), 103);

  // A second fit keeps the window where it is now.
  MoveWindow(hwnd(), 100, 120, r.right - r.left, r.bottom - r.top, TRUE);
  // With DesktopLoaded already false, the fit must leave 100,120 alone; applying the stored
  // position again would move the window back to 40,30.
  w.FitWindow();
  GetWindowRect(hwnd(), &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 120);

  // Captured after the move, so the file is compared with the window's present placement and not
  // with the values it was started from.
  const WindowPlacement at_exit = CapturePlacement(hwnd());
  finish();
  // The settings return unchanged except for spelling: "off" was read and "OFF" is written.
  EXPECT_EQ(read_config(),
            expected_file(at_exit,
                          "[DESKTOP]\nTIMEMODE=2\nPLAYMODE=3\nPGMPATH=C:\\PGM\nLASTPGMPATH=C:\\SRC\n"
                          "LASTPGMFILETYPE=4\nLASTPATH=C:\\MEDIA\\SONG.MID\nLASTFILETYPE=5\nLASTPGMMODE=1\n"
                          "AUTOSAVEDESKTOP=ON\nTITLE=OFF\nANIMODE=1\nMIDIMODE=2\nSHOWTEXT=OFF\n"
                          "\n[WAVETABLE]\nWAVESAMPLERATE=22050\nWAVEBITS=16\nWAVECHANNELS=24\nWAVEMEMORY=8192\n"
                          "WAVETABLEPATH=C:\\WTB\n\n[ANIMATION]\nANIMATIONMODE=16\n\n[PICTURE]\nPICTUREMODE=6\n"
                          "PICTURETIME=2500\n"));
}

}  // namespace
}  // namespace orv::pdeck::testing
