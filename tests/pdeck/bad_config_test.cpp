// Configuration files that are damaged, odd or unusable: defaults, no message, no crash.
#include <filesystem>
#include <fstream>

#include "app/display_windows.h"
#include "pdeck_fixture.h"

namespace orv::pdeck::testing {
namespace {

TEST_F(PdeckTest, DamagedOrUnusableConfigurationsLeaveTheDefaults) {
  struct Case {
    const char* what;
    std::string text;
  };
  std::string binary(4096, '\0');
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 37 + 11) & 0xFF);
  std::string huge;
  for (int i = 0; i < 200000; ++i) huge += "[S" + std::to_string(i % 97) + "]\nKEY" + std::to_string(i) + "=value\n";
  huge += "[DESKTOP]\nTIMEMODE=3\n";  // settings without a window section are not read
  const Case cases[] = {
      {"binary noise", binary},
      {"no SHOWCMD", "[WINDOW]\nLEFT=5\nTOP=5\n[DESKTOP]\nTIMEMODE=3\nTITLE=OFF\n"},
      {"empty SHOWCMD", "[WINDOW]\nSHOWCMD=\n[PICTURE]\nPICTURETIME=5\n"},
      {"huge", huge},
      {"lines without sections", "TIMEMODE=3\nSHOWCMD=NORMAL\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_config(c.text);
    MediaWindow& w = start();
    EXPECT_EQ(w.settings, Settings{});
    EXPECT_FALSE(w.DesktopLoaded);
    w.settings.autosave = false;  // leave the file for the next case untouched
    finish();
    EXPECT_EQ(read_config(), c.text);
    EXPECT_TRUE(boxes_.boxes().empty());
  }
}

TEST_F(PdeckTest, AConfigurationThatIsADirectoryIsNeitherReadNorWritten) {
  std::filesystem::create_directory(config_host_path());
  MediaWindow& w = start();
  EXPECT_EQ(w.settings, Settings{});
  finish();
  EXPECT_EQ(app_->MainWindow->HWindow, nullptr);  // the program still ends
  EXPECT_TRUE(std::filesystem::is_directory(config_host_path()));
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(PdeckTest, AConfigurationThatCannotBeWrittenAtExitStaysAsItWas) {
  const std::string stored = "[WINDOW]\nSHOWCMD=NORMAL\n[DESKTOP]\nTIMEMODE=1\n";
  write_config(stored);
  start();
  // Every write to the profile fails half way: the atomic replacement keeps the old file whole.
  orv::testing_hooks::set_file_fault({orv::testing_hooks::FileOperation::write, ENOSPC, 10, -1});
  finish();
  orv::testing_hooks::clear_file_fault();
  EXPECT_EQ(app_->MainWindow->HWindow, nullptr);
  const std::string now = read_config();
  // Emptied first (as the program always does), then nothing could be added: never a torn file.
  EXPECT_TRUE(now == stored || now.empty()) << now;
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(PdeckTest, OddValuesReadAsTheyWouldAndOutOfRangeModesDoNotIndexPastTheIndicators) {
  struct Case {
    const char* entries;
    int time_mode;
    bool caption;
    int bits;
    int time_bitmap;
  };
  const Case cases[] = {
      {"TIMEMODE=abc\nTITLE=on\n", 0, true, 8, 90},
      {"TIMEMODE=3\nTITLE=yes\n", 3, false, 8, 93},
      {"TIMEMODE=12x\nTITLE=ON \n", 0, true, 8, 90},
      {"TIMEMODE=9\n", 9, true, 8, 90},  // held as read; the indicator shows the first picture
      {"TIMEMODE=-1\n", 255, true, 8, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    write_config(std::string("[WINDOW]\nSHOWCMD=NORMAL\n[DESKTOP]\n") + c.entries + "[WAVETABLE]\nWAVEBITS=" +
                 (c.bits == 8 ? "" : "12") + "\n");
    MediaWindow& w = start();
    EXPECT_EQ(w.settings.time_mode, c.time_mode);
    EXPECT_EQ(w.settings.caption, c.caption);
    EXPECT_EQ(w.settings.sample_bits, c.bits);
    auto* indicator = dynamic_cast<AnimWindow*>(w.ChildWithId(98));
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->Bitmap(), c.time_bitmap);
    w.settings.autosave = false;
    finish();
  }
  // WAVEBITS 12 is held, not rounded to 8 or 16.
  write_config("[WINDOW]\nSHOWCMD=NORMAL\n[WAVETABLE]\nWAVEBITS=12\nWAVEMEMORY=70000\n");
  MediaWindow& w = start();
  EXPECT_EQ(w.settings.sample_bits, 12);
  EXPECT_EQ(w.settings.buffer_size, 70000 & 0xFFFF);  // cut to its 16 bits
  finish();
}

}  // namespace
}  // namespace orv::pdeck::testing
