// Recording on the manual clock: MIDI input replayed from a script (and the computer keyboard
// through the platform's input), recorded into a song at the tick clock's position, through the
// filter and the transposition, thru to the MIDI log.
#include <gtest/gtest.h>
#include <platform/input.h>
#include <platform/user.h>
#include <seqlib/seqlib.h>
#include <seqlib/song_tools.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/tick_clock.h"
#include "model/kinds.h"
#include "playback_support.h"

namespace seqtest {
namespace {

// Each test opens the library, starts a recording, advances the manual clock and ends it with
// MIDI_RESET or MIDI_DONE, and then compares the tracks as text. Expected times come from tick_at,
// which steps the library's own TickClock as the timer would, so they follow its rounding.
// RecordTest feeds input from a script file and counts its opens. KeyboardRecordTest starts
// recording in its set-up and injects key presses without moving the clock. The output log has to
// be read before MIDI_RESET, which adds lines of its own to it.
constexpr WORD kPeriodMs = 10;

// A message at `ms` after the recording started lands where the tick clock stands once its
// steps up to then have run: one at the start, then one per timer period.
DWORD tick_at(double ms, WORD division, WORD tempo) {
  orv::seqlib::engine::TickClock clock;
  clock.start(orv::seqlib::engine::ticks_per_second_at_bpm(division, tempo), 1000 / kPeriodMs);
  // The division is cut to whole periods, so a message between two steps takes the position of the
  // earlier one. At 240 ticks a second, 5 ms gives 1 step and tick 1, and 105 ms gives 11 steps
  // and tick 25.
  const int steps = 1 + static_cast<int>(ms / kPeriodMs);
  DWORD position = 0;
  for (int i = 0; i < steps; ++i) position += clock.step();
  return position;
}

// The result points into the song, so it is valid no longer than the song and its track are. If
// two slots had the same channel, the lower one would be returned.
const TMidiTrack* track_of_channel(TMidiSong* song, BYTE channel) {
  // Slot 0 is the conductor. Searching it too could return its track, which holds just an end
  // marker here, in place of the one recorded for channel 0.
  for (int slot = 1; slot < song->TrackCount; ++slot) {
    if (song->Tracks[slot] != nullptr && song->Tracks[slot]->Channel == channel) return song->Tracks[slot];
  }
  return nullptr;
}

// A missing track becomes a line of text, so the comparison fails with a readable difference
// instead of following a null pointer.
std::vector<std::string> described(TMidiSong* song, BYTE channel) {
  const TMidiTrack* track = track_of_channel(song, channel);
  return track != nullptr ? describe(track) : std::vector<std::string>{"no track"};
}

// Expected events pass through the same describe as the recorded ones, so both sides share one
// text format.
std::string ev(DWORD time, BYTE kind, BYTE d1, BYTE d2) { return describe(event(time, kind, d1, d2)); }

// Fixture for recording from a script. MIDI_INIT is counted by the library, so inits_ tracks the
// successful calls and tear-down can match each with a MIDI_DONE. Otherwise the devices would stay
// open into the next test.
class RecordTest : public PlaybackTest {
 protected:
  // The recording is ended before the devices are closed, and both happen before the base fixture
  // is torn down.
  void TearDown() override {
    MIDI_RESET();
    TearDownInits();
    PlaybackTest::TearDown();
  }

  // MIDI_INIT with the script as the MIDI input (or the computer keyboard).
  bool init_input(const std::string& script, short in_device = MIDI_DEVICE_MAPPER) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file, so the script is complete on disk before MIDI_INIT runs.
    std::ofstream(script_path_) << script;
    const bool ok = MIDI_INIT(in_device, MIDI_DEVICE_MAPPER, MIDI_DEVICE_NONE, kPeriodMs, kPeriodMs) != FALSE;
    if (ok) ++inits_;
    return ok;
  }
  // Tests also call this directly to close the devices midway. The counter then stands at zero, so
  // the call from TearDown does nothing more.
  void TearDownInits() {
    while (inits_ > 0) {
      MIDI_DONE();
      --inits_;
    }
  }

  bool record(TMidiSong* song, TMidiSong* accompaniment = nullptr, bool thru = false, const BYTE* filter = nullptr,
              WORD sysex_size = 256) {
    return MIDI_RECORD(window(), song, accompaniment, thru ? TRUE : FALSE, filter, sysex_size) != FALSE;
  }

  // Reading the notifications takes them off the queue, and those of other kinds are dropped here.
  // A second call for another message would miss what arrived before the first, so a test that
  // needs several kinds must read them in one pass.
  std::vector<Notification> of(UINT message) {
    std::vector<Notification> out;
    for (const auto& n : notifications()) {
      if (n.message == message) out.push_back(n);
    }
    return out;
  }

  static void recording_header(TMidiSong* song) { set_header(song, 120, 120); }

  // The order of these members matters: the path is built from the directory, and the environment
  // variable from the path. They are initialised in the order of declaration.
  orv::testing::TempDir dir_;
  std::string script_path_ = dir_.at("input.txt");
  orv::testing::ScopedEnv in_env_{"ORVANE_MIDI_IN", "script:" + script_path_};
  int inits_ = 0;
};

TEST_F(RecordTest, EventsLandAtTheTicksOfTheClockInTheTrackOfTheirChannel) {
  // The times are chosen to fall between timer steps, except that 507.5 also has a fraction: it
  // lies in the period begun by step 51. The two messages at 1005 share a tick and must keep the
  // order of the script.
  ASSERT_TRUE(init_input("5 903c64\n105 803c40\n507.5 92407f\n1005 b2075a\n1005 e20040\n"));
  Song song;
  recording_header(song.get());
  ASSERT_TRUE(record(song.get()));
  EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_RECORDING);
  advance_ms(1100);
  EXPECT_EQ(MIDI_GETPLAYPOSITION(), tick_at(1100, 120, 120));
  EXPECT_EQ(MIDI_GETPLAYTIME(), MIDI_POSTOTIME(song.get(), MIDI_GETPLAYPOSITION()));
  MIDI_RESET();

  EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_IDLE);
  // The conductor and one track for each channel heard, 0 and 2. Channel 1 sent nothing and gets
  // no track, so channel 2 is in slot 2.
  ASSERT_EQ(song->TrackCount, 3);
  EXPECT_EQ(describe(song->Tracks[0]), (std::vector<std::string>{"end"}));
  EXPECT_EQ(described(song.get(), 0), (std::vector<std::string>{ev(tick_at(5, 120, 120), 0x90, 60, 100),
                                                                ev(tick_at(105, 120, 120), 0x80, 60, 64), "end"}));
  EXPECT_EQ(described(song.get(), 2), (std::vector<std::string>{ev(tick_at(507.5, 120, 120), 0x90, 64, 127),
                                                                ev(tick_at(1005, 120, 120), 0xB0, 7, 90),
                                                                ev(tick_at(1005, 120, 120), 0xE0, 0, 64), "end"}));
  // Finishing a recording leaves no spare room in the event arrays: what is allocated equals what
  // is used, in the conductor's track as well.
  for (int slot = 0; slot < song->TrackCount; ++slot) {
    EXPECT_EQ(+song->Tracks[slot]->Allocated, +song->Tracks[slot]->Used) << "slot " << slot;
  }
  const auto ends = of(SM_RECEND);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].lparam, reinterpret_cast<LPARAM>(song.get()));
}

TEST_F(RecordTest, TheMetronomeCountsBeatsAndBarsOfTheRecordingSong) {
  ASSERT_TRUE(init_input(""));
  Song song;
  set_header(song.get(), 96, 60);  // 96 ticks a second: one beat a second
  song->TimeSigA = 0x0302;         // 3/4
  ASSERT_TRUE(record(song.get()));
  // Steps run at 0, 10 ... 3990 ms, 400 in all. At 0.96 ticks a step they reach tick 384, the
  // fourth beat, and stop well short of the fifth at 480.
  advance_ms(3995);
  std::vector<UINT> clicks;
  for (const auto& n : notifications()) {
    if (n.message == SM_BAR || n.message == SM_BEAT) clicks.push_back(n.message);
  }
  // Beats at ticks 96, 192, 288, 384: the bar line falls on (position - beat) mod bar = 0.
  EXPECT_EQ(clicks, (std::vector<UINT>{SM_BAR, SM_BEAT, SM_BEAT, SM_BAR}));
}

TEST_F(RecordTest, TheTranspositionMovesRecordedKeysAndKeepsThemInRange) {
  // One opening serves every row: the script's times count from the start of a recording, so each
  // new recording replays it from the beginning.
  ASSERT_TRUE(init_input("5 903c64\n6 906464\n7 800564\n"));
  struct Row {
    short transpose;
    std::array<BYTE, 3> keys;
  };
  // Keys past either end are held at the limit, not moved by octaves: 100 + 48 = 148 is stored as
  // 127, and 5 - 12 = -7 as 0. The third message is a note off, so note offs are moved too.
  const Row rows[] = {{0, {60, 100, 5}}, {12, {72, 112, 17}}, {48, {108, 127, 53}}, {-12, {48, 88, 0}}};
  for (const Row& row : rows) {
    Song song;
    recording_header(song.get());
    ASSERT_TRUE(record(song.get()));
    MIDI_SETRECTRANSPOSE(row.transpose);
    advance_ms(20);
    MIDI_RESET();
    const TMidiTrack* track = track_of_channel(song.get(), 0);
    ASSERT_NE(track, nullptr);
    const auto events = events_of(track);
    // Three messages and the end marker.
    ASSERT_EQ(events.size(), 4u) << "transpose " << row.transpose;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(events[i].Data[0], row.keys[i]) << "transpose " << row.transpose << " event " << i;
  }
}

TEST_F(RecordTest, TheFilterDropsWhatItRejectsFromTheSongAndFromThru) {
  ASSERT_TRUE(init_input("5 903c64 b00740 c005 fe\n6 803c00\n"));
  std::array<BYTE, MIDI_FILTERROWS> filter{};
  // A row of 1 lets its kind of message through and 0 rejects it, so the filter starts fully open
  // and then shuts two kinds.
  filter.fill(1);
  filter[MIDI_FILTER_CONTROL] = 0;
  filter[MIDI_FILTER_SENSING] = 0;
  Song song;
  recording_header(song.get());
  ASSERT_TRUE(record(song.get(), nullptr, true, filter.data()));
  advance_ms(20);
  // Taken before MIDI_RESET, whose note offs and controllers would otherwise be in the list.
  const auto thru = sent_hex();
  MIDI_RESET();
  const DWORD at5 = tick_at(5, 120, 120);
  EXPECT_EQ(described(song.get(), 0), (std::vector<std::string>{ev(at5, 0x90, 60, 100), ev(at5, 0xC0, 5, 0),
                                                                ev(tick_at(6, 120, 120), 0x80, 60, 0), "end"}));
  EXPECT_EQ(thru, (std::vector<std::string>{"903c64", "c005", "803c00"}));
}

TEST_F(RecordTest, ThruSendsOnTheRecordingChannelBesideTheAccompaniment) {
  ASSERT_TRUE(init_input("25 903c64\n125 913e64\n"));
  Song accompaniment;
  recording_header(accompaniment.get());
  add_track(accompaniment.get(), 0, 0, {});
  // Key 40 is 28 in hex, unlike the 3c and 3e of the input, which lets the loop below tell
  // accompaniment from thru by the key byte alone. Tick 24 is reached by step 11, at 100 ms.
  add_track(accompaniment.get(), 1, 3, {event(0, 0x90, 40, 90), event(24, 0x80, 40, 0)});
  Song song;
  recording_header(song.get());
  ASSERT_TRUE(record(song.get(), accompaniment.get(), true));
  advance_ms(50);
  // Called at 50 ms, between the two input notes, so the first leaves as it came and the second,
  // arriving on channel 1, leaves as 95.
  MIDI_SETRECCHANNEL(5);
  advance_ms(100);
  const auto sent_before_reset = log();
  MIDI_RESET();

  // The arrival channel until MIDI_SETRECCHANNEL, then channel 5; the song keeps the arrival channel.
  std::vector<std::string> thru;
  std::vector<std::string> accompanied;
  for (const auto& sent : sent_before_reset) {
    const bool recorded = sent.hex.size() == 6 && (sent.hex.substr(2, 2) == "3c" || sent.hex.substr(2, 2) == "3e");
    (recorded ? thru : accompanied).push_back(sent.hex);
  }
  EXPECT_EQ(thru, (std::vector<std::string>{"903c64", "953e64"}));
  // The accompaniment's first note (after its program) and its end, at 24 ticks = 100 ms.
  EXPECT_EQ(accompanied, (std::vector<std::string>{"c300", "93285a", "832800"}));
  // Index 2 follows the accompaniment's program and first note, both sent at 0 ms. A message held
  // for the timer would show 30 ms here.
  EXPECT_EQ(sent_before_reset[2].ms, 25.0);  // thru leaves as the message arrives
  EXPECT_EQ(described(song.get(), 1), (std::vector<std::string>{ev(tick_at(125, 120, 120), 0x90, 62, 100), "end"}));
}

TEST_F(RecordTest, SystemExclusiveIsRecordedWholeFromOneBufferOrSeveral) {
  // 5 bytes (one buffer of 8), then 21 bytes (three buffers), with running status across them.
  ASSERT_TRUE(
      init_input("5 f0411042f7\n"
                 "15 903c64 f0000102030405060708090a0b0c0d0e0f101112f7 3e64 f8 4064\n"));
  Song song;
  recording_header(song.get());
  // The 8 sizes the system exclusive buffers. The long message is F0, nineteen data bytes and F7,
  // 21 in all, so it arrives as 8 + 8 + 5 and has to be joined into one event.
  ASSERT_TRUE(record(song.get(), nullptr, true, nullptr, 8));
  advance_ms(20);
  const auto thru = sent_hex();
  MIDI_RESET();

  const TMidiTrack* track = track_of_channel(song.get(), 0);
  ASSERT_NE(track, nullptr);
  const auto events = events_of(track);
  const DWORD at15 = tick_at(15, 120, 120);
  // The description shows a system exclusive block as a star, so its bytes are compared separately
  // below. F8 has no channel: it is stored in channel 0's track with the rest, not under the 8 of
  // its low digit.
  EXPECT_EQ(describe(track),
            (std::vector<std::string>{std::to_string(tick_at(5, 120, 120)) + " f0 *", ev(at15, 0x90, 60, 100),
                                      std::to_string(at15) + " f0 *", ev(at15, 0x90, 62, 100), ev(at15, 0xF8, 0, 0),
                                      ev(at15, 0x90, 64, 100), "end"}));
  EXPECT_EQ(sysex_block_of(events[0]), (Bytes{0xF0, 0x41, 0x10, 0x42, 0xF7}));
  Bytes long_message{0xF0};
  for (std::uint8_t b = 0; b <= 0x12; ++b) long_message.push_back(b);
  long_message.push_back(0xF7);
  EXPECT_EQ(sysex_block_of(events[2]), long_message);
  // Thru sends what fits the output's buffer of 8; the long message stays in the song only.
  EXPECT_EQ(thru, (std::vector<std::string>{"f0411042f7", "903c64", "903e64", "f8", "904064"}));
}

TEST_F(RecordTest, AFloodOfActiveSensingIsRecordedWholeOrFilteredOut) {
  std::ostringstream script;
  // One message a millisecond puts about ten into each timer step, and all of them must be kept.
  for (int ms = 0; ms < 20000; ++ms) script << ms << " fe\n";
  script << "20000 903c64\n";
  ASSERT_TRUE(init_input(script.str()));
  std::array<BYTE, MIDI_FILTERROWS> no_sensing{};
  no_sensing.fill(1);
  no_sensing[MIDI_FILTER_SENSING] = 0;
  for (const BYTE* filter : {static_cast<const BYTE*>(nullptr), static_cast<const BYTE*>(no_sensing.data())}) {
    Song song;
    recording_header(song.get());
    ASSERT_TRUE(record(song.get(), nullptr, false, filter));
    advance_ms(20010);
    MIDI_RESET();
    const auto events = events_of(track_of_channel(song.get(), 0));
    // Unfiltered, that is 20000 sensing messages, the note and the end marker. Filtered, just the
    // note and the end marker remain. The note is therefore next to last in both cases.
    ASSERT_EQ(events.size(), filter == nullptr ? 20002u : 2u);
    EXPECT_EQ(describe(events[events.size() - 2]), ev(tick_at(20000, 120, 120), 0x90, 60, 100));
  }
}

TEST_F(RecordTest, ADeviceClosedOrFailingWhileRecordingKeepsWhatWasRecorded) {
  {
    // Thru into an output that fails every write (a device that went away).
    orv::testing::ScopedEnv full{"ORVANE_MIDI_OUT", std::string("log:/dev/full")};
    ASSERT_TRUE(init_input("5 903c64\n15 803c00\n"));
    Song song;
    recording_header(song.get());
    ASSERT_TRUE(record(song.get(), nullptr, true));
    advance_ms(30);
    MIDI_RESET();
    EXPECT_EQ(described(song.get(), 0).size(), 3u);
    // The failing output must be closed while its variable is still set, so that the next
    // init_input opens a device anew under the restored setting.
    TearDownInits();
    // Discards this recording's SM_RECEND, since the second half expects exactly one.
    notifications();
  }
  // MIDI_DONE closes the input in the middle: the song is finished with what arrived before.
  ASSERT_TRUE(init_input("5 903c64\n500 803c00\n"));
  Song song;
  recording_header(song.get());
  ASSERT_TRUE(record(song.get()));
  advance_ms(100);
  // The last MIDI_DONE ends the recording as MIDI_RESET would: the end marker is written and
  // SM_RECEND posted. The note off at 500 ms is still to come and must not reach the song.
  TearDownInits();
  EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_IDLE);
  EXPECT_EQ(described(song.get(), 0), (std::vector<std::string>{ev(tick_at(5, 120, 120), 0x90, 60, 100), "end"}));
  EXPECT_EQ(of(SM_RECEND).size(), 1u);
  advance_ms(1000);  // nothing arrives any more
  EXPECT_EQ(described(song.get(), 0).size(), 2u);
}

TEST_F(RecordTest, MidiRecordNeedsTheLibraryInitialised) {
  Song song;
  EXPECT_FALSE(MIDI_RECORD(window(), song.get(), nullptr, FALSE, nullptr, 0));
  EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_IDLE);
}

// ---- The computer keyboard

// Reading the keys dispatches what is posted as well: the notifications are kept as they arrive.
std::vector<Notification> g_keyboard_notifications;

// A window procedure has no fixture to write to, hence the global list. The range test relies on
// the numbers from SM_BAR to SM_RECEND holding the notifications of interest. The time is stored
// as 0 because these tests don't compare it.
LRESULT CALLBACK keeping_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= SM_BAR && message <= SM_RECEND) g_keyboard_notifications.push_back({message, wParam, lParam, 0});
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Fixture that is already recording from the computer keyboard when a test body begins, with thru
// on and its own window receiving the notifications. The manual clock is not advanced, so every
// key lands on the tick given by start().
class KeyboardRecordTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    // The class is registered once for the whole process, through the static, because registering
    // the same name again for each test would fail.
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = &keeping_proc;
      wc.lpszClassName = "SeqlibKeyboardRecordTest";
      return RegisterClass(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    window_ = CreateWindow("SeqlibKeyboardRecordTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    g_keyboard_notifications.clear();
    ASSERT_TRUE(init_input("", MIDI_DEVICE_KEYBOARD));
    recording_header(song_.get());
    ASSERT_TRUE(MIDI_RECORD(window_, song_.get(), nullptr, TRUE, nullptr, 0));
  }
  void TearDown() override {
    // Recording ends while the window still exists, since its closing notification is posted
    // there.
    MIDI_RESET();
    DestroyWindow(window_);
    RecordTest::TearDown();
  }
  std::vector<Notification> kept(UINT message) {
    // Dispatches what is still posted, so that keeping_proc has seen it before the list is
    // searched. Unlike of(), this leaves the list intact and can be called for several messages in
    // turn.
    orv::input::run_until_idle();
    std::vector<Notification> out;
    for (const auto& n : g_keyboard_notifications) {
      if (n.message == message) out.push_back(n);
    }
    return out;
  }
  static void press(int vk, int scan = 0) {
    orv::input::key(vk, true, scan);
    orv::input::key(vk, false, scan);
    orv::input::run_until_idle();
  }
  // The position after the recording's first clock step, where the keys land.
  static DWORD start() { return tick_at(0, 120, 120); }
  std::vector<std::string> recorded() {
    // Ends the recording, which adds the end marker. No key pressed afterwards is recorded, and
    // the log gains the lines of the reset, so both must be dealt with first.
    MIDI_RESET();
    return described(song_.get(), 0);
  }
  Song song_;
  HWND window_ = nullptr;
};

TEST_F(KeyboardRecordTest, KeysOfTheMainBlockPlayTheirNotes) {
  struct Row {
    int scan;
    int note;  // -1: none
  };
  const Row rows[] = {{0x02, 44}, {0x03, 46}, {0x04, -1}, {0x0D, 63}, {0x10, 45}, {0x1B, 64}, {0x1E, 56},
                      {0x20, -1}, {0x29, 75}, {0x2C, 57}, {0x34, 71}, {0x35, 70}, {0x39, -1}};
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    // The virtual key stays 'A' while the scan code varies: the note follows the key's place on
    // the keyboard, not its letter. Keys without a note must add no event at all.
    press('A', row.scan);
    if (row.note < 0) continue;
    expected.push_back(ev(start(), 0x90, static_cast<BYTE>(row.note), 127));
    expected.push_back(ev(start(), 0x80, static_cast<BYTE>(row.note), 127));
  }
  expected.push_back("end");
  EXPECT_EQ(recorded(), expected);
}

TEST_F(KeyboardRecordTest, AKeyHeldDownPlaysOneNoteHoweverLongItRepeats) {
  orv::input::key('Q', true, 0x10);
  // More key-downs with no key-up between them stand for the keyboard's repeat.
  for (int i = 0; i < 5; ++i) orv::input::key('Q', true, 0x10, 2);
  orv::input::key('Q', false, 0x10);
  orv::input::run_until_idle();
  EXPECT_EQ(recorded(), (std::vector<std::string>{ev(start(), 0x90, 45, 127), ev(start(), 0x80, 45, 127), "end"}));
}

TEST_F(KeyboardRecordTest, ANoteEndsOnItsKeyWhenTheTranspositionChangesWhileItSounds) {
  orv::input::key('Q', true, 0x10);
  orv::input::run_until_idle();
  // Page Up raises the transposition by 12 while Q sounds. Its note off must still carry 45;
  // computed afresh it would be 57 and leave 45 sounding. W, pressed afterwards, plays 47 + 12 =
  // 59.
  press(VK_PRIOR);
  orv::input::key('Q', false, 0x10);
  press('W', 0x11);
  EXPECT_EQ(recorded(), (std::vector<std::string>{ev(start(), 0x90, 45, 127), ev(start(), 0x80, 45, 127),
                                                  ev(start(), 0x90, 59, 127), ev(start(), 0x80, 59, 127), "end"}));
}

TEST_F(KeyboardRecordTest, PageUpAndTheCursorKeysTransposeWithWrapping) {
  // Steps of an octave from 0: the fifth press passes 48 and wraps to -48. Cursor down then wraps
  // back to 48, and Page Down gives 36.
  for (int i = 0; i < 5; ++i) press(VK_PRIOR);
  press(VK_DOWN);
  press(VK_NEXT);
  std::vector<LPARAM> values;
  for (const auto& n : kept(SM_TRANSPOSE)) values.push_back(n.lparam);
  EXPECT_EQ(values, (std::vector<LPARAM>{12, 24, 36, 48, -48, 48, 36}));
  press('A', 0x10);  // key 45, transposed by 36
  EXPECT_EQ(recorded(), (std::vector<std::string>{ev(start(), 0x90, 81, 127), ev(start(), 0x80, 81, 127), "end"}));
}

TEST_F(KeyboardRecordTest, KeypadDigitsSelectProgramsAndStarSendsOnTheDrumChannel) {
  // Three digits make one program number: 1, 0, 5 selects 105, while 2, 0, 0 is limited to 127.
  // Nothing is posted for an unfinished number, so six digits yield two programs.
  for (int vk : {VK_NUMPAD0 + 1, VK_NUMPAD0, VK_NUMPAD0 + 5, VK_NUMPAD0 + 2, VK_NUMPAD0, VK_NUMPAD0}) press(vk);
  press(VK_ADD);       // 127 wraps to 0
  press(VK_SUBTRACT);  // and back
  press(VK_MULTIPLY);
  press('A', 0x10);
  std::vector<WPARAM> programs;
  for (const auto& n : kept(SM_PROGRAM)) programs.push_back(n.wparam);
  EXPECT_EQ(programs, (std::vector<WPARAM>{105, 127, 0, 127}));
  const auto channels = kept(SM_KEYCHANNEL);
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels[0].wparam, 9u);
  // The drum channel applies to what is sent: the note leaves as 99 and 89, channel 9. The song
  // still keeps it in channel 0's track, as the next check shows. The log is read first because
  // recorded() resets.
  EXPECT_EQ(sent_hex(), (std::vector<std::string>{"c069", "c07f", "c000", "c07f", "992d7f", "892d7f"}));
  EXPECT_EQ(recorded(), (std::vector<std::string>{ev(start(), 0xC0, 105, 0), ev(start(), 0xC0, 127, 0),
                                                  ev(start(), 0xC0, 0, 0), ev(start(), 0xC0, 127, 0),
                                                  ev(start(), 0x90, 45, 127), ev(start(), 0x80, 45, 127), "end"}));
}

// ---- The saved song, read by an independent reader

TEST_F(RecordTest, TheSavedRecordingReadsBackInMidicsv) {
  if (std::system("command -v midicsv >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "midicsv (Debian package midicsv) is absent";
  ASSERT_TRUE(init_input("5 903c64\n105 803c00\n205 f07e7f0901f7\n305 c20a\n"));
  Song song;
  recording_header(song.get());
  ASSERT_TRUE(record(song.get()));
  advance_ms(400);
  MIDI_RESET();
  const std::string file = dir_.at("take.mid");
  ASSERT_TRUE(MIDI_SAVEFILE(file.c_str(), song.get(), 0));
  const std::string csv = dir_.at("take.csv");
  ASSERT_EQ(std::system(("midicsv '" + file + "' '" + csv + "'").c_str()), 0);
  std::ifstream in(csv);
  std::vector<std::string> events;
  for (std::string line; std::getline(in, line);) {
    // Other lines of the listing, such as headers and track ends, are left out of the comparison.
    for (const char* kind : {"Note_on_c", "Note_off_c", "System_exclusive", "Program_c"}) {
      if (line.find(kind) != std::string::npos) events.push_back(line);
    }
  }
  auto at = [](double ms) { return std::to_string(tick_at(ms, 120, 120)); };
  // midicsv counts tracks from 1, so slot 1 is track 2. The programs at time 0 were not played in:
  // saving writes each track's own program first. The note off is saved as a note on with velocity
  // 0. The 5 of the system exclusive line counts the bytes after F0, the closing 247 included.
  EXPECT_EQ(events, (std::vector<std::string>{
                        "2, 0, Program_c, 0, 0",
                        "2, " + at(5) + ", Note_on_c, 0, 60, 100",
                        "2, " + at(105) + ", Note_on_c, 0, 60, 0",
                        "2, " + at(205) + ", System_exclusive, 5, 126, 127, 9, 1, 247",
                        "3, 0, Program_c, 2, 0",
                        "3, " + at(305) + ", Program_c, 2, 10",
                    }));
}

}  // namespace
}  // namespace seqtest
