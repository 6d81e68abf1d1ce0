/*
 * Checks how a device setting is split into kind and argument, and how the device report words the
 * result. The parser is called directly; the report is built from environment variables under the
 * manual clock.
 */
#include <gtest/gtest.h>
#include <platform/device_listing.h>

#include "mmsystem/device_settings.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"

namespace {

TEST(DeviceSettings, KindIsCaseBlindAndTheArgumentKeepsEverythingAfterTheFirstColon) {
  struct Row {
    const char* text;
    const char* kind;
    const char* argument;
  };
  // Outer blanks go and the kind turns to lower case, but the argument keeps its case and inner
  // blanks. Later colons belong to it, so a sequencer address or a drive letter survives.
  const Row rows[] = {
      {"alsa:128:0", "alsa", "128:0"},
      {" ALSA:FLUID ", "alsa", "FLUID"},
      {"log:/tmp/My Log.txt", "log", "/tmp/My Log.txt"},
      {"null", "null", ""},
      {"capture:C:\\OUT.WAV", "capture", "C:\\OUT.WAV"},
      {"", "", ""},
  };
  for (const Row& row : rows) {
    const auto s = orv::mm::parse_setting(row.text, "test");
    EXPECT_EQ(s.kind, row.kind) << row.text;
    EXPECT_EQ(s.argument, row.argument) << row.text;
  }
  // An empty setting counts as the default, whatever origin the caller passes.
  EXPECT_EQ(orv::mm::parse_setting("", "test").origin, "default");
}

class DeviceListing : public orv::testing::ManualClockTest {};

TEST_F(DeviceListing, NamesEachSettingItsOriginAndWhatTheMapperOpens) {
  orv::testing::ScopedEnv midi("ORVANE_MIDI_OUT", "log:/tmp/orvane-listing.log");
  orv::testing::ScopedEnv wave("ORVANE_WAVE_OUT", "capture:/tmp/orvane-listing.wav");
  // An unknown kind must show up in the report without spoiling the entries of the other devices.
  orv::testing::ScopedEnv midi_in("ORVANE_MIDI_IN", "bogus");
  const std::string text = orv::mm::describe_devices();
  EXPECT_NE(text.find("MIDI output (ORVANE_MIDI_OUT = log:/tmp/orvane-listing.log): log file /tmp/orvane-listing.log\n"
                      "  0  MIDI log  [/tmp/orvane-listing.log]\n"
                      "  mapper: the log file is the only port\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("MIDI input (ORVANE_MIDI_IN = bogus): unknown device \"bogus\""), std::string::npos) << text;
  EXPECT_NE(text.find("  0  Wave capture  [capture into /tmp/orvane-listing.wav]\n  mapper: 0 Wave capture"), std::string::npos)
      << text;
  // Nothing configured under the manual clock: the null devices, never a sound card.
  EXPECT_NE(text.find("Wave input (nothing configured): default under the manual clock: null device"), std::string::npos)
      << text;
}

}  // namespace
