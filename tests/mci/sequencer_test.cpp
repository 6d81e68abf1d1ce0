// The sequencer device: a MIDI file opened through MCI and played by SEQLIB to the MIDI log.
#include <platform/mmsystem.h>

#include <fstream>
#include <string>
#include <vector>

#include "mci_fixture.h"
#include "sequencer_driver.h"

namespace {

// Format 0, 96 ticks a quarter at the default 120 beats a minute: a note from 0 to 192 ticks,
// one second, then the end of the track.
std::string one_second_song() {
  const unsigned char bytes[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                 'M', 'T', 'r', 'k', 0, 0, 0, 13,
                                 0x00, 0x90, 0x3C, 0x64, 0x81, 0x40, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
  // The size is passed because the data holds zero bytes. Built from the pointer alone, the string
  // would end after "MThd".
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

class Sequencer : public orv::testing::MciTest {
 protected:
  // The base SetUp runs first because the log's path lies in temp_, and the log is chosen as MIDI
  // output before the sequencer is installed.
  void SetUp() override {
    MciTest::SetUp();
    log_ = temp_.at("midi.log");
    midi_ = std::make_unique<orv::testing::ScopedEnv>("ORVANE_MIDI_OUT", "log:" + log_);
    orv::seqlib_mci::install_sequencer();
  }
  std::string log_;
  std::unique_ptr<orv::testing::ScopedEnv> midi_;
};

TEST_F(Sequencer, ASongOpensByItsExtensionAndEndsWithANotification) {
  const std::string song = temp_.write("tune.mid", one_second_song());
  MCIDEVICEID id = 0;
  ASSERT_EQ(open_element(song, id), 0u);
  MCI_GETDEVCAPS_PARMS caps{};
  caps.dwItem = MCI_GETDEVCAPS_DEVICE_TYPE;
  ASSERT_EQ(mciSendCommand(id, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&caps)), 0u);
  EXPECT_EQ(caps.dwReturn, MCI_DEVTYPE_SEQUENCER);
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH), 1000u);
  ASSERT_EQ(play(id, MCI_NOTIFY), 0u);
  advance_ms(500);
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
  // A quarter of 96 ticks lasts 500 ms, so one tick is about 5.2 ms and the tolerance is a little
  // under two ticks.
  EXPECT_NEAR(status(id, MCI_STATUS_POSITION), 500.0, 10.0);
  // This brings the clock to 1100 ms, past the song's end at 1000, so only the notice's code is
  // checked and not its time.
  advance_ms(600);
  const auto end = notices();
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0].code, MCI_NOTIFY_SUCCESSFUL);
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  std::ifstream log(log_);
  const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  // The log holds messages as hex digits, and this is the song's note-on: 0x90, 0x3C, 0x64.
  EXPECT_NE(logged.find("903c64"), std::string::npos) << logged;
}

TEST_F(Sequencer, StopHoldsThePositionAndAPlayToEndsThere) {
  const std::string song = temp_.write("tune.mid", one_second_song());
  MCIDEVICEID id = 0;
  ASSERT_EQ(open_element(song, id), 0u);
  // Without MCI_FROM the 0 is ignored and the play starts at the current position, which is the
  // beginning after an open.
  ASSERT_EQ(play(id, MCI_NOTIFY | MCI_TO, 0, 300), 0u);
  advance_ms(350);
  // Collecting also empties the queue, so the later call sees only the notice of the stopped play.
  // The clock is at 350 ms, yet the position must be exactly the 300 asked for.
  EXPECT_EQ(notices().size(), 1u);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 300u);
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  // Again no MCI_FROM: the play goes on from 300, and 200 ms later the stop finds it near 500.
  ASSERT_EQ(play(id, MCI_NOTIFY), 0u);
  advance_ms(200);
  ASSERT_EQ(mciSendCommand(id, MCI_STOP, 0, 0), 0u);
  const auto stopped = notices();
  ASSERT_EQ(stopped.size(), 1u);
  EXPECT_EQ(stopped[0].code, MCI_NOTIFY_ABORTED);
  EXPECT_NEAR(status(id, MCI_STATUS_POSITION), 500.0, 10.0);
}

TEST_F(Sequencer, AFileThatIsNoSongIsRefused) {
  MCIDEVICEID id = 0;
  // The text begins like a MIDI file but has no valid header after that, and the refusal must come
  // from the open itself, not from a later play.
  EXPECT_EQ(open_element(temp_.write("bad.mid", "MThd nonsense"), id), MCIERR_INVALID_FILE);
}

}  // namespace
