/*
 * Sends messages to MIDI output devices and checks what reaches them, mostly through the log
 * device, which writes a line of text for each message. The fixture points ORVANE_MIDI_OUT at a
 * file in a temporary folder and opens the mapper; a test sends its messages, closes the device
 * and compares the lines. The manual clock makes the time stamps exact. Where no log is needed,
 * the tests set the null device instead.
 */
#include <platform/device_listing.h>
#include <platform/mmsystem_devices.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "device_test_support.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"

namespace {

// A file that cannot be opened gives an empty list, so the comparison in the test fails and shows
// it.
std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class MidiOut : public orv::testing::ManualClockTest {
 protected:
  HMIDIOUT open_log() {
    // Set before the open, which picks the device by it, and kept in a member so that it stays in
    // force for the rest of the test.
    env_ = std::make_unique<orv::testing::ScopedEnv>("ORVANE_MIDI_OUT", "log:" + path_);
    HMIDIOUT out = nullptr;
    EXPECT_EQ(midiOutOpen(&out, MIDI_MAPPER, 0, 0, 0), MMSYSERR_NOERROR);
    return out;
  }

  orv::testing::TempDir dir_;
  // Must stay below dir_: members are initialised in the order of their declaration, and this one
  // calls dir_.
  std::string path_ = dir_.at("midi.log");
  std::unique_ptr<orv::testing::ScopedEnv> env_;
};

TEST_F(MidiOut, LogStampsEachMessageWithTheClockTimeSinceOpen) {
  advance_ms(500);  // the log counts from the open, not from the clock's start
  HMIDIOUT out = open_log();
  ASSERT_EQ(midiOutShortMsg(out, 0x643C90), MMSYSERR_NOERROR);
  advance_ms(1230);
  ASSERT_EQ(midiOutShortMsg(out, 0x003C80), MMSYSERR_NOERROR);
  advance_ms(0.5);
  ASSERT_EQ(midiOutShortMsg(out, 0x05C1), MMSYSERR_NOERROR);  // program change: two bytes
  ASSERT_EQ(midiOutShortMsg(out, 0xFE), MMSYSERR_NOERROR);    // active sensing: one byte

  char sysex[] = {'\xf0', '\x43', '\x10', '\x4c', '\x00', '\xf7'};
  MIDIHDR h{};
  h.lpData = sysex;
  h.dwBufferLength = sizeof sysex;
  // Refused for want of a prepare. No line may appear for it, as the list at the end shows.
  EXPECT_EQ(midiOutLongMsg(out, &h, sizeof h), MIDIERR_UNPREPARED);
  ASSERT_EQ(midiOutPrepareHeader(out, &h, sizeof h), MMSYSERR_NOERROR);
  ASSERT_EQ(midiOutLongMsg(out, &h, sizeof h), MMSYSERR_NOERROR);
  // The header is done as soon as the call returns, with no queued flag left, so the test can use
  // it again for the longer message without preparing it anew.
  EXPECT_EQ(h.dwFlags, MHDR_PREPARED | MHDR_DONE);
  // A long message stays one run on one line.
  std::vector<char> long_sysex(100, '\x11');
  long_sysex.front() = '\xf0';
  long_sysex.back() = '\xf7';
  h.lpData = long_sysex.data();
  h.dwBufferLength = 100;
  ASSERT_EQ(midiOutLongMsg(out, &h, sizeof h), MMSYSERR_NOERROR);
  ASSERT_EQ(midiOutUnprepareHeader(out, &h, sizeof h), MMSYSERR_NOERROR);
  // Data bytes alone and the sysex status cannot go as a short message.
  EXPECT_EQ(midiOutShortMsg(out, 0x3C), MMSYSERR_INVALPARAM);
  EXPECT_EQ(midiOutShortMsg(out, 0xF0), MMSYSERR_INVALPARAM);
  ASSERT_EQ(midiOutClose(out), MMSYSERR_NOERROR);

  // Times add up from the open: 1230 + 0.5 = 1230.500. The 100-byte message is f0, 98 bytes of 11
  // and f7, hence 196 ones between them. The two refused short messages leave no line.
  EXPECT_EQ(lines_of(path_), (std::vector<std::string>{"0.000 903c64", "1230.000 803c00", "1230.500 c105", "1230.500 fe",
                                                       "1230.500 f043104c00f7",
                                                       "1230.500 f0" + std::string(196, '1') + "f7"}));
}

TEST_F(MidiOut, ALogThatCannotBeWrittenFailsEveryMessageFromTheFirst) {
  // On Linux /dev/full can be opened for writing, but writes to it fail for lack of space. So the
  // open succeeds and the trouble begins with the first message.
  ASSERT_EQ(::symlink("/dev/full", path_.c_str()), 0);
  HMIDIOUT out = open_log();
  ASSERT_NE(out, nullptr);
  (void)orv::mm::take_device_failure();
  EXPECT_EQ(midiOutShortMsg(out, 0x643C90), MMSYSERR_ERROR);
  EXPECT_EQ(midiOutShortMsg(out, 0x003C80), MMSYSERR_ERROR);
  // Kept once, naming the port as the device list does.
  EXPECT_EQ(orv::mm::take_device_failure(),
            "MIDI output \"MIDI log\" failed: cannot write " + path_ + ": No space left on device");
  // Taking the failure empties it, and a later message that fails for the same reason must not
  // record it again. The caller still gets the error code each time.
  EXPECT_EQ(midiOutShortMsg(out, 0x643C90), MMSYSERR_ERROR);
  EXPECT_EQ(orv::mm::take_device_failure(), "");
  EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(MidiOut, ResetEndsTheSoundingNotesThenResetsEveryChannel) {
  // Reset depends on knowing which notes still sound. Here 60 on channel 0 and 64 on channel 9 do;
  // 62 was ended by a note on with velocity 0.
  HMIDIOUT out = open_log();
  midiOutShortMsg(out, 0x7F3C90);  // on 60, channel 0
  midiOutShortMsg(out, 0x7F4099);  // on 64, channel 9
  midiOutShortMsg(out, 0x7F3E90);  // on 62
  midiOutShortMsg(out, 0x003E90);  // velocity 0: 62 is off again
  midiOutShortMsg(out, 0x403E80);  // and a note off for it changes nothing
  ASSERT_EQ(midiOutReset(out), MMSYSERR_NOERROR);
  midiOutClose(out);

  // The seven lines are the five messages as sent and the two note offs from the reset, with
  // velocity 0. A second note off for 62 would show as an extra line.
  std::vector<std::string> expected{"0.000 903c7f", "0.000 99407f", "0.000 903e7f", "0.000 903e00",
                                    "0.000 803e40", "0.000 803c00", "0.000 894000"};
  const char* hex = "0123456789abcdef";
  // Three controllers per channel, in this order: 0x40 sustain off, 0x7B all notes off, 0x79 reset
  // all controllers. That makes 48 lines after the notes.
  for (int ch = 0; ch < 16; ++ch) {
    const std::string status = std::string("b") + hex[ch];
    expected.push_back("0.000 " + status + "4000");
    expected.push_back("0.000 " + status + "7b00");
    expected.push_back("0.000 " + status + "7900");
  }
  EXPECT_EQ(lines_of(path_), expected);
}

TEST_F(MidiOut, MessagesFromSeveralThreadsAllArriveEachThreadInItsOrder) {
  HMIDIOUT out = open_log();
  // 200 messages are more than the 128 keys, so the velocity tells the rounds apart: message 130
  // has key 2 and velocity 2. It starts at 1 because velocity 0 would mean note off.
  constexpr int kThreads = 4, kEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([out, t] {
      for (int i = 0; i < kEach; ++i) {
        // Channel = thread, key and velocity count up: a line out of order shows.
        midiOutShortMsg(out, static_cast<DWORD>((0x90 | t) | ((i % 128) << 8) | ((i / 128 + 1) << 16)));
      }
    });
  }
  // The threads share the handle, so they must have ended before it is closed.
  for (auto& th : threads) th.join();
  midiOutClose(out);
  const auto lines = lines_of(path_);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kEach));
  std::vector<int> next(kThreads, 0);
  for (const auto& line : lines) {
    // The length holds because the clock never moves in this test, so the stamp stays at 0.000.
    ASSERT_EQ(line.size(), 12u) << line;  // "0.000 9ckkvv": whole lines, never interleaved
    const int t = std::stoi(line.substr(7, 1), nullptr, 16);
    // Undoes the packing: key 02 and velocity 02 give 2 + (2 - 1) * 128 = 130.
    const int i = std::stoi(line.substr(8, 2), nullptr, 16) + (std::stoi(line.substr(10, 2), nullptr, 16) - 1) * 128;
    // Lines of different threads may mix freely; within a thread the numbers must go up by one, so
    // a lost or doubled message fails too.
    ASSERT_EQ(i, next[t]++) << line;
  }
}

TEST_F(MidiOut, OpenErrorsComeBackAsTheirCodes) {
  HMIDIOUT first = open_log();
  HMIDIOUT second = nullptr;
  // Id 0 is the port the mapper has already opened, and it takes one open at a time. Id 1 does not
  // exist, which is a different error.
  EXPECT_EQ(midiOutOpen(&second, 0, 0, 0, 0), MMSYSERR_ALLOCATED);
  EXPECT_EQ(midiOutOpen(&second, 1, 0, 0, 0), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(midiOutOpen(nullptr, 0, 0, 0, 0), MMSYSERR_INVALPARAM);
  midiOutClose(first);
  EXPECT_EQ(midiOutShortMsg(first, 0x643C90), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(midiOutClose(first), MMSYSERR_INVALHANDLE);

  struct Row {
    std::string setting;
    MMRESULT result;
  };
  // A log without a path and an unknown kind both count as no driver, while a path that cannot be
  // created is a plain error.
  const Row rows[] = {
      {"null", MMSYSERR_NOERROR},
      {"log:" + dir_.at("no/such/folder/m.log"), MMSYSERR_ERROR},
      {"log:", MMSYSERR_NODRIVER},
      {"synth", MMSYSERR_NODRIVER},
  };
  for (const Row& row : rows) {
    orv::testing::ScopedEnv env("ORVANE_MIDI_OUT", row.setting);
    HMIDIOUT out = nullptr;
    EXPECT_EQ(midiOutOpen(&out, MIDI_MAPPER, 0, 0, 0), row.result) << row.setting;
    if (out) midiOutClose(out);
  }
}

TEST_F(MidiOut, CallbacksReportOpenDoneAndClose) {
  orv::testing::ScopedEnv env("ORVANE_MIDI_OUT", "null");
  orv::testing::Recorder recorder;
  HMIDIOUT out = nullptr;
  ASSERT_EQ(midiOutOpen(&out, 0, recorder.callback<HMIDIOUT>(), recorder.instance(), CALLBACK_FUNCTION), MMSYSERR_NOERROR);
  char bytes[] = {'\xf0', '\x7e', '\xf7'};
  MIDIHDR h{};
  h.lpData = bytes;
  h.dwBufferLength = 3;
  midiOutPrepareHeader(out, &h, sizeof h);
  midiOutLongMsg(out, &h, sizeof h);
  midiOutClose(out);
  // The counts are read after the close, so a callback sent twice at any stage would be found.
  EXPECT_EQ(recorder.of(MOM_OPEN).size(), 1u);
  ASSERT_EQ(recorder.of(MOM_DONE).size(), 1u);
  EXPECT_EQ(recorder.of(MOM_DONE)[0].p1, reinterpret_cast<DWORD_PTR>(&h));
  EXPECT_EQ(recorder.of(MOM_CLOSE).size(), 1u);

  MIDIOUTCAPS caps{};
  // The mapper describes itself as a mapper, even with a single device behind it; id 0 gives that
  // device's own name.
  ASSERT_EQ(midiOutGetDevCaps(MIDI_MAPPER, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_EQ(caps.wTechnology, MOD_MAPPER);
  ASSERT_EQ(midiOutGetDevCaps(0, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "Null MIDI output");
  EXPECT_EQ(midiOutGetNumDevs(), 1u);
}

}  // namespace
