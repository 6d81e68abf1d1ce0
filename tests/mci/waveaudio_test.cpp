// The service through the wave audio driver: a WAV file opened by its extension, played, stopped
// and sought on the manual clock, with what reaches the wave output captured and compared.
#include <platform/mmsystem.h>

#include <string>
#include <vector>

#include "mci_fixture.h"
#include "support/wav_writer.h"

namespace {

using orv::testing::Notice;
using orv::testing::pattern_bytes;
using orv::testing::read_file_bytes;
using orv::testing::wav_image;

// 22050 Hz, 16-bit mono: 44100 bytes a second, 44.1 bytes a millisecond.
constexpr std::uint32_t kRate = 22050;

class WaveAudio : public orv::testing::MciTest {
 protected:
  void SetUp() override {
    MciTest::SetUp();
    sound_ = pattern_bytes(44100, 3);  // one second
    file_ = temp_.at("tone.wav");
    orv::testing::write_wav_file(file_, kRate, 1, 16, sound_);
    capture_ = temp_.at("played.wav");
    out_ = std::make_unique<orv::testing::ScopedEnv>("ORVANE_WAVE_OUT", "capture:" + capture_);
  }
  std::vector<std::uint8_t> played() { return read_file_bytes(capture_); }
  std::vector<std::uint8_t> sound_bytes(std::size_t from, std::size_t to) {
    return {sound_.begin() + static_cast<long>(from), sound_.begin() + static_cast<long>(to)};
  }

  std::vector<std::uint8_t> sound_;
  std::string file_;
  std::string capture_;
  std::unique_ptr<orv::testing::ScopedEnv> out_;
};

TEST_F(WaveAudio, PlaysTheWholeFileWithNotifyAtItsEnd) {
  MCIDEVICEID id = 0;
  ASSERT_EQ(open_element(file_, id), 0u);
  ASSERT_NE(id, 0u);
  MCI_GETDEVCAPS_PARMS caps{};
  caps.dwItem = MCI_GETDEVCAPS_DEVICE_TYPE;
  ASSERT_EQ(mciSendCommand(id, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&caps)), 0u);
  EXPECT_EQ(caps.dwReturn, MCI_DEVTYPE_WAVEFORM_AUDIO);
  EXPECT_EQ(status(id, MCI_STATUS_TIME_FORMAT), MCI_FORMAT_MILLISECONDS);
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH), 1000u);
  EXPECT_EQ(status(id, MCI_STATUS_NUMBER_OF_TRACKS), 1u);
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_STOP);

  ASSERT_EQ(play(id, MCI_NOTIFY), 0u);
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
  advance_ms(400);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 400u);
  advance_ms(599);
  EXPECT_TRUE(notices().empty());
  advance_ms(1);
  EXPECT_EQ(notices(), (std::vector<Notice>{{MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(id), 1000000}}));
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 1000u);
  ASSERT_EQ(mciSendCommand(id, MCI_CLOSE, MCI_WAIT, 0), 0u);
  EXPECT_EQ(played(), wav_image(kRate, 1, 16, sound_));
  EXPECT_EQ(status(id, MCI_STATUS_MODE), ~0u);  // the id is gone
}

TEST_F(WaveAudio, PlaysFromToAndCountsInSamplesAndBytes) {
  MCIDEVICEID id = 0;
  ASSERT_EQ(open_element(file_, id), 0u);
  ASSERT_EQ(play(id, MCI_NOTIFY | MCI_FROM | MCI_TO, 250, 500), 0u);
  advance_ms(250);
  EXPECT_EQ(notices().size(), 1u);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 500u);
  ASSERT_EQ(set_format(id, MCI_FORMAT_SAMPLES), 0u);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 11025u);
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH), 22050u);
  ASSERT_EQ(set_format(id, MCI_FORMAT_BYTES), 0u);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 22050u);
  // From the current position (500 ms) to 600 ms, given in bytes.
  ASSERT_EQ(play(id, MCI_TO | MCI_WAIT, 0, 26460), 0u);
  EXPECT_EQ(orv::clock::now_us(), 350000);  // MCI_WAIT moved the clock to the end
  EXPECT_EQ(set_format(id, MCI_FORMAT_TMSF), MCIERR_BAD_TIME_FORMAT);
  ASSERT_EQ(mciSendCommand(id, MCI_CLOSE, MCI_WAIT, 0), 0u);
  // 250 ms is 5512.5 frames: the play starts at the frame the position rounds up to.
  EXPECT_EQ(played(), wav_image(kRate, 1, 16, sound_bytes(5513 * 2, 13230 * 2)));
}

TEST_F(WaveAudio, StopSeekAndANewPlayEndTheOwedNotification) {
  MCIDEVICEID id = 0;
  ASSERT_EQ(open_element(file_, id), 0u);
  ASSERT_EQ(play(id, MCI_NOTIFY), 0u);
  advance_ms(100);
  ASSERT_EQ(play(id, MCI_NOTIFY), 0u);  // supersedes the first
  EXPECT_EQ(notices(), (std::vector<Notice>{{MCI_NOTIFY_SUPERSEDED, static_cast<LPARAM>(id), 100000}}));
  advance_ms(200);
  ASSERT_EQ(mciSendCommand(id, MCI_STOP, 0, 0), 0u);
  EXPECT_EQ(notices(), (std::vector<Notice>{{MCI_NOTIFY_ABORTED, static_cast<LPARAM>(id), 300000}}));
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 300u);
  advance_ms(2000);
  EXPECT_TRUE(notices().empty());
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 300u);

  ASSERT_EQ(play(id, MCI_NOTIFY), 0u);
  advance_ms(100);
  ASSERT_EQ(seek(id, MCI_TO, 800), 0u);  // a playing device stops
  EXPECT_EQ(notices().size(), 1u);
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 800u);
  ASSERT_EQ(seek(id, MCI_SEEK_TO_END), 0u);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 1000u);
  ASSERT_EQ(seek(id, MCI_SEEK_TO_START), 0u);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 0u);
  EXPECT_EQ(seek(id, MCI_SEEK_TO_START | MCI_SEEK_TO_END), MCIERR_FLAGS_NOT_COMPATIBLE);
  EXPECT_EQ(seek(id, MCI_TO, 1001), MCIERR_OUTOFRANGE);
  EXPECT_EQ(seek(id, 0), MCIERR_MISSING_PARAMETER);

  // Played: 0..100 ms, 100..300 ms, 300..400 ms, back to back in the capture.
  ASSERT_EQ(mciSendCommand(id, MCI_CLOSE, MCI_WAIT, 0), 0u);
  EXPECT_EQ(played(), wav_image(kRate, 1, 16, sound_bytes(0, 17640)));
}

TEST_F(WaveAudio, PlayOutOfRangeIsRefusedAndOwesNothing) {
  MCIDEVICEID id = 0;
  ASSERT_EQ(open_element(file_, id), 0u);
  EXPECT_EQ(play(id, MCI_NOTIFY | MCI_FROM, 1001), MCIERR_OUTOFRANGE);
  EXPECT_EQ(play(id, MCI_NOTIFY | MCI_FROM | MCI_TO, 600, 500), MCIERR_OUTOFRANGE);
  EXPECT_EQ(play(id, MCI_NOTIFY | MCI_TO, 0, 1200), MCIERR_OUTOFRANGE);
  advance_ms(2000);
  EXPECT_TRUE(notices().empty());
  // An empty stretch ends at once.
  ASSERT_EQ(play(id, MCI_NOTIFY | MCI_FROM | MCI_TO, 500, 500), 0u);
  EXPECT_EQ(notices().size(), 1u);
}

TEST_F(WaveAudio, TheWaveOutputHeldElsewhereIsReported) {
  MCIDEVICEID a = 0, b = 0;
  ASSERT_EQ(open_element(file_, a), 0u);
  ASSERT_EQ(open_element(file_, b), 0u);
  ASSERT_NE(a, b);
  ASSERT_EQ(play(a, 0), 0u);
  EXPECT_EQ(play(b, 0), MCIERR_WAVE_OUTPUTSINUSE);
  advance_ms(1000);
  // Once the first has ended, its device lets the output go.
  EXPECT_EQ(status(a, MCI_STATUS_MODE), MCI_MODE_STOP);
  EXPECT_EQ(play(b, 0), 0u);
}

}  // namespace
