// cdaudio over disc images: a CUE sheet with its BIN made here (sox for the sound) and a folder
// of WAV tracks, through mciSendCommand on the manual clock, with the wave output captured.
#include <platform/mmsystem.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mci_fixture.h"
#include "support/wav_writer.h"

namespace {

using orv::testing::Notice;
using orv::testing::read_file_bytes;
using orv::testing::wav_image;

// Bytes in one sector of CD audio: 44100 frames of 4 bytes each second, over 75 sectors a second.
constexpr std::size_t kSector = 2352;

// Sets up a disc image or folder for cdaudio through ORVANE_CDAUDIO and sends the wave output to a
// file, so a test can compare what was played with the bytes it put on the disc.
class CdAudio : public orv::testing::MciTest {
 protected:
  void SetUp() override {
    MciTest::SetUp();
    capture_ = temp_.at("played.wav");
    out_ = std::make_unique<orv::testing::ScopedEnv>("ORVANE_WAVE_OUT", "capture:" + capture_);
  }

  // Three audio tracks of 75, 30 and 45 sectors (1 s, 0.4 s, 0.6 s), each a different tone.
  std::string make_image() {
    const char* tones[] = {"1.0 sine 440", "0.4 square 660", "0.6 sawtooth 220"};
    for (int i = 0; i < 3; ++i) {
      const std::string raw = temp_.at("t" + std::to_string(i) + ".raw");
      // Raw 16-bit little-endian stereo at 44100 Hz, with no header, is how audio lies in a BIN,
      // so the three outputs can simply be joined.
      const std::string command = "sox -n -r 44100 -c 2 -b 16 -e signed-integer -L -t raw " + raw + " synth " +
                                  tones[i] + " 2>/dev/null";
      if (std::system(command.c_str()) != 0) return "";
      const auto bytes = read_file_bytes(raw);
      bin_.insert(bin_.end(), bytes.begin(), bytes.end());
    }
    // The index times in the sheet below are fixed, so the sound has to fill exactly 75 + 30 + 45
    // sectors.
    if (bin_.size() != 150 * kSector) return "";
    // The name differs in case from the "disc.bin" in the sheet, so opening the image also shows
    // that the BIN is found regardless of case.
    temp_.write("disc/Disc.BIN", std::string(bin_.begin(), bin_.end()));
    // Index times are minutes, seconds and frames of 1/75 s: 00:01:30 is sector 105. Track 2 also
    // has an INDEX 00 five sectors before its INDEX 01; the tests expect the track to start at
    // INDEX 01, sector 75.
    return temp_.write("disc/disc.cue",
                       "REM made by the test\r\n"
                       "FILE \"disc.bin\" BINARY\r\n"
                       "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    INDEX 01 00:00:00\r\n"
                       "  TRACK 02 AUDIO\r\n    INDEX 00 00:00:70\r\n    INDEX 01 00:01:00\r\n"
                       "  TRACK 03 AUDIO\r\n    INDEX 01 00:01:30\r\n");
  }
  // The bytes of a half-open range of sectors, valid once make_image() has filled bin_.
  std::vector<std::uint8_t> bin_bytes(std::size_t from_sector, std::size_t to_sector) const {
    return {bin_.begin() + static_cast<long>(from_sector * kSector), bin_.begin() + static_cast<long>(to_sector * kSector)};
  }
  // Opens the device under the given setting, which stays in force afterwards, so a test can open
  // the same disc again with open_type. A failed open is reported but does not stop the test.
  MCIDEVICEID open_cd(const std::string& setting) {
    env_.reset();  // first: it puts back what was there before it
    env_ = std::make_unique<orv::testing::ScopedEnv>("ORVANE_CDAUDIO", setting);
    MCIDEVICEID id = 0;
    EXPECT_EQ(open_type("cdaudio", id), 0u);
    return id;
  }
  MCIERROR door(MCIDEVICEID id, DWORD flag) { return mciSendCommand(id, MCI_SET, flag, 0); }

  // A copy of what is in the BIN, kept as the reference for the captured sound and as the source
  // of the shortened image.
  std::vector<std::uint8_t> bin_;
  std::string capture_;
  std::unique_ptr<orv::testing::ScopedEnv> out_;
  std::unique_ptr<orv::testing::ScopedEnv> env_;
};

TEST_F(CdAudio, ImageTracksInTmsfAndMillisecondsAndATrackPlayedByteForByte) {
  const std::string cue = make_image();
  ASSERT_FALSE(cue.empty()) << "sox could not make the tracks";
  const MCIDEVICEID id = open_cd("image:" + cue);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(status(id, MCI_STATUS_TIME_FORMAT), MCI_FORMAT_TMSF);
  EXPECT_EQ(status(id, MCI_STATUS_NUMBER_OF_TRACKS), 3u);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION, 3), MCI_MAKE_TMSF(3, 0, 0, 0));
  // Sectors 75 to 105 make 30 frames; the whole disc's 150 sectors make 2 s.
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH, 2), MCI_MAKE_MSF(0, 0, 30));
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH), MCI_MAKE_MSF(0, 2, 0));
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_STOP);

  // As the films do: the track's start in TMSF, then play from there.
  ASSERT_EQ(play(id, MCI_NOTIFY | MCI_FROM | MCI_TO, MCI_MAKE_TMSF(2, 0, 0, 0), MCI_MAKE_TMSF(3, 0, 0, 0)), 0u);
  // 200 ms at 75 frames a second is frame 15 of track 2.
  advance_ms(200);
  EXPECT_EQ(status(id, MCI_STATUS_CURRENT_TRACK), 2u);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), MCI_MAKE_TMSF(2, 0, 0, 15));
  // The end position is not played: the track's 30 sectors are over after 400 ms, and the position
  // rests on the first sector of track 3, which is why the current track is 3.
  advance_ms(200);
  EXPECT_EQ(notices(), (std::vector<Notice>{{MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(id), 400000}}));
  EXPECT_EQ(status(id, MCI_STATUS_CURRENT_TRACK), 3u);

  ASSERT_EQ(set_format(id, MCI_FORMAT_MILLISECONDS), 0u);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION, 2), 1000u);
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH, 2), 400u);
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH, 3), 600u);
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH), 2000u);
  // The same resting place in the other formats: sector 105 is 1400 ms, or 1 s and 30 frames.
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 1400u);
  ASSERT_EQ(set_format(id, MCI_FORMAT_MSF), 0u);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), MCI_MAKE_MSF(0, 1, 30));
  // Frames run from 0 to 74, so 75 is refused and not carried into the next second. Below, track 4
  // is refused because the disc has three.
  EXPECT_EQ(play(id, MCI_FROM, MCI_MAKE_MSF(0, 1, 75)), MCIERR_OUTOFRANGE);
  ASSERT_EQ(set_format(id, MCI_FORMAT_TMSF), 0u);
  EXPECT_EQ(play(id, MCI_FROM, MCI_MAKE_TMSF(4, 0, 0, 0)), MCIERR_OUTOFRANGE);
  ASSERT_EQ(mciSendCommand(id, MCI_CLOSE, MCI_WAIT, 0), 0u);
  // The capture holds track 2 alone, so the two refused plays sent nothing to the wave output.
  EXPECT_EQ(read_file_bytes(capture_), wav_image(44100, 2, 16, bin_bytes(75, 105)));
}

TEST_F(CdAudio, TheDoorStopsThePlayAndLeavesNoDiscUntilItCloses) {
  const std::string cue = make_image();
  ASSERT_FALSE(cue.empty());
  const MCIDEVICEID id = open_cd("image:" + cue);
  ASSERT_EQ(set_format(id, MCI_FORMAT_MILLISECONDS), 0u);
  // No start is given, so the play begins at the current position, the start of the disc.
  ASSERT_EQ(play(id, MCI_NOTIFY), 0u);
  advance_ms(300);
  ASSERT_EQ(door(id, MCI_SET_DOOR_OPEN), 0u);
  EXPECT_EQ(notices(), (std::vector<Notice>{{MCI_NOTIFY_ABORTED, static_cast<LPARAM>(id), 300000}}));
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_OPEN);
  EXPECT_EQ(status(id, MCI_STATUS_READY), FALSE);
  EXPECT_EQ(status(id, MCI_STATUS_MEDIA_PRESENT), FALSE);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), ~0u);
  EXPECT_EQ(play(id, 0), MCIERR_DEVICE_NOT_READY);
  // The two door flags contradict each other, and the command is refused as a whole.
  EXPECT_EQ(door(id, MCI_SET_DOOR_OPEN | MCI_SET_DOOR_CLOSED), MCIERR_FLAGS_NOT_COMPATIBLE);
  ASSERT_EQ(door(id, MCI_SET_DOOR_CLOSED), 0u);
  EXPECT_EQ(status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  // Closing the door starts the disc afresh: the position is 0, not the 300 ms reached before it
  // opened.
  EXPECT_EQ(status(id, MCI_STATUS_POSITION), 0u);
  EXPECT_EQ(status(id, MCI_STATUS_NUMBER_OF_TRACKS), 3u);
}

TEST_F(CdAudio, TheDeviceIsCountedAndSharedOnlyWhenEveryOpenAgrees) {
  const std::string cue = make_image();
  ASSERT_FALSE(cue.empty());
  const MCIDEVICEID first = open_cd("image:" + cue);
  DWORD count = 0;
  MCI_SYSINFO_PARMS p{};
  // For a quantity query the string pointer carries the address of a DWORD, and the size is that
  // of the number.
  p.lpstrReturn = reinterpret_cast<LPSTR>(&count);
  p.dwRetSize = sizeof count;
  p.wDeviceType = MCI_DEVTYPE_CD_AUDIO;
  ASSERT_EQ(mciSendCommand(MCI_ALL_DEVICE_ID, MCI_SYSINFO, MCI_SYSINFO_QUANTITY | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&p)), 0u);
  EXPECT_EQ(count, 1u);
  MCIDEVICEID second = 0;
  ASSERT_EQ(open_type("cdaudio", second), 0u);
  EXPECT_NE(second, first);
  // One disc behind both: a seek through one moves the other.
  ASSERT_EQ(seek(second, MCI_TO, MCI_MAKE_TMSF(3, 0, 0, 0)), 0u);
  EXPECT_EQ(status(first, MCI_STATUS_CURRENT_TRACK), 3u);
  MCIDEVICEID third = 0;
  // Passing 0 leaves out the shareable flag. The device is already open as shared, so this open is
  // refused while the first two stay valid.
  EXPECT_EQ(open_type("cdaudio", third, 0), MCIERR_MUST_USE_SHAREABLE);
  MCI_GETDEVCAPS_PARMS caps{};
  caps.dwItem = MCI_GETDEVCAPS_DEVICE_TYPE;
  ASSERT_EQ(mciSendCommand(first, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&caps)), 0u);
  EXPECT_EQ(caps.dwReturn, MCI_DEVTYPE_CD_AUDIO);
}

TEST_F(CdAudio, DamagedImagesAreRefusedWithTheirCodes) {
  const std::string cue = make_image();
  ASSERT_FALSE(cue.empty());
  // 80 sectors end inside track 2, while the sheet below puts track 3 at 00:01:30, sector 105,
  // beyond the end of the file.
  const std::string short_bin(bin_.begin(), bin_.begin() + 80 * kSector);
  temp_.write("short/short.bin", short_bin);
  struct Case {
    const char* what;
    std::string setting;
    MCIERROR expected;
  };
  // Each row writes the files it needs while the array is built, since write() and make_dir()
  // return the path that goes into the setting. The codes keep apart bad content, a missing file,
  // a folder with nothing to play and an unknown driver prefix.
  const Case cases[] = {
      {"a BIN shorter than its sheet",
       "image:" + temp_.write("short/short.cue", "FILE short.bin BINARY\nTRACK 1 AUDIO\nINDEX 01 00:00:00\n"
                                                  "TRACK 2 AUDIO\nINDEX 01 00:01:00\nTRACK 3 AUDIO\nINDEX 01 00:01:30\n"),
       MCIERR_INVALID_FILE},
      {"a damaged sheet", "image:" + temp_.write("disc/bad.cue", "FILE \"disc.bin BINARY\n"), MCIERR_INVALID_FILE},
      {"a BIN that is not there",
       "image:" + temp_.write("disc/gone.cue", "FILE gone.bin BINARY\nTRACK 1 AUDIO\nINDEX 01 00:00:00\n"),
       MCIERR_FILE_NOT_FOUND},
      {"a sheet that is not there", "image:" + temp_.at("nowhere.cue"), MCIERR_FILE_NOT_FOUND},
      {"a folder without tracks", "folder:" + temp_.make_dir("empty"), MCIERR_DEVICE_NOT_READY},
      {"a driver nobody installed", "laserdisc:x", MCIERR_DEVICE_NOT_INSTALLED},
  };
  for (const auto& c : cases) {
    // Lives for one pass of the loop, so a row's setting is undone before the next one is made.
    orv::testing::ScopedEnv setting("ORVANE_CDAUDIO", c.setting);
    MCIDEVICEID id = 0;
    EXPECT_EQ(open_type("cdaudio", id), c.expected) << c.what;
  }
}

TEST_F(CdAudio, ADataTrackIsListedButDoesNotPlay) {
  ASSERT_FALSE(make_image().empty());
  // Reuses the same BIN: a MODE1/2352 track has sectors as large as audio ones, so the start times
  // keep their places and only the track's type differs.
  const std::string cue = temp_.write("disc/mixed.cue",
                                      "FILE disc.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                      "TRACK 02 MODE1/2352\nINDEX 01 00:01:00\nTRACK 03 AUDIO\nINDEX 01 00:01:30\n");
  const MCIDEVICEID id = open_cd("image:" + cue);
  ASSERT_EQ(set_format(id, MCI_FORMAT_MILLISECONDS), 0u);
  EXPECT_EQ(status(id, MCI_STATUS_NUMBER_OF_TRACKS), 3u);
  // 1200 ms lies in the data track, which covers 1000 to 1400 ms.
  EXPECT_EQ(play(id, MCI_FROM, 1200), MCIERR_HARDWARE);
  ASSERT_EQ(play(id, MCI_NOTIFY | MCI_FROM, 500), 0u);
  // With no end given, the play runs to the data track at 1000 ms, 500 ms after its start, and
  // does not skip ahead to the audio in track 3.
  advance_ms(500);
  EXPECT_EQ(notices().size(), 1u);
  EXPECT_EQ(status(id, MCI_STATUS_CURRENT_TRACK), 2u);
  ASSERT_EQ(mciSendCommand(id, MCI_CLOSE, MCI_WAIT, 0), 0u);
  // From 0.5 s to the data track's start: the second half of track 1, nothing of track 2.
  const std::vector<std::uint8_t> half(bin_.begin() + 88200, bin_.begin() + 75 * kSector);
  // The half starts at byte 88200, which is 0.5 s of 176400 bytes a second.
  EXPECT_EQ(read_file_bytes(capture_), wav_image(44100, 2, 16, half));
}

TEST_F(CdAudio, AFolderOfWavTracksPlaysInNameOrder) {
  // 88200 bytes are 37.5 sectors, so these tracks do not fill whole sectors, yet their lengths and
  // starts are expected exact to the millisecond.
  const auto a = orv::testing::pattern_bytes(44100 * 4 / 2, 1);  // 0.5 s
  const auto b = orv::testing::pattern_bytes(44100 * 4 / 4, 2);  // 0.25 s
  temp_.make_dir("tracks");
  // The second track is written first, so the order of creation would give the wrong result. The
  // other file has its extension in capitals and must still count as a track, while the text file
  // must not.
  orv::testing::write_wav_file(temp_.at("tracks/b.wav"), 44100, 2, 16, b);
  orv::testing::write_wav_file(temp_.at("tracks/A.WAV"), 44100, 2, 16, a);
  temp_.write("tracks/notes.txt", "not a track");
  const MCIDEVICEID id = open_cd("folder:" + temp_.at("tracks"));
  ASSERT_NE(id, 0u);
  ASSERT_EQ(set_format(id, MCI_FORMAT_MILLISECONDS), 0u);
  EXPECT_EQ(status(id, MCI_STATUS_NUMBER_OF_TRACKS), 2u);
  EXPECT_EQ(status(id, MCI_STATUS_LENGTH, 1), 500u);
  EXPECT_EQ(status(id, MCI_STATUS_POSITION, 2), 500u);
  ASSERT_EQ(play(id, MCI_FROM | MCI_WAIT, 500), 0u);
  // The waiting play moves the manual clock itself: it returns after the 0.25 s of the second
  // track, with no advance_ms call.
  EXPECT_EQ(orv::clock::now_us(), 250000);
  ASSERT_EQ(mciSendCommand(id, MCI_CLOSE, MCI_WAIT, 0), 0u);
  // The play started exactly where the second track begins, so the capture is that file's sound in
  // full and nothing of the first.
  EXPECT_EQ(read_file_bytes(capture_), wav_image(44100, 2, 16, b));
}

}  // namespace
