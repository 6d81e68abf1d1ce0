// The host backends with what a machine without sound hardware has: SDL's disk driver, and the
// ALSA sequencer only where /dev/snd/seq exists.
#include <platform/mmsystem_devices.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "device_test_support.h"
#include "support/temp_dir.h"
#include "support/wav_writer.h"

namespace {

using orv::testing::pattern_bytes;

// Plays 11000 bytes in three buffers, then looks for them as one unbroken run in the raw file. At
// 22050 Hz with 4 bytes a frame that is about 125 ms of sound, so the 20 second limit matters only
// when nothing comes back.
TEST(SdlAudio, DiskDriverReceivesTheQueuedBytesInOrder) {
  orv::testing::TempDir dir;
  const std::string raw = dir.at("sdl.raw");
  // SDL reads its driver choice once, when its audio starts: these must come first.
  orv::testing::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  orv::testing::ScopedEnv file("SDL_DISKAUDIOFILE", raw);
  orv::testing::ScopedEnv delay("SDL_DISKAUDIODELAY", "1");
  orv::testing::ScopedEnv device("ORVANE_WAVE_OUT", "sdl");
  if (waveOutGetNumDevs() == 0) GTEST_SKIP() << "SDL audio is not in this build or would not start";

  // Declared before the device is opened: the callback gets its raw address and uses it from the
  // device's thread, so it must live until the close.
  orv::testing::ReturnedHeaders done(WOM_DONE);
  auto format = orv::testing::pcm(22050, 2, 16);
  HWAVEOUT out = nullptr;
  ASSERT_EQ(waveOutOpen(&out, WAVE_MAPPER, &format.wf, done.callback<HWAVEOUT>(), done.instance(),
                        CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  // Queued while paused, so that no underrun can put silence between them.
  ASSERT_EQ(waveOutPause(out), MMSYSERR_NOERROR);
  std::vector<std::vector<std::uint8_t>> data{pattern_bytes(4000, 1), pattern_bytes(6000, 2), pattern_bytes(1000, 3)};
  // Sized once and never grown. The device is given the address of each header and the order check
  // below compares those addresses, so a reallocation would break both.
  std::vector<WAVEHDR> headers(data.size());
  std::vector<std::uint8_t> queued;
  for (std::size_t i = 0; i < data.size(); ++i) {
    headers[i].lpData = reinterpret_cast<LPSTR>(data[i].data());
    headers[i].dwBufferLength = static_cast<DWORD>(data[i].size());
    waveOutPrepareHeader(out, &headers[i], sizeof headers[i]);
    ASSERT_EQ(waveOutWrite(out, &headers[i], sizeof headers[i]), MMSYSERR_NOERROR);
    // Keeps the expected stream in queue order, for the position check and the comparison with the
    // file.
    queued.insert(queued.end(), data[i].begin(), data[i].end());
  }
  ASSERT_EQ(waveOutRestart(out), MMSYSERR_NOERROR);
  ASSERT_TRUE(done.wait_for(3, std::chrono::seconds(20)));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(done.order()[i], &headers[i]) << i;
  MMTIME t{};
  t.wType = TIME_BYTES;
  waveOutGetPosition(out, &t, sizeof t);
  // The position was asked for in bytes, so it has to be 4000 + 6000 + 1000 = 11000 once the three
  // headers are back.
  EXPECT_EQ(t.u.cb, queued.size());
  for (auto& h : headers) waveOutUnprepareHeader(out, &h, sizeof h);
  // The file is read after the close, when the device no longer writes to it.
  ASSERT_EQ(waveOutClose(out), MMSYSERR_NOERROR);

  // SDL plays silence while a device is paused: the sound starts after it.
  const auto written = orv::testing::read_file_bytes(raw);
  // The first non-zero byte is taken as the start of the sound, which works as long as the first
  // pattern does not begin with a zero.
  const auto start = std::find_if(written.begin(), written.end(), [](std::uint8_t b) { return b != 0; });
  // Must be an assertion: std::equal below reads queued.size() bytes from the start without
  // knowing where the file ends. More bytes than that are fine, since silence may follow the
  // sound.
  ASSERT_GE(written.end() - start, static_cast<std::ptrdiff_t>(queued.size()));
  EXPECT_TRUE(std::equal(queued.begin(), queued.end(), start));
}

// Records two buffers of 1000 bytes from an 8000-byte file. At 8000 Hz, 8-bit mono, a byte is a
// sample: each buffer holds 125 ms and the file one second.
TEST(SdlAudio, DiskDriverCaptureFillsTheBuffersWithTheFilesBytes) {
  orv::testing::TempDir dir;
  const auto sound = pattern_bytes(8000, 5);
  const std::string raw = dir.write("in.raw", std::string(sound.begin(), sound.end()));
  orv::testing::ScopedEnv driver("SDL_AUDIODRIVER", std::string("disk"));
  orv::testing::ScopedEnv file("SDL_DISKAUDIOFILEIN", raw);
  orv::testing::ScopedEnv delay("SDL_DISKAUDIODELAY", std::string("1"));
  orv::testing::ScopedEnv device("ORVANE_WAVE_IN", std::string("sdl"));
  if (waveInGetNumDevs() == 0) GTEST_SKIP() << "SDL audio is not in this build or would not start";

  orv::testing::ReturnedHeaders got(WIM_DATA);
  auto format = orv::testing::pcm(8000, 1, 8);
  HWAVEIN in = nullptr;
  ASSERT_EQ(waveInOpen(&in, WAVE_MAPPER, &format.wf, got.callback<HWAVEIN>(), got.instance(),
                       CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  std::vector<std::vector<std::uint8_t>> mem(2, std::vector<std::uint8_t>(1000));
  std::vector<WAVEHDR> headers(2);
  for (std::size_t i = 0; i < 2; ++i) {
    headers[i].lpData = reinterpret_cast<LPSTR>(mem[i].data());
    headers[i].dwBufferLength = 1000;
    waveInPrepareHeader(in, &headers[i], sizeof headers[i]);
    // Both buffers are queued before the start, so the recording can run from the first into the
    // second without waiting for the test.
    waveInAddBuffer(in, &headers[i], sizeof headers[i]);
  }
  ASSERT_EQ(waveInStart(in), MMSYSERR_NOERROR);
  ASSERT_TRUE(got.wait_for(2, std::chrono::seconds(20)));
  // Reset comes before the unprepare and the close, because a device may refuse both while it
  // still holds a buffer.
  waveInReset(in);
  for (auto& h : headers) waveInUnprepareHeader(in, &h, sizeof h);
  ASSERT_EQ(waveInClose(in), MMSYSERR_NOERROR);
  EXPECT_EQ(got.order()[0], &headers[0]);
  EXPECT_EQ(got.order()[1], &headers[1]);
  // SDL may read (and drop) some of the file before the start: the recording is a run of it.
  std::vector<std::uint8_t> recorded(mem[0]);
  // Joined in the order they were queued, so that the search also covers the seam between the two
  // buffers.
  recorded.insert(recorded.end(), mem[1].begin(), mem[1].end());
  // A lost, repeated or swapped stretch inside the 2000 bytes leaves no match, and the search then
  // returns the end of the file's bytes.
  const auto at = std::search(sound.begin(), sound.end(), recorded.begin(), recorded.end());
  EXPECT_NE(at, sound.end());
}

// Checks that a stop with no buffer left in the queue does not end the recording for good. The
// recorded bytes are not compared here; what counts is that the second buffer comes back.
TEST(SdlAudio, DiskDriverCaptureGoesOnAfterAStopAndAStart) {
  orv::testing::TempDir dir;
  const auto sound = pattern_bytes(16000, 7);
  const std::string raw = dir.write("in.raw", std::string(sound.begin(), sound.end()));
  orv::testing::ScopedEnv driver("SDL_AUDIODRIVER", std::string("disk"));
  orv::testing::ScopedEnv file("SDL_DISKAUDIOFILEIN", raw);
  orv::testing::ScopedEnv delay("SDL_DISKAUDIODELAY", std::string("1"));
  orv::testing::ScopedEnv device("ORVANE_WAVE_IN", std::string("sdl"));
  if (waveInGetNumDevs() == 0) GTEST_SKIP() << "SDL audio is not in this build or would not start";

  orv::testing::ReturnedHeaders got(WIM_DATA);
  auto format = orv::testing::pcm(8000, 1, 8);
  HWAVEIN in = nullptr;
  ASSERT_EQ(waveInOpen(&in, WAVE_MAPPER, &format.wf, got.callback<HWAVEIN>(), got.instance(), CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  std::vector<std::vector<std::uint8_t>> mem(2, std::vector<std::uint8_t>(500));
  std::vector<WAVEHDR> headers(2);
  for (std::size_t i = 0; i < 2; ++i) {
    headers[i].lpData = reinterpret_cast<LPSTR>(mem[i].data());
    headers[i].dwBufferLength = 500;
    waveInPrepareHeader(in, &headers[i], sizeof headers[i]);
  }
  // Only the first buffer is queued, so after its return the device has nothing to fill when it is
  // stopped.
  waveInAddBuffer(in, &headers[0], sizeof headers[0]);
  ASSERT_EQ(waveInStart(in), MMSYSERR_NOERROR);
  ASSERT_TRUE(got.wait_for(1, std::chrono::seconds(20)));
  ASSERT_EQ(waveInStop(in), MMSYSERR_NOERROR);
  // Queued while the device is stopped: the second start has to pick it up. Its 500 bytes take
  // 62.5 ms to fill.
  waveInAddBuffer(in, &headers[1], sizeof headers[1]);
  ASSERT_EQ(waveInStart(in), MMSYSERR_NOERROR);
  // The count includes the first buffer, hence 2. This is an expectation, not an assertion, so
  // that after a timeout the reset, unprepare and close still run.
  EXPECT_TRUE(got.wait_for(2, std::chrono::seconds(20)));
  waveInReset(in);
  for (auto& h : headers) waveInUnprepareHeader(in, &h, sizeof h);
  ASSERT_EQ(waveInClose(in), MMSYSERR_NOERROR);
}

TEST(AlsaSequencer, NoteAndResetReachTheMapperPort) {
  // Read and write access are both asked for, so a device node that exists but is closed to this
  // user skips the test too.
  if (::access("/dev/snd/seq", R_OK | W_OK) != 0) {
    GTEST_SKIP() << "no ALSA sequencer on this machine (/dev/snd/seq missing): the ALSA backends are not exercised";
  }
  orv::testing::ScopedEnv device("ORVANE_MIDI_OUT", "alsa");
  if (midiOutGetNumDevs() == 0) GTEST_SKIP() << "the ALSA sequencer has no port to play to";
  HMIDIOUT out = nullptr;
  ASSERT_EQ(midiOutOpen(&out, MIDI_MAPPER, 0, 0, 0), MMSYSERR_NOERROR);
  // The status is in the low byte: 0x90 is a note on for channel 0, 0x3C is key 60 and 0x40 is
  // velocity 64. Nothing listens at the port, so the result codes are what is checked.
  EXPECT_EQ(midiOutShortMsg(out, 0x403C90), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutReset(out), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
  // The first handle is closed by now, so the failure comes from the port name and not from a
  // device in use.
  orv::testing::ScopedEnv missing("ORVANE_MIDI_OUT", "alsa:no-such-port-anywhere");
  EXPECT_EQ(midiOutOpen(&out, MIDI_MAPPER, 0, 0, 0), MIDIERR_NODEVICE);
}

}  // namespace
