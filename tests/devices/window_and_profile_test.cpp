// Devices as the suite's programs use them: notifications posted to a window, and devices named
// in the platform profile.
#include <gtest/gtest.h>
#include <platform/clock.h>
#include <platform/mmsystem.h>
#include <platform/profile.h>
#include <platform/user.h>

#include <fstream>
#include <string>
#include <vector>

#include "device_test_support.h"
#include "support/kernel_fixture.h"
#include "support/wav_writer.h"

namespace {

using orv::testing::pattern_bytes;
using orv::testing::pcm;

// A message taken off the queue. The time is the clock's when it was taken, not when it was
// posted; the two agree only if the queue is emptied right after the clock moves.
struct Posted {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  std::int64_t at_us;
};

// The window class is registered in a static initialiser, so it happens once however many tests
// ask for a window. Registering the same name again would fail.
HWND make_window() {
  static const ATOM atom = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = &DefWindowProc;
    wc.lpszClassName = "Orv_DeviceTestWindow";
    return RegisterClass(&wc);
  }();
  (void)atom;
  return CreateWindow("Orv_DeviceTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// The messages waiting for `window`, taken off the queue.
std::vector<Posted> take(HWND window) {
  // The two zeros passed to PeekMessage set no message range, so everything waiting for the window
  // is removed, not just the device messages.
  std::vector<Posted> out;
  MSG msg;
  while (PeekMessage(&msg, window, 0, 0, PM_REMOVE)) out.push_back({msg.message, msg.wParam, msg.lParam, orv::clock::now_us()});
  return out;
}

// Runs the tests on a manual clock within the kernel fixture, so that device times are exact.
class DevicesInTheSuite : public orv::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    orv::clock::use_manual();
  }
  // Undoes SetUp in reverse order: the real clock is back before the kernel fixture is torn down.
  void TearDown() override {
    orv::clock::use_real();
    KernelTest::TearDown();
  }
};

TEST_F(DevicesInTheSuite, WaveOutputPostsDoneToTheWindowAsEachBufferEnds) {
  orv::testing::ScopedEnv device("ORVANE_WAVE_OUT", std::string("null"));
  HWND window = make_window();
  ASSERT_NE(window, nullptr);
  auto format = pcm(8000, 1, 8);
  HWAVEOUT out = nullptr;
  // With CALLBACK_WINDOW the callback argument carries the window handle.
  ASSERT_EQ(waveOutOpen(&out, WAVE_MAPPER, &format.wf, reinterpret_cast<DWORD_PTR>(window), 0, CALLBACK_WINDOW),
            MMSYSERR_NOERROR);
  auto a = pattern_bytes(800, 1), b = pattern_bytes(1600, 2);  // 100 ms and 200 ms
  WAVEHDR ha{}, hb{};
  ha.lpData = reinterpret_cast<LPSTR>(a.data());
  ha.dwBufferLength = static_cast<DWORD>(a.size());
  hb.lpData = reinterpret_cast<LPSTR>(b.data());
  hb.dwBufferLength = static_cast<DWORD>(b.size());
  for (WAVEHDR* h : {&ha, &hb}) {
    waveOutPrepareHeader(out, h, sizeof *h);
    waveOutWrite(out, h, sizeof *h);
  }
  // Both buffers are queued, but the clock has not moved, so only the opening has been posted.
  auto opened = take(window);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].message, MM_WOM_OPEN);
  orv::clock::advance_us(100000);
  auto first = take(window);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].message, MM_WOM_DONE);
  // wParam carries the device handle and lParam the header's address.
  EXPECT_EQ(first[0].wparam, reinterpret_cast<WPARAM>(out));
  EXPECT_EQ(first[0].lparam, reinterpret_cast<LPARAM>(&ha));
  EXPECT_TRUE(ha.dwFlags & WHDR_DONE);  // set before the message is posted
  // The second buffer starts where the first ended and lasts 200 ms, so it is done at 300 ms.
  orv::clock::advance_us(200000);
  auto second = take(window);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].lparam, reinterpret_cast<LPARAM>(&hb));
  waveOutUnprepareHeader(out, &ha, sizeof ha);
  waveOutUnprepareHeader(out, &hb, sizeof hb);
  ASSERT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
  // The done messages were taken off before, which leaves the close message alone in the queue.
  auto closed = take(window);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].message, MM_WOM_CLOSE);
  DestroyWindow(window);
}

TEST_F(DevicesInTheSuite, WaveInputAndMidiInputPostTheirDataToTheWindow) {
  orv::testing::ScopedEnv wave("ORVANE_WAVE_IN", std::string("null"));
  // A control change due 20 ms after the start, the same moment at which the 160-byte wave buffer
  // is full.
  const std::string script = temp_.write("in.txt", "20 b00740\n");
  orv::testing::ScopedEnv midi("ORVANE_MIDI_IN", "script:" + script);
  HWND window = make_window();
  auto format = pcm(8000, 1, 8);
  HWAVEIN in = nullptr;
  ASSERT_EQ(waveInOpen(&in, WAVE_MAPPER, &format.wf, reinterpret_cast<DWORD_PTR>(window), 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
  std::vector<std::uint8_t> mem(160);
  WAVEHDR h{};
  h.lpData = reinterpret_cast<LPSTR>(mem.data());
  h.dwBufferLength = 160;  // 20 ms
  waveInPrepareHeader(in, &h, sizeof h);
  waveInAddBuffer(in, &h, sizeof h);
  HMIDIIN midi_in = nullptr;
  ASSERT_EQ(midiInOpen(&midi_in, MIDI_MAPPER, reinterpret_cast<DWORD_PTR>(window), 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
  // Drops what the two opens posted, so that the count below covers data messages only.
  take(window);
  waveInStart(in);
  midiInStart(midi_in);
  orv::clock::advance_us(20000);
  auto posted = take(window);
  ASSERT_EQ(posted.size(), 2u);
  // Both fall due at 20 ms: the script's message was scheduled at its start, the wave input's
  // 20 ms tick only at 10 ms.
  EXPECT_EQ(posted[0].message, MM_MIM_DATA);
  EXPECT_EQ(posted[0].wparam, reinterpret_cast<WPARAM>(midi_in));
  // The three MIDI bytes are packed with the status lowest: b0, then 07, then 40.
  EXPECT_EQ(posted[0].lparam, 0x4007B0);
  EXPECT_EQ(posted[1].message, MM_WIM_DATA);
  EXPECT_EQ(posted[1].lparam, reinterpret_cast<LPARAM>(&h));
  EXPECT_EQ(h.dwBytesRecorded, 160u);
  waveInReset(in);
  waveInClose(in);
  midiInReset(midi_in);
  midiInClose(midi_in);
  DestroyWindow(window);
}

TEST_F(DevicesInTheSuite, TheProfileNamesTheDeviceAndTheEnvironmentOverridesItSayingSoOnce) {
  // The profile names the file by a DOS path in capitals, while the folder made below is in lower
  // case.
  ASSERT_TRUE(WritePrivateProfileString("devices", "WaveOut", "capture:C:\\SOUNDS\\OUT.WAV", orv::dos::platform_profile_path().c_str()));
  // The folder must exist before the open, which creates the capture file in it.
  temp_.make_dir("c/sounds");
  auto format = pcm(8000, 1, 8);
  HWAVEOUT out = nullptr;
  ASSERT_EQ(waveOutOpen(&out, WAVE_MAPPER, &format.wf, 0, 0, 0), MMSYSERR_NOERROR);
  auto data = pattern_bytes(80, 7);
  WAVEHDR h{};
  h.lpData = reinterpret_cast<LPSTR>(data.data());
  h.dwBufferLength = 80;
  waveOutPrepareHeader(out, &h, sizeof h);
  waveOutWrite(out, &h, sizeof h);
  // 80 bytes at 8000 per second last 10 ms, so the buffer is finished and can be unprepared.
  orv::clock::advance_us(10000);
  waveOutUnprepareHeader(out, &h, sizeof h);
  waveOutClose(out);
  // The DOS path found the folder whatever its case.
  EXPECT_EQ(orv::testing::read_file_bytes(c("sounds/OUT.WAV")), orv::testing::wav_image(8000, 1, 8, data));

  // The profile entry is still there, so both sources now name a device and the environment must
  // win.
  orv::testing::ScopedEnv override_it("ORVANE_WAVE_OUT", std::string("null"));
  ::testing::internal::CaptureStderr();
  waveOutGetNumDevs();
  // The second call must stay silent: the captured text below is compared whole, so a repeated
  // notice would fail.
  waveOutGetNumDevs();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "orvane: ORVANE_WAVE_OUT=null overrides WaveOut=capture:C:\\SOUNDS\\OUT.WAV of the platform profile\n");
  WAVEOUTCAPS caps{};
  // The override really takes effect: the device described is the null one, not the capture.
  waveOutGetDevCaps(0, &caps, sizeof caps);
  EXPECT_STREQ(caps.szPname, "Null wave output");
}

}  // namespace
