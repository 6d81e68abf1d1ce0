/*
 * Checks wave output through the waveOut calls, with a device that captures to a WAV file and one
 * that only keeps time. A test opens the device, prepares and writes headers, then advances a
 * manual clock; each finished buffer comes back as a WOM_DONE callback that the recorder stores
 * with its time. Captured files are compared byte for byte with an expected image after the device
 * is closed. Other tests make the file impossible to write, by a size limit or a full disk, and
 * check how the failure is reported. One test runs on the real clock instead, where the callbacks
 * come from another thread.
 */
#include <platform/device_listing.h>
#include <platform/mmsystem_devices.h>
#include <unistd.h>

#include <signal.h>
#include <sys/resource.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "device_test_support.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"
#include "support/wav_writer.h"

namespace {

using orv::testing::pattern_bytes;
using orv::testing::pcm;
using orv::testing::read_file_bytes;
using orv::testing::Recorder;

// Fixture that keeps the recorder, the folder for captured files and the environment setting alive
// for the whole test, because the open device goes on using them after the helper returns.
class WaveOut : public orv::testing::ManualClockTest {
 protected:
  // A device on `setting` at 22050 Hz, 16-bit mono (44100 bytes per second) with a recorder.
  HWAVEOUT open(const std::string& setting) {
    // Held in a member rather than a local, so the setting is still in force when open() returns.
    env_ = std::make_unique<orv::testing::ScopedEnv>("ORVANE_WAVE_OUT", setting);
    auto format = pcm(22050, 1, 16);
    HWAVEOUT out = nullptr;
    // A failed open is recorded but does not end the test here, so callers that depend on the
    // handle check it for null themselves.
    EXPECT_EQ(waveOutOpen(&out, WAVE_MAPPER, &format.wf, recorder_.callback<HWAVEOUT>(), recorder_.instance(),
                          CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    return out;
  }

  // The header points into the caller's vector, which must outlive the playback and must not be
  // resized meanwhile. The header is returned by value, so the device has to be given the address
  // of the caller's copy.
  WAVEHDR header(std::vector<std::uint8_t>& bytes) {
    WAVEHDR h{};
    h.lpData = reinterpret_cast<LPSTR>(bytes.data());
    h.dwBufferLength = static_cast<DWORD>(bytes.size());
    return h;
  }

  // For WOM_DONE the first callback parameter is the address of the finished header, so this list
  // gives both the number and the order of the returned buffers.
  std::vector<DWORD_PTR> done_headers() {
    std::vector<DWORD_PTR> out;
    for (const auto& c : recorder_.of(WOM_DONE)) out.push_back(c.p1);
    return out;
  }

  // Reads the position in the unit asked for. The byte, sample and millisecond counts share one
  // place in the MMTIME union, so u.cb serves for all of them. The check of wType matters, since a
  // device may answer in another unit than the one requested.
  static DWORD position(HWAVEOUT out, UINT type) {
    MMTIME t{};
    t.wType = type;
    EXPECT_EQ(waveOutGetPosition(out, &t, sizeof t), MMSYSERR_NOERROR);
    EXPECT_EQ(t.wType, type);
    return t.u.cb;
  }

  Recorder recorder_;
  orv::testing::TempDir dir_;
  std::unique_ptr<orv::testing::ScopedEnv> env_;
};

TEST_F(WaveOut, CaptureHoldsExactlyTheQueuedBytesAndBuffersFinishInOrderAtTheirTimes) {
  const std::string path = dir_.at("out.wav");
  HWAVEOUT out = open("capture:" + path);
  ASSERT_NE(out, nullptr);
  // 44100 bytes per second: 100 ms, 40 ms and 20 ms (an odd number of frames).
  std::vector<std::vector<std::uint8_t>> data{pattern_bytes(4410, 1), pattern_bytes(1764, 2), pattern_bytes(882, 3)};
  // All headers are put in the vector before the first is queued. Growing it later would move them
  // while the device holds their addresses.
  std::vector<WAVEHDR> headers;
  for (auto& d : data) headers.push_back(header(d));
  for (auto& h : headers) {
    ASSERT_EQ(waveOutPrepareHeader(out, &h, sizeof h), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(out, &h, sizeof h), MMSYSERR_NOERROR);
    EXPECT_EQ(h.dwFlags & (WHDR_INQUEUE | WHDR_DONE), WHDR_INQUEUE);
  }
  // Just short of the first buffer's end, to show that it is not reported early.
  advance_ms(99.9);
  EXPECT_TRUE(done_headers().empty());
  EXPECT_EQ(position(out, TIME_SAMPLES), 2202u);  // 99.9 ms of 22050 Hz, whole frames
  advance_ms(0.1);
  EXPECT_EQ(headers[0].dwFlags & (WHDR_INQUEUE | WHDR_DONE), WHDR_DONE);
  EXPECT_EQ(headers[1].dwFlags & WHDR_DONE, 0u);
  // Takes the clock to 200 ms, 40 ms past the end of the last buffer.
  advance_ms(100);

  const auto done = recorder_.of(WOM_DONE);
  ASSERT_EQ(done.size(), 3u);
  EXPECT_EQ(done[0].p1, reinterpret_cast<DWORD_PTR>(&headers[0]));
  EXPECT_EQ(done[1].p1, reinterpret_cast<DWORD_PTR>(&headers[1]));
  EXPECT_EQ(done[2].p1, reinterpret_cast<DWORD_PTR>(&headers[2]));
  EXPECT_EQ(done[0].at_us, 100000);
  EXPECT_EQ(done[1].at_us, 140000);
  EXPECT_EQ(done[2].at_us, 160000);
  // 4410 + 1764 + 882 bytes. The position stays at the end of the data although the clock has run
  // on.
  EXPECT_EQ(position(out, TIME_BYTES), 7056u);
  EXPECT_EQ(position(out, TIME_MS), 160u);

  for (auto& h : headers) EXPECT_EQ(waveOutUnprepareHeader(out, &h, sizeof h), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);

  // Read only after the close, when the capture is complete.
  const auto file = read_file_bytes(path);
  std::vector<std::uint8_t> played;
  for (auto& d : data) played.insert(played.end(), d.begin(), d.end());
  EXPECT_EQ(file, orv::testing::wav_image(22050, 1, 16, played));
}

TEST_F(WaveOut, PauseHoldsThePositionAndDelaysTheEnd) {
  HWAVEOUT out = open("null");
  auto bytes = pattern_bytes(4410, 0);  // 100 ms
  WAVEHDR h = header(bytes);
  waveOutPrepareHeader(out, &h, sizeof h);
  // Paused before the first write: nothing starts.
  ASSERT_EQ(waveOutPause(out), MMSYSERR_NOERROR);
  // A paused device still accepts the buffer; it only holds back the playing.
  ASSERT_EQ(waveOutWrite(out, &h, sizeof h), MMSYSERR_NOERROR);
  advance_ms(30);
  EXPECT_EQ(position(out, TIME_BYTES), 0u);
  ASSERT_EQ(waveOutRestart(out), MMSYSERR_NOERROR);
  advance_ms(40);
  EXPECT_EQ(position(out, TIME_MS), 40u);
  ASSERT_EQ(waveOutPause(out), MMSYSERR_NOERROR);
  advance_ms(500);
  EXPECT_EQ(position(out, TIME_MS), 40u);
  EXPECT_TRUE(done_headers().empty());
  ASSERT_EQ(waveOutRestart(out), MMSYSERR_NOERROR);
  // 40 ms were played before the pause, so 59.9 ms more stop 0.1 ms short of the end.
  advance_ms(59.9);
  EXPECT_TRUE(done_headers().empty());
  advance_ms(0.1);
  ASSERT_EQ(recorder_.of(WOM_DONE).size(), 1u);
  EXPECT_EQ(recorder_.of(WOM_DONE)[0].at_us, 630000);  // 30 paused + 100 played + 500 paused
  waveOutUnprepareHeader(out, &h, sizeof h);
  EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(WaveOut, ResetReturnsEveryBufferInOrderAndKeepsOnlyWhatPlayed) {
  const std::string path = dir_.at("reset.wav");
  HWAVEOUT out = open("capture:" + path);
  auto a = pattern_bytes(4410, 5);
  auto b = pattern_bytes(4410, 6);
  WAVEHDR ha = header(a), hb = header(b);
  for (WAVEHDR* h : {&ha, &hb}) {
    waveOutPrepareHeader(out, h, sizeof *h);
    waveOutWrite(out, h, sizeof *h);
  }
  // A quarter of the way into the first buffer, with the second still waiting.
  advance_ms(25);
  // Neither closing nor unpreparing is allowed while buffers are queued; the reset below is what
  // frees them.
  EXPECT_EQ(waveOutClose(out), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutUnprepareHeader(out, &ha, sizeof ha), WAVERR_STILLPLAYING);
  ASSERT_EQ(waveOutReset(out), MMSYSERR_NOERROR);
  // The half-played buffer and the untouched one both come back, in the order they were written.
  EXPECT_EQ(done_headers(), (std::vector<DWORD_PTR>{reinterpret_cast<DWORD_PTR>(&ha), reinterpret_cast<DWORD_PTR>(&hb)}));
  EXPECT_EQ(ha.dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
  EXPECT_EQ(hb.dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
  EXPECT_EQ(position(out, TIME_BYTES), 0u);
  advance_ms(1000);  // the old end times must not report anything now
  EXPECT_EQ(done_headers().size(), 2u);

  // The device plays on after a reset, timed from the new write.
  waveOutWrite(out, &hb, sizeof hb);
  // hb was queued again without a new prepare, since a reset leaves headers prepared.
  advance_ms(100);
  EXPECT_EQ(done_headers().size(), 3u);
  // 25 ms before the reset, 1000 ms idle and 100 ms for the new buffer.
  EXPECT_EQ(recorder_.of(WOM_DONE).back().at_us, 1125000);
  waveOutUnprepareHeader(out, &ha, sizeof ha);
  waveOutUnprepareHeader(out, &hb, sizeof hb);
  EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);

  // 25 ms are 1102.5 bytes, cut down to a whole frame. The rest of the first buffer is missing
  // from the file, and the second buffer follows directly.
  std::vector<std::uint8_t> played(a.begin(), a.begin() + 1102);  // 25 ms: 551 whole frames
  played.insert(played.end(), b.begin(), b.end());
  EXPECT_EQ(read_file_bytes(path), orv::testing::wav_image(22050, 1, 16, played));
}

TEST_F(WaveOut, StoppingAndStartingOftenLeavesNoPileOfClockEvents) {
  HWAVEOUT out = open("null");
  auto bytes = pattern_bytes(4410, 0);
  WAVEHDR h = header(bytes);
  waveOutPrepareHeader(out, &h, sizeof h);
  // Each round schedules an end time and then abandons it, without moving the clock.
  for (int i = 0; i < 500; ++i) {
    waveOutWrite(out, &h, sizeof h);
    waveOutPause(out);
    waveOutRestart(out);
    waveOutReset(out);
  }
  int events = 0;
  while (orv::clock::run_next_event()) ++events;
  // Abandoned end times must not pile up: one per round would make 500 events here.
  EXPECT_LE(events, 2);
  // One return per round, all from the resets. Running the leftover events must not add another.
  EXPECT_EQ(done_headers().size(), 500u);
  waveOutUnprepareHeader(out, &h, sizeof h);
  waveOutClose(out);
}

TEST_F(WaveOut, OpenAndQueueErrorsComeBackAsTheirCodes) {
  orv::testing::ScopedEnv env("ORVANE_WAVE_OUT", "null");
  struct Row {
    const char* what;
    PCMWAVEFORMAT format;
    MMRESULT result;
  };
  auto bad_align = pcm(22050, 2, 16);
  // Two channels of 16 bits need 4 bytes per frame, so 2 contradicts the other fields.
  bad_align.wf.nBlockAlign = 2;
  auto bad_rate_bytes = pcm(22050, 1, 8);
  // One more than the 22050 that the rate and frame size give.
  bad_rate_bytes.wf.nAvgBytesPerSec = 22051;
  auto not_pcm = pcm(22050, 1, 16);
  not_pcm.wf.wFormatTag = 2;
  const Row rows[] = {
      {"8 bit mono 8000", pcm(8000, 1, 8), MMSYSERR_NOERROR},
      {"16 bit stereo 48000", pcm(48000, 2, 16), MMSYSERR_NOERROR},
      {"7999 Hz", pcm(7999, 1, 8), WAVERR_BADFORMAT},
      {"48001 Hz", pcm(48001, 1, 8), WAVERR_BADFORMAT},
      {"3 channels", pcm(22050, 3, 8), WAVERR_BADFORMAT},
      {"24 bits", pcm(22050, 1, 24), WAVERR_BADFORMAT},
      {"block align", bad_align, WAVERR_BADFORMAT},
      {"bytes per second", bad_rate_bytes, WAVERR_BADFORMAT},
      {"not PCM", not_pcm, WAVERR_BADFORMAT},
  };
  // Every format goes through a query and a real open, which must agree on the result.
  for (const Row& row : rows) {
    EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &row.format.wf, 0, 0, WAVE_FORMAT_QUERY), row.result) << row.what;
    HWAVEOUT out = nullptr;
    EXPECT_EQ(waveOutOpen(&out, 0, &row.format.wf, 0, 0, 0), row.result) << row.what;
    // The device has to be given back here, or the next good format would find it taken.
    if (out) {
      EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
    }
  }

  auto format = pcm(11025, 1, 8);
  EXPECT_EQ(waveOutOpen(nullptr, 1, &format.wf, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_BADDEVICEID);
  HWAVEOUT first = nullptr, second = nullptr;
  ASSERT_EQ(waveOutOpen(&first, WAVE_MAPPER, &format.wf, 0, 0, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutOpen(&second, 0, &format.wf, 0, 0, 0), MMSYSERR_ALLOCATED);
  // The device is still open as first, yet these two calls report the bad flag and the null
  // callback, so the arguments are checked before the device's availability.
  EXPECT_EQ(waveOutOpen(&second, 0, &format.wf, 0, 0, CALLBACK_TASK), MMSYSERR_INVALFLAG);
  EXPECT_EQ(waveOutOpen(&second, 0, &format.wf, 0, 0, CALLBACK_FUNCTION), MMSYSERR_INVALPARAM);

  std::vector<std::uint8_t> bytes(100);
  WAVEHDR h{};
  h.lpData = reinterpret_cast<LPSTR>(bytes.data());
  h.dwBufferLength = 100;
  EXPECT_EQ(waveOutWrite(first, &h, sizeof h), WAVERR_UNPREPARED);
  // A header size one byte too small is refused, and the header stays unprepared.
  EXPECT_EQ(waveOutPrepareHeader(first, &h, sizeof h - 1), MMSYSERR_INVALPARAM);
  ASSERT_EQ(waveOutPrepareHeader(first, &h, sizeof h), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutWrite(first, &h, sizeof h), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutWrite(first, &h, sizeof h), WAVERR_STILLPLAYING);
  // 100 bytes at 11025 per second last about 9.1 ms, so the buffer has finished and the close is
  // allowed.
  advance_ms(10);
  EXPECT_EQ(waveOutClose(first), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(first), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutWrite(first, &h, sizeof h), MMSYSERR_INVALHANDLE);
  // Closing gives the device back.
  ASSERT_EQ(waveOutOpen(&second, 0, &format.wf, 0, 0, 0), MMSYSERR_NOERROR);
  waveOutClose(second);

  // Replaces the outer setting with a name that stands for no device, so none is counted and the
  // mapper finds no driver.
  orv::testing::ScopedEnv unknown("ORVANE_WAVE_OUT", "speaker");
  EXPECT_EQ(waveOutGetNumDevs(), 0u);
  EXPECT_EQ(waveOutOpen(&second, WAVE_MAPPER, &format.wf, 0, 0, 0), MMSYSERR_NODRIVER);
}

TEST_F(WaveOut, ACaptureThatCannotBeWrittenGivesEveryBufferBackAndFailsLaterCalls) {
  // The file may grow to its header and one 100 ms buffer; the second buffer's write fails.
  const std::string path = dir_.at("full.wav");
  HWAVEOUT out = open("capture:" + path);
  ASSERT_NE(out, nullptr);
  (void)orv::mm::take_device_failure();
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // By default SIGXFSZ ends the process when a file passes its limit. Ignored, it lets the write
  // fail with an error the device can report.
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // 44 bytes of WAV header plus the first buffer, so the limit is reached exactly when that buffer
  // has been written.
  small.rlim_cur = 44 + 4410;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

  std::vector<std::vector<std::uint8_t>> data{pattern_bytes(4410, 1), pattern_bytes(4410, 2), pattern_bytes(4410, 3)};
  std::vector<WAVEHDR> headers;
  for (auto& d : data) headers.push_back(header(d));
  for (auto& h : headers) {
    waveOutPrepareHeader(out, &h, sizeof h);
    ASSERT_EQ(waveOutWrite(out, &h, sizeof h), MMSYSERR_NOERROR);
  }
  // The first buffer is written by 100 ms, and the failure comes with the second at 200 ms.
  advance_ms(200);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, old_handler);

  // Nothing is left waiting: all three came back, in order, the last two at the failure.
  const auto done = recorder_.of(WOM_DONE);
  ASSERT_EQ(done.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(done[i].p1, reinterpret_cast<DWORD_PTR>(&headers[i])) << i;
  EXPECT_EQ(done[2].at_us, 200000);
  // The size limit is already lifted, so this error shows that the device remembers its failure.
  EXPECT_EQ(waveOutWrite(out, &headers[0], sizeof headers[0]), MMSYSERR_ERROR);
  EXPECT_EQ(orv::mm::take_device_failure(),
            "wave output \"Wave capture\" failed: cannot write " + path + ": File too large");
  for (auto& h : headers) waveOutUnprepareHeader(out, &h, sizeof h);
  EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
  // The file is still a valid WAV holding just the first buffer.
  EXPECT_EQ(read_file_bytes(path), orv::testing::wav_image(22050, 1, 16, data[0]));
}

TEST_F(WaveOut, ACaptureThatCannotKeepWhatPlayedBeforeAResetFailsTheDeviceOnce) {
  const std::string path = dir_.at("full.wav");
  HWAVEOUT out = open("capture:" + path);
  ASSERT_NE(out, nullptr);
  (void)orv::mm::take_device_failure();
  auto bytes = pattern_bytes(4410, 1);
  WAVEHDR h = header(bytes);
  waveOutPrepareHeader(out, &h, sizeof h);
  ASSERT_EQ(waveOutWrite(out, &h, sizeof h), MMSYSERR_NOERROR);
  advance_ms(25);
  // Room for the header and a little: the 25 ms the reset keeps do not fit.
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // 25 ms of sound are 1102 bytes, far more than the 100 left after the header.
  small.rlim_cur = 44 + 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  waveOutReset(out);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, old_handler);
  advance_ms(1);

  EXPECT_EQ(waveOutWrite(out, &h, sizeof h), MMSYSERR_ERROR);
  EXPECT_EQ(orv::mm::take_device_failure(),
            "wave output \"Wave capture\" failed: cannot write " + path + ": File too large");
  // The reset and the failure together must return the buffer once, not twice.
  EXPECT_EQ(done_headers(), std::vector<DWORD_PTR>{reinterpret_cast<DWORD_PTR>(&h)});
  waveOutUnprepareHeader(out, &h, sizeof h);
  EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(WaveOut, ACaptureOnAFullDiskFailsTheOpen) {
  const std::string path = dir_.at("full.wav");
  // Opening /dev/full succeeds but each write to it fails for lack of space, so the link makes the
  // capture file fail as on a full disk.
  ASSERT_EQ(::symlink("/dev/full", path.c_str()), 0);
  // Set directly because the open() helper expects success.
  env_ = std::make_unique<orv::testing::ScopedEnv>("ORVANE_WAVE_OUT", "capture:" + path);
  auto format = pcm(22050, 1, 16);
  HWAVEOUT out = nullptr;
  (void)orv::mm::take_device_failure();
  EXPECT_EQ(waveOutOpen(&out, WAVE_MAPPER, &format.wf, 0, 0, CALLBACK_NULL), MMSYSERR_ERROR);
  EXPECT_EQ(orv::mm::take_device_failure(), "cannot write " + path + ": No space left on device");
  // Taking the failure also clears it, so a second call finds nothing.
  EXPECT_EQ(orv::mm::take_device_failure(), "");
}

TEST_F(WaveOut, DevCapsNameTheConfiguredDevice) {
  orv::testing::ScopedEnv env("ORVANE_WAVE_OUT", "capture:" + dir_.at("caps.wav"));
  ASSERT_EQ(waveOutGetNumDevs(), 1u);
  WAVEOUTCAPS caps{};
  ASSERT_EQ(waveOutGetDevCaps(0, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "Wave capture");
  // The twelve low bits are the standard formats: 11.025, 22.05 and 44.1 kHz, each in mono and
  // stereo with 8 and 16 bits.
  EXPECT_EQ(caps.dwFormats, 0xFFFu);
  EXPECT_EQ(waveOutGetDevCaps(1, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
}

// On the real clock the null device finishes buffers from the timer thread, in order.
TEST(WaveOutRealClock, NullDeviceFinishesBuffersFromTheTimerThread) {
  orv::testing::ScopedEnv env("ORVANE_WAVE_OUT", "null");
  orv::testing::ReturnedHeaders done(WOM_DONE);
  auto format = pcm(8000, 1, 8);
  HWAVEOUT out = nullptr;
  ASSERT_EQ(waveOutOpen(&out, WAVE_MAPPER, &format.wf, done.callback<HWAVEOUT>(), done.instance(), CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  // All five headers can share these bytes because the device only reads them.
  std::vector<std::uint8_t> bytes(40);  // 5 ms each
  std::vector<WAVEHDR> headers(5);
  for (auto& h : headers) {
    h.lpData = reinterpret_cast<LPSTR>(bytes.data());
    h.dwBufferLength = 40;
    waveOutPrepareHeader(out, &h, sizeof h);
    waveOutWrite(out, &h, sizeof h);
  }
  // The buffers last 25 ms together. The long limit only keeps a broken device from hanging the
  // test, and the assertion guards the indexing below.
  ASSERT_TRUE(done.wait_for(5, std::chrono::seconds(10)));
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(done.order()[i], &headers[i]);
  for (auto& h : headers) EXPECT_TRUE(h.dwFlags & WHDR_DONE);
  EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
}

}  // namespace
