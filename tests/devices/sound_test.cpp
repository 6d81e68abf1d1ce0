/*
 * Plays sounds through sndPlaySound into a capture file under the manual clock, and compares that
 * file byte for byte with the WAV image expected. The fixture sets the capture device before a
 * test begins; moving the clock is what lets an asynchronous sound go on. The WAV parser is tested
 * apart from this, on images patched or cut in memory.
 */
#include <platform/mmsystem_devices.h>

#include <string>
#include <vector>

#include "device_test_support.h"
#include "mmsystem/wav_file.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"
#include "support/wav_writer.h"

namespace {

using orv::testing::pattern_bytes;
using orv::testing::read_file_bytes;
using orv::testing::wav_image;

class SndPlaySound : public orv::testing::ManualClockTest {
 protected:
  // The order of these members matters: the folder gives the path and the path goes into the
  // setting, so each must be built before the next.
  orv::testing::TempDir dir_;
  std::string capture_ = dir_.at("sound.wav");
  orv::testing::ScopedEnv env_{"ORVANE_WAVE_OUT", "capture:" + capture_};
};

TEST_F(SndPlaySound, AsyncMemoryImagePlaysWhileTheCallerGoesOn) {
  const auto data = pattern_bytes(800, 4);  // 100 ms at 8000 Hz 8-bit mono
  const auto image = wav_image(8000, 1, 8, data);
  ASSERT_TRUE(sndPlaySound(reinterpret_cast<LPCSTR>(image.data()), SND_ASYNC | SND_MEMORY));
  EXPECT_EQ(orv::clock::now_us(), 0);  // returned at once
  // While it plays the wave device is taken; once it has ended, others get the device.
  auto format = orv::testing::pcm(8000, 1, 8);
  HWAVEOUT out = nullptr;
  // The sound holds the device for its 100 ms, so a program's own open has to fail until then.
  EXPECT_EQ(waveOutOpen(&out, WAVE_MAPPER, &format.wf, 0, 0, 0), WAVERR_STILLPLAYING);
  advance_ms(100);
  ASSERT_EQ(waveOutOpen(&out, WAVE_MAPPER, &format.wf, 0, 0, 0), MMSYSERR_NOERROR);
  waveOutClose(out);
  // The second open and close played nothing, and the file must still hold the whole sound after
  // them.
  EXPECT_EQ(read_file_bytes(capture_), wav_image(8000, 1, 8, data));
}

TEST_F(SndPlaySound, NoSoundStopsThePlayingOneAndANewSoundReplacesIt) {
  const auto first = wav_image(8000, 1, 8, pattern_bytes(800, 1));
  const auto second = pattern_bytes(400, 2);
  const auto second_image = wav_image(8000, 1, 8, second);
  ASSERT_TRUE(sndPlaySound(reinterpret_cast<LPCSTR>(first.data()), SND_ASYNC | SND_MEMORY));
  advance_ms(25);
  // With SND_NOSTOP the call gives way to the sound that is playing. The first sound must go on,
  // or the bytes heard below would differ.
  EXPECT_FALSE(sndPlaySound(reinterpret_cast<LPCSTR>(second_image.data()), SND_ASYNC | SND_MEMORY | SND_NOSTOP));
  ASSERT_TRUE(sndPlaySound(reinterpret_cast<LPCSTR>(second_image.data()), SND_ASYNC | SND_MEMORY));
  advance_ms(10);
  ASSERT_TRUE(sndPlaySound(nullptr, 0));
  EXPECT_TRUE(sndPlaySound(nullptr, 0));  // nothing to stop: still fine
  // Longer than what was left of either sound, so one that had not really stopped would add bytes.
  advance_ms(100);
  // 25 ms of the first, then 10 ms of the second: what was heard, nothing more.
  std::vector<std::uint8_t> heard(first.begin() + 44, first.begin() + 44 + 200);
  // At 8 bytes a millisecond, 25 ms are 200 bytes and 10 ms are 80. The 44 skipped above are the
  // header of the image.
  heard.insert(heard.end(), second.begin(), second.begin() + 80);
  EXPECT_EQ(read_file_bytes(capture_), wav_image(8000, 1, 8, heard));
}

TEST_F(SndPlaySound, SyncFilePlaysToItsEndBeforeReturning) {
  const std::string path = dir_.at("ding.wav");
  const auto data = pattern_bytes(1102, 3);  // 25 ms at 22050 Hz 16-bit mono
  orv::testing::write_wav_file(path, 22050, 1, 16, data);
  ASSERT_TRUE(sndPlaySound(path.c_str(), SND_SYNC));
  // Nothing in the test moves the clock, so the synchronous call did it: 551 / 22050 s is 24988.66
  // microseconds, cut to a whole number.
  EXPECT_EQ(orv::clock::now_us(), 24988);  // 551 frames of 22050 Hz
  EXPECT_EQ(read_file_bytes(capture_), wav_image(22050, 1, 16, data));
  EXPECT_FALSE(sndPlaySound(dir_.at("missing.wav").c_str(), SND_ASYNC));
  // Starts like a WAV file, but the form type after the size is not WAVE.
  const std::vector<std::uint8_t> junk{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'J', 'U', 'N', 'K'};
  EXPECT_FALSE(sndPlaySound(reinterpret_cast<LPCSTR>(junk.data()), SND_ASYNC | SND_MEMORY));
}

TEST(WavParse, ImagesAreReadWithinTheirBytes) {
  using orv::mm::WavError;
  // 44 bytes of header and 40 of data, at 4 bytes a frame. The offsets in the rows count on this
  // layout.
  auto base = wav_image(11025, 2, 16, pattern_bytes(40, 0));
  auto with = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
    auto copy = base;
    std::copy(bytes.begin(), bytes.end(), copy.begin() + static_cast<std::ptrdiff_t>(at));
    return copy;
  };
  auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(n)); };
  // A LIST chunk (odd length, padded) before the format.
  std::vector<std::uint8_t> list_first(base.begin(), base.begin() + 12);
  // The size says 3 but the chunk takes 4 bytes, since RIFF pads to an even length. A reader that
  // missed the pad would look for the format one byte too early.
  const std::uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  list_first.insert(list_first.end(), std::begin(list), std::end(list));
  list_first.insert(list_first.end(), base.begin() + 12, base.end());
  struct Row {
    const char* what;
    std::vector<std::uint8_t> image;
    WavError error;
    std::size_t data_bytes;
  };
  // Cut data is rounded down to whole frames: 30 bytes left make 7 frames, or 28 bytes. A declared
  // size past the end is limited to the 40 bytes there are. Cutting at 30 falls inside the format
  // chunk, cutting at 36 right behind it, which gives two different errors.
  const Row rows[] = {
      {"canonical", base, WavError::none, 40},
      {"chunk before fmt", list_first, WavError::none, 40},
      {"data cut short keeps whole frames", cut(44 + 30), WavError::none, 28},
      {"data size beyond the end", with(40, {0xFF, 0xFF, 0xFF, 0x7F}), WavError::none, 40},
      {"not RIFF", with(0, {'R', 'I', 'F', 'X'}), WavError::not_riff_wave, 0},
      {"not WAVE", with(8, {'A', 'V', 'I', ' '}), WavError::not_riff_wave, 0},
      {"not PCM", with(20, {3, 0}), WavError::not_pcm, 0},
      {"3 channels", with(22, {3, 0}), WavError::bad_format, 0},
      {"12 bits", with(34, {12, 0}), WavError::bad_format, 0},
      {"format chunk cut", cut(30), WavError::bad_format, 0},
      {"no data chunk", cut(36), WavError::no_data, 0},
      {"data before fmt", with(12, {'d', 'a', 't', 'a'}), WavError::no_format, 0},
      {"empty", {}, WavError::not_riff_wave, 0},
  };
  for (const Row& row : rows) {
    orv::mm::WavImage wav;
    EXPECT_EQ(orv::mm::parse_wav(row.image, wav), row.error) << row.what;
    // Size and format are compared only after a successful parse; for a refused image the error
    // code is the whole check.
    if (row.error == WavError::none) {
      EXPECT_EQ(wav.data.size(), row.data_bytes) << row.what;
      EXPECT_EQ(wav.format, (orv::mm::PcmFormat{11025, 2, 16})) << row.what;
    }
  }
}

}  // namespace
