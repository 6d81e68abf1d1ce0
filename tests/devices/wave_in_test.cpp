/*
 * Checks wave input through the waveIn calls, once against a WAV file and once against a silent
 * null source. Each test picks its source with an environment setting, opens the device and moves
 * a manual clock by hand, so byte counts and times come out exact. Prepared headers go into the
 * queue before the start, and filled ones come back to the recorder as WIM_DATA callbacks with the
 * header's address and the clock time. The last test starts and stops wave and MIDI input many
 * times and counts the clock events left over.
 */
#include <platform/mmsystem_devices.h>

#include <string>
#include <vector>

#include "device_test_support.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"
#include "support/wav_writer.h"

namespace {

using orv::testing::pattern_bytes;
using orv::testing::pcm;
using orv::testing::Recorder;

class WaveIn : public orv::testing::ManualClockTest {
 protected:
  orv::testing::TempDir dir_;
  Recorder recorder_;
};

TEST_F(WaveIn, FileInputRecordsTheFileThenSilenceIntoBuffersInOrder) {
  // 8000 Hz 8-bit mono: 8000 bytes per second. The file holds 150 ms.
  const auto sound = pattern_bytes(1200, 9);
  const std::string path = dir_.at("in.wav");
  orv::testing::write_wav_file(path, 8000, 1, 8, sound);
  orv::testing::ScopedEnv env("ORVANE_WAVE_IN", "file:" + path);

  // The file has one channel, so a two-channel format is refused. A query opens nothing and so
  // needs no handle.
  auto wrong = pcm(8000, 2, 8);
  EXPECT_EQ(waveInOpen(nullptr, WAVE_MAPPER, &wrong.wf, 0, 0, WAVE_FORMAT_QUERY), WAVERR_BADFORMAT);
  auto format = pcm(8000, 1, 8);
  HWAVEIN in = nullptr;
  ASSERT_EQ(waveInOpen(&in, WAVE_MAPPER, &format.wf, recorder_.callback<HWAVEIN>(), recorder_.instance(), CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  std::vector<std::vector<std::uint8_t>> mem(3, std::vector<std::uint8_t>(800));  // 100 ms each
  std::vector<WAVEHDR> headers(3);
  for (std::size_t i = 0; i < 3; ++i) {
    headers[i].lpData = reinterpret_cast<LPSTR>(mem[i].data());
    headers[i].dwBufferLength = 800;
    ASSERT_EQ(waveInPrepareHeader(in, &headers[i], sizeof headers[i]), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInAddBuffer(in, &headers[i], sizeof headers[i]), MMSYSERR_NOERROR);
  }
  advance_ms(500);  // not started: nothing recorded
  EXPECT_TRUE(recorder_.of(WIM_DATA).empty());
  ASSERT_EQ(waveInStart(in), MMSYSERR_NOERROR);
  // At 8 bytes per ms, 210 ms make 1680 bytes: two full buffers of 800, and 80 bytes in the third,
  // which is not returned yet.
  advance_ms(210);
  auto data = recorder_.of(WIM_DATA);
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0].p1, reinterpret_cast<DWORD_PTR>(&headers[0]));
  EXPECT_EQ(data[1].p1, reinterpret_cast<DWORD_PTR>(&headers[1]));
  // 500 ms idle before the start plus the 100 ms that fill the first buffer.
  EXPECT_EQ(data[0].at_us, 600000);
  EXPECT_EQ(headers[0].dwBytesRecorded, 800u);
  EXPECT_EQ(headers[0].dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
  EXPECT_EQ(mem[0], std::vector<std::uint8_t>(sound.begin(), sound.begin() + 800));
  // The file's last 400 bytes fill half of the second buffer, and silence must fill the other
  // half.
  std::vector<std::uint8_t> second(sound.begin() + 800, sound.end());
  second.resize(800, 0x80);  // 8-bit silence after the file's end
  EXPECT_EQ(mem[1], second);

  MMTIME t{};
  t.wType = TIME_BYTES;
  ASSERT_EQ(waveInGetPosition(in, &t, sizeof t), MMSYSERR_NOERROR);
  EXPECT_EQ(t.u.cb, 1680u);

  // Stop returns the buffer being filled with what it holds; reset returns the rest.
  EXPECT_EQ(waveInClose(in), WAVERR_STILLPLAYING);
  ASSERT_EQ(waveInStop(in), MMSYSERR_NOERROR);
  ASSERT_EQ(recorder_.of(WIM_DATA).size(), 3u);
  EXPECT_EQ(headers[2].dwBytesRecorded, 80u);
  // Time passing after the stop must not return a buffer a second time.
  advance_ms(100);
  EXPECT_EQ(recorder_.of(WIM_DATA).size(), 3u);
  for (auto& h : headers) waveInUnprepareHeader(in, &h, sizeof h);
  EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
}

TEST_F(WaveIn, ResetReturnsEveryBufferAndErrorsHaveTheirCodes) {
  orv::testing::ScopedEnv env("ORVANE_WAVE_IN", "null");
  auto format = pcm(11025, 2, 16);
  HWAVEIN in = nullptr, again = nullptr;
  ASSERT_EQ(waveInOpen(&in, 0, &format.wf, recorder_.callback<HWAVEIN>(), recorder_.instance(), CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  EXPECT_EQ(waveInOpen(&again, 0, &format.wf, 0, 0, 0), MMSYSERR_ALLOCATED);
  // A wrong device number gets its own code even while device 0 is taken.
  EXPECT_EQ(waveInOpen(&again, 3, &format.wf, 0, 0, 0), MMSYSERR_BADDEVICEID);
  // Both headers share this memory. The 0xAA fill lets the check for zero below prove that silence
  // was really written.
  std::vector<std::uint8_t> mem(4096, 0xAA);
  WAVEHDR a{}, b{};
  for (WAVEHDR* h : {&a, &b}) {
    h->lpData = reinterpret_cast<LPSTR>(mem.data());
    h->dwBufferLength = 2048;
    EXPECT_EQ(waveInAddBuffer(in, h, sizeof *h), WAVERR_UNPREPARED);
    waveInPrepareHeader(in, h, sizeof *h);
    waveInAddBuffer(in, h, sizeof *h);
  }
  waveInStart(in);
  advance_ms(20);  // 882 bytes into the first
  ASSERT_EQ(waveInReset(in), MMSYSERR_NOERROR);
  auto data = recorder_.of(WIM_DATA);
  ASSERT_EQ(data.size(), 2u);
  // 882 bytes would be 220.5 frames, so the half frame is dropped.
  EXPECT_EQ(a.dwBytesRecorded, 880u);  // whole 4-byte frames
  EXPECT_EQ(b.dwBytesRecorded, 0u);
  EXPECT_EQ(mem[0], 0);  // silence, 16-bit
  MMTIME t{};
  t.wType = TIME_SMPTE;  // not kept: answered in bytes
  waveInGetPosition(in, &t, sizeof t);
  EXPECT_EQ(t.wType, TIME_BYTES);
  EXPECT_EQ(t.u.cb, 0u);
  EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
}

TEST_F(WaveIn, StartingAndStoppingOftenLeavesNoPileOfClockEvents) {
  orv::testing::ScopedEnv env("ORVANE_WAVE_IN", std::string("null"));
  // One message, due 5 ms after the start. The loop below does not move the clock, so the message
  // is still pending at each stop.
  const std::string script = dir_.write("s.txt", "5 903c64\n");
  orv::testing::ScopedEnv midi("ORVANE_MIDI_IN", "script:" + script);
  auto format = pcm(8000, 1, 8);
  HWAVEIN in = nullptr;
  ASSERT_EQ(waveInOpen(&in, 0, &format.wf, 0, 0, 0), MMSYSERR_NOERROR);
  HMIDIIN midi_in = nullptr;
  ASSERT_EQ(midiInOpen(&midi_in, 0, 0, 0, 0), MMSYSERR_NOERROR);
  for (int i = 0; i < 300; ++i) {
    waveInStart(in);
    waveInStop(in);
    midiInStart(midi_in);
    midiInStop(midi_in);
  }
  int events = 0;
  while (orv::clock::run_next_event()) ++events;
  // If each of the 300 rounds left its event behind, hundreds would run here.
  EXPECT_LE(events, 4);
  waveInClose(in);
  midiInClose(midi_in);
}

}  // namespace
