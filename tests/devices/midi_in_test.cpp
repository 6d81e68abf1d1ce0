/*
 * Plays MIDI scripts into an input device under the manual clock and checks the callbacks they
 * cause. The fixture writes the script to a temporary file, names that file in ORVANE_MIDI_IN and
 * opens the mapper with a recorder as the callback. The tests then start the input and move the
 * clock, which delivers the messages that have come due. Malformed scripts go straight to the
 * parser, with no device or clock.
 */
#include <platform/mmsystem_devices.h>

#include <fstream>
#include <string>
#include <vector>

#include "device_test_support.h"
#include "mmsystem/midi_script.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"

namespace {

using orv::testing::Recorder;

class MidiIn : public orv::testing::ManualClockTest {
 protected:
  HMIDIIN open_script(const std::string& text) {
    // The order matters: the unnamed stream closes the file at the end of its statement, and the
    // setting is in place before the open looks for it. The setting is held in a member because it
    // has to outlast this method.
    const std::string path = dir_.at("in.txt");
    std::ofstream(path) << text;
    env_ = std::make_unique<orv::testing::ScopedEnv>("ORVANE_MIDI_IN", "script:" + path);
    HMIDIIN in = nullptr;
    EXPECT_EQ(midiInOpen(&in, MIDI_MAPPER, recorder_.callback<HMIDIIN>(), recorder_.instance(), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    return in;
  }

  Recorder recorder_;
  orv::testing::TempDir dir_;
  std::unique_ptr<orv::testing::ScopedEnv> env_;
};

TEST_F(MidiIn, ScriptMessagesArriveAtTheirTimesPackedAsTheCallbackExpects) {
  HMIDIIN in = open_script(
      "# a chord and its end\n"
      "10 903c64\n"
      "10 4050\n"          // running status: another note on
      "250.5 c005 803c00\n"  // two messages on one line
      "\n"
      "1000 fe\n");
  advance_ms(100);  // nothing arrives before midiInStart; times count from it
  ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
  // One microsecond short of the first message at 10 ms.
  advance_ms(9.999);
  EXPECT_TRUE(recorder_.of(MIM_DATA).empty());
  // Now 509.999 ms after the start: past the messages at 10 and 250.5 ms, but before the one at
  // 1000 ms.
  advance_ms(500);
  auto data = recorder_.of(MIM_DATA);
  ASSERT_EQ(data.size(), 4u);
  // The first byte of the script goes lowest: 90 3c 64 becomes 0x643C90. The next line has only 40
  // 50 and takes over status 90, which gives 0x504090.
  EXPECT_EQ(data[0].p1, 0x643C90u);
  EXPECT_EQ(data[1].p1, 0x504090u);
  EXPECT_EQ(data[2].p1, 0x05C0u);
  EXPECT_EQ(data[3].p1, 0x003C80u);
  EXPECT_EQ(data[0].p2, 10u);  // milliseconds since midiInStart
  // The parameter has whole milliseconds, so 250.5 is cut to 250. The clock time keeps the half:
  // 100 ms before the start plus 250.5 ms is 350500 microseconds.
  EXPECT_EQ(data[2].p2, 250u);
  EXPECT_EQ(data[0].at_us, 110000);
  EXPECT_EQ(data[3].at_us, 350500);

  // Stopped, the script's last message never comes.
  ASSERT_EQ(midiInStop(in), MMSYSERR_NOERROR);
  // Takes the clock well past the message at 1000 ms, which would show if the stop had not held.
  advance_ms(2000);
  EXPECT_EQ(recorder_.of(MIM_DATA).size(), 4u);
  EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
}

TEST_F(MidiIn, SystemExclusiveFillsTheBuffersInOrderAndResetReturnsTheRest) {
  HMIDIIN in = open_script(
      "5 f0010203f7\n"
      "6 f00102030405060708f7\n");  // 10 bytes: spills into a second buffer
  char a[8], b[8], c[8];
  MIDIHDR ha{}, hb{}, hc{};
  for (auto [h, mem] : {std::pair{&ha, a}, std::pair{&hb, b}, std::pair{&hc, c}}) {
    h->lpData = mem;
    h->dwBufferLength = 8;
    // An unprepared header is refused, and the refusal must leave it fit to be prepared and queued
    // right after.
    EXPECT_EQ(midiInAddBuffer(in, h, sizeof *h), MIDIERR_UNPREPARED);
    ASSERT_EQ(midiInPrepareHeader(in, h, sizeof *h), MMSYSERR_NOERROR);
    ASSERT_EQ(midiInAddBuffer(in, h, sizeof *h), MMSYSERR_NOERROR);
  }
  ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
  advance_ms(10);
  auto longs = recorder_.of(MIM_LONGDATA);
  // Two messages need three buffers: 5 bytes end in the first, which returns partly filled, and
  // the 10 bytes of the second message split into 8 and 2.
  ASSERT_EQ(longs.size(), 3u);
  EXPECT_EQ(longs[0].p1, reinterpret_cast<DWORD_PTR>(&ha));
  EXPECT_EQ(longs[0].p2, 5u);
  EXPECT_EQ(std::string(a, ha.dwBytesRecorded), std::string("\xf0\x01\x02\x03\xf7", 5));
  EXPECT_EQ(longs[1].p1, reinterpret_cast<DWORD_PTR>(&hb));
  EXPECT_EQ(hb.dwBytesRecorded, 8u);
  // The mask leaves out the prepared flag, which says nothing about whether the buffer has come
  // back.
  EXPECT_EQ(hb.dwFlags & (MHDR_DONE | MHDR_INQUEUE), MHDR_DONE);
  // The rest of the message goes on in the third buffer, which returns at its end.
  EXPECT_EQ(longs[2].p1, reinterpret_cast<DWORD_PTR>(&hc));
  EXPECT_EQ(std::string(c, hc.dwBytesRecorded), std::string("\x08\xf7", 2));

  EXPECT_EQ(midiInUnprepareHeader(in, &ha, sizeof ha), MMSYSERR_NOERROR);
  MIDIHDR hd{};
  char d[4];
  hd.lpData = d;
  hd.dwBufferLength = 4;
  midiInPrepareHeader(in, &hd, sizeof hd);
  midiInAddBuffer(in, &hd, sizeof hd);
  // One buffer is still queued, so neither the close nor the unprepare may go through. The reset
  // hands it back with 0 bytes recorded, and after that the close succeeds.
  EXPECT_EQ(midiInClose(in), MIDIERR_STILLPLAYING);
  EXPECT_EQ(midiInUnprepareHeader(in, &hd, sizeof hd), MIDIERR_STILLPLAYING);
  ASSERT_EQ(midiInReset(in), MMSYSERR_NOERROR);
  EXPECT_EQ(recorder_.of(MIM_LONGDATA).back().p1, reinterpret_cast<DWORD_PTR>(&hd));
  EXPECT_EQ(hd.dwBytesRecorded, 0u);
  EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
}

TEST_F(MidiIn, AMissingScriptIsNoDeviceAndOpenErrorsHaveTheirCodes) {
  orv::testing::ScopedEnv env("ORVANE_MIDI_IN", "script:" + dir_.at("absent.txt"));
  HMIDIIN in = nullptr;
  // The mapper finds no device when the script is absent, while id 1 is out of range whatever the
  // setting.
  EXPECT_EQ(midiInOpen(&in, MIDI_MAPPER, 0, 0, 0), MIDIERR_NODEVICE);
  EXPECT_EQ(midiInOpen(&in, 1, 0, 0, 0), MMSYSERR_BADDEVICEID);
  orv::testing::ScopedEnv null_in("ORVANE_MIDI_IN", "null");
  ASSERT_EQ(midiInOpen(&in, 0, 0, 0, 0), MMSYSERR_NOERROR);
  HMIDIIN again = nullptr;
  EXPECT_EQ(midiInOpen(&again, 0, 0, 0, 0), MMSYSERR_ALLOCATED);
  EXPECT_EQ(midiInStart(in), MMSYSERR_NOERROR);
  EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
  // A closed handle has to be recognised and refused, not used.
  EXPECT_EQ(midiInStart(in), MMSYSERR_INVALHANDLE);
}

TEST(MidiScript, MalformedLinesAreRefusedWithTheirLineNumber) {
  struct Row {
    const char* text;
    int line;
  };
  const Row rows[] = {
      {"10\n", 1},                     // no bytes
      {"x 903c64\n", 1},               // no time
      {"-5 903c64\n", 1},              // negative time
      {"10 903c64\n5 803c00\n", 2},    // backwards
      {"10 903\n", 1},                 // half a pair
      {"10 3c64\n", 1},                // data bytes first
      {"10 f00102\n", 1},              // unterminated sysex
      {"10 903c\n", 1},                // missing data byte
      {"# fine\n\n10 f7\n", 3},        // stray end of exclusive
      {"10 90zz64\n", 1},              // not hex
  };
  for (const Row& row : rows) {
    std::vector<orv::mm::ScriptMessage> out;
    int line = 0;
    std::string reason;
    EXPECT_FALSE(orv::mm::parse_midi_script(row.text, out, line, reason)) << row.text;
    EXPECT_EQ(line, row.line) << row.text;
    EXPECT_FALSE(reason.empty());
  }
}

}  // namespace
