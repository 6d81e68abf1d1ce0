// Instrument names: the built-in General MIDI names and the program-names file.
#include <seqlib/seqlib.h>

#include <gtest/gtest.h>
#include <platform/user.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/kernel_fixture.h"
#include "support/message_box_capture.h"

namespace {

class Names : public orv::testing::KernelTest {
 protected:
  void TearDown() override {
    MIDI_SETPGMNAMES(nullptr);
    KernelTest::TearDown();
  }
  // Writes a names file into the Windows directory and loads it by its bare name.
  void load(const std::string& text) {
    std::filesystem::create_directories(win());
    std::ofstream(win("NAMES.INI")) << text;
    ASSERT_TRUE(MIDI_SETPGMNAMES("names.ini"));
  }
  static std::string name(int program, int key, int channel, bool kit = false) {
    return MIDI_GETPGMNAME(static_cast<BYTE>(program), static_cast<BYTE>(key), static_cast<BYTE>(channel),
                           kit ? TRUE : FALSE);
  }
};

TEST_F(Names, BuiltInNames) {
  struct Row {
    int program, key, channel;
    bool kit;
    const char* expected;
  };
  const Row rows[] = {
      {0, 0, 0, false, "Acoustic Piano"},
      {3, 0, 5, false, "Honky- Tonk Piano"},
      {67, 0, 15, false, "Baritone Saxophone"},
      {127, 0, 0, false, "Gun Shot"},
      {0, 38, 9, false, "Acoustic Snare Drum"},
      {0, 20, 9, false, ""},
      {0, 34, 9, false, ""},
      {0, 35, 9, false, "Acoustic Bass Drum"},
      {0, 81, 9, false, "Open Triangle"},
      {0, 82, 9, false, "not used"},  // the string after the drum names
      {0, 83, 9, false, ""},
      {0, 200, 9, false, ""},
      {0, 0, 9, true, "General Midi Drums"},
      {40, 0, 255, false, "Violin"},
      {166, 0, 255, false, "Acoustic Snare Drum"},  // 128 + key on no channel
      {130, 0, 255, false, ""},                     // key 2: no drum there
      {128, 0, 0, false, ""},                       // no program has that number
  };
  for (const auto& row : rows) {
    EXPECT_EQ(name(row.program, row.key, row.channel, row.kit), row.expected)
        << row.program << "/" << row.key << " on " << row.channel;
  }
  for (int channel = 0; channel < 16; ++channel) EXPECT_EQ(MIDI_ISDRUMCHANNEL(static_cast<BYTE>(channel)) != FALSE, channel == 9);
}

TEST_F(Names, AChannelWithoutYesBecomesTheStandardChannelForAllOthers) {
  load("[CHANNEL3]\nSTANDARD=NO\n0=Grand\n1=Bright\n");
  EXPECT_EQ(name(0, 0, 2), "Grand");
  EXPECT_EQ(name(1, 0, 0), "Bright");    // another channel answers with channel 2's names
  EXPECT_EQ(name(2, 0, 9), "not used");  // a missing program
  EXPECT_EQ(name(200, 0, 2), "");        // past the list
  EXPECT_EQ(name(0, 0, 255), "Acoustic Piano");  // no channel: built-in
  EXPECT_FALSE(MIDI_ISDRUMCHANNEL(9));   // channel 2 is no drum channel, and it stands for 9
}

TEST_F(Names, TheStandardChannelIsTheOneSaidYesAndDrumChannelsNameKeys) {
  load("[CHANNEL1]\nSTANDARD=no\n0=Piano One\n"
       "[CHANNEL2]\nSTANDARD=yes\n0=Strings Two\n"
       "[CHANNEL10]\nSTANDARD=NO\nDRUMS=Yes\n36=Kick\n38=Snare\n");
  EXPECT_EQ(name(0, 0, 0), "Piano One");
  EXPECT_EQ(name(0, 0, 5), "Strings Two");  // not described: the YES channel's names
  EXPECT_EQ(name(0, 38, 9), "Snare");       // a drum channel without kits is indexed by key
  EXPECT_EQ(name(5, 37, 9), "not used");
  EXPECT_TRUE(MIDI_ISDRUMCHANNEL(9));
  EXPECT_FALSE(MIDI_ISDRUMCHANNEL(0));
  EXPECT_FALSE(MIDI_ISDRUMCHANNEL(5));
}

TEST_F(Names, DrumKitsTakeTheirKeyNamesFromTheSectionOfTheKit) {
  load("[CHANNEL10]\nSTANDARD=YES\nDRUMS=YES\nDRUMSET=YES\n0=Standard\n8=Room\n"
       "[Standard]\n36=Std Kick\n38=Std Snare\n"
       "[Room]\n36=Room Kick\n");
  EXPECT_EQ(name(0, 38, 9), "Std Snare");
  EXPECT_EQ(name(0, 40, 9), "not used");  // missing in the kit's section
  EXPECT_EQ(name(8, 36, 9), "Room Kick");
  EXPECT_EQ(name(8, 36, 9, true), "Room");  // the kit's own name
  EXPECT_EQ(name(1, 36, 9), "");            // program 1 has no kit: no key names
  EXPECT_EQ(name(1, 36, 9, true), "not used");
  EXPECT_EQ(name(8, 200, 9), "");
}

TEST_F(Names, NilRestoresTheBuiltInNames) {
  load("[CHANNEL1]\nSTANDARD=YES\n0=Mine\n");
  EXPECT_EQ(name(0, 0, 0), "Mine");
  EXPECT_TRUE(MIDI_SETPGMNAMES(nullptr));
  EXPECT_EQ(name(0, 0, 0), "Acoustic Piano");
  EXPECT_TRUE(MIDI_ISDRUMCHANNEL(9));
}

TEST_F(Names, AMissingFileShowsItsMessageAndLeavesTheBuiltInNames) {
  load("[CHANNEL1]\nSTANDARD=YES\n0=Mine\n");
  orv::testing::MessageBoxCapture boxes;
  EXPECT_FALSE(MIDI_SETPGMNAMES("C:\\NOWHERE\\NAMES.INI"));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "An I/O error occured reading file with program names!");
  EXPECT_EQ(boxes.boxes()[0].caption, "File Error");
  EXPECT_EQ(boxes.boxes()[0].style, MB_OK | MB_ICONHAND);
  EXPECT_EQ(boxes.beeps(), (std::vector<UINT>{MB_ICONHAND}));
  EXPECT_EQ(name(0, 0, 0), "Acoustic Piano");  // the earlier file's names are gone too
}

TEST_F(Names, AFileByItsDosPathAndADescribedChannelWithoutNames) {
  std::ofstream(c("SYNTH.INI")) << "[CHANNEL16]\nSTANDARD=x\n";
  ASSERT_TRUE(MIDI_SETPGMNAMES("C:\\synth.ini"));
  EXPECT_EQ(name(0, 0, 15), "not used");
  EXPECT_EQ(name(9, 0, 3), "not used");  // channel 15 became the standard channel
}

TEST_F(Names, MidiDoneReleasesTheNames) {
  load("[CHANNEL1]\nSTANDARD=YES\n0=Mine\n");
  orv::testing::ScopedEnv null_out("ORVANE_MIDI_OUT", "null");
  ASSERT_TRUE(MIDI_INIT(-2, -1, -2, 10, 10));
  ASSERT_TRUE(MIDI_INIT(-2, -1, -2, 10, 10));
  MIDI_DONE();
  EXPECT_EQ(name(0, 0, 0), "Mine");  // not the last user
  MIDI_DONE();
  EXPECT_EQ(name(0, 0, 0), "Acoustic Piano");
}

}  // namespace
