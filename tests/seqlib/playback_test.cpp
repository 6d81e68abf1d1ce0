// The sequencer to the MIDI log device under the manual clock: what goes out, and when.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <seqlib/song_tools.h>

#include "engine/engine.h"
#include "engine/init_messages.h"
#include "model/kinds.h"
#include "names/names.h"
#include "playback_support.h"
#include "support/message_box_capture.h"
#include <platform/resources.h>
#include <platform/testing/hooks.h>

namespace {

using namespace seqtest;
namespace kind = orv::seqlib::kind;

std::string hex3(int status, int d1, int d2) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", status, d1, d2);
  return text;
}

// The lines a reset adds: note offs for sounding keys, then three controllers on every channel.
std::vector<std::string> reset_lines() {
  std::vector<std::string> out;
  for (int ch = 0; ch < 16; ++ch) {
    out.push_back(hex3(0xB0 + ch, 0x40, 0));
    out.push_back(hex3(0xB0 + ch, 0x7B, 0));
    out.push_back(hex3(0xB0 + ch, 0x79, 0));
  }
  return out;
}

std::vector<Notification> of_kind(const std::vector<Notification>& all, UINT message) {
  std::vector<Notification> out;
  std::copy_if(all.begin(), all.end(), std::back_inserter(out), [&](const Notification& n) { return n.message == message; });
  return out;
}

using orv::seqlib::engine::Engine;

std::uint32_t engine_tps() {
  Engine::Access engine(Engine::instance());
  return engine->tick_clock().ticks_per_second();
}

class Playback : public PlaybackTest {};

TEST_F(Playback, EventsLandOnTheTimerGridWhereTheTickClockReachesThem) {
  Song song;
  set_header(song.get(), 120, 120);  // 240 ticks/s on 100 steps/s
  add_track(song.get(), 0, 0, {});
  // A controller per tick time, its value numbering it.
  const DWORD ticks[] = {0, 1, 2, 4, 5, 240, 241, 2400};
  std::vector<TMidiEvent> events;
  for (std::size_t i = 0; i < std::size(ticks); ++i) events.push_back(event(ticks[i], kind::kControlChange, 7, static_cast<BYTE>(i)));
  add_track(song.get(), 1, 0, events);
  ASSERT_TRUE(init());
  ASSERT_TRUE(play(song.get()));
  advance_ms(20000);

  // Position after k steps is ceil((240k - 140) / 100): 1, 4, 6 ... 239 at k = 100, 241 at 101.
  const double expected_ms[] = {0, 10, 20, 20, 30, 1010, 1010, 10010};
  const auto sent = played();
  ASSERT_GE(sent.size(), std::size(ticks));
  for (std::size_t i = 0; i < std::size(ticks); ++i) {
    EXPECT_EQ(sent[i], (Sent{expected_ms[i], hex3(0xB0, 7, static_cast<int>(i))})) << "tick " << ticks[i];
  }
  // The song ended in the step of its last event; nothing comes after the reset.
  EXPECT_EQ(sent.back().ms, 10010);
  EXPECT_EQ(sent.size(), std::size(ticks) + reset_lines().size());
}

TEST_F(Playback, TheErrorTermKeepsTenMinutesOfEventsWithinOneStepOfTheirExactTime) {
  Song song;
  set_header(song.get(), 96, 100);  // the header says 160 ticks/s; the tempo event makes it 192
  add_track(song.get(), 0, 0, {tempo_event(0, 500000)});
  std::vector<TMidiEvent> events;
  constexpr int kEvents = 1200;  // every 96 ticks: every half second for ten minutes
  for (int i = 0; i < kEvents; ++i) events.push_back(event(static_cast<DWORD>(i * 96), kind::kControlChange, 1, i % 128));
  add_track(song.get(), 1, 0, events);
  ASSERT_TRUE(init());
  ASSERT_TRUE(play(song.get()));
  advance_ms(601000);

  const auto sent = played();
  ASSERT_GE(sent.size(), static_cast<std::size_t>(kEvents));
  for (int i = 0; i < kEvents; ++i) {
    const double exact = i * 500.0;
    const double late = sent[static_cast<std::size_t>(i)].ms - exact;
    // Never early by a whole tick (5.2 ms), never later than the step that follows.
    ASSERT_GE(late, -1.0) << "event " << i;
    ASSERT_LE(late, 10.0) << "event " << i;
  }
}

TEST_F(Playback, PendingProgramsAndVolumeScalingOfNoteOns) {
  Song song;
  set_header(song.get(), 120, 120);
  add_track(song.get(), 0, 0, {event(10000, kind::kText)});  // keeps the song going
  add_track(song.get(), 1, 0, {event(0, kind::kNoteOn, 60, 100), event(0, kind::kNoteOn, 62, 100)});
  add_track(song.get(), 2, 1, {event(0, kind::kNoteOn, 62, 50)});
  add_track(song.get(), 3, 2, {event(0, kind::kNoteOn, 64, 100)});
  add_track(song.get(), 4, 3, {event(0, kind::kProgramChange, 7), event(0, kind::kNoteOn, 65, 100)});
  add_track(song.get(), 5, 4, {event(0, kind::kNoteOn, 66, 100)});
  add_track(song.get(), 6, 5, {event(0, kind::kNoteOn, 67, 0), event(0, kind::kControlChange, 7, 90)});
  auto set = [&](int slot, BYTE program, WORD volume, BYTE mute) {
    song->Tracks[slot]->Program = program;
    song->Tracks[slot]->Volume = volume;
    song->Tracks[slot]->Mute = mute;
  };
  set(1, 40, 50, 0);   // program 40 first; 100 at half volume is 50
  set(2, 0, 1, 0);     // 50 at 1 % would be 0: it goes out as 1, never as a note off
  set(3, 0, 300, 0);   // limited to 127
  set(4, 5, 100, 0);   // the explicit program change wins over the track's program
  set(5, 9, 100, 1);   // muted: nothing at all
  set(6, 11, 50, 0);   // a velocity-0 note on is a note off: no program, no scaling
  ASSERT_TRUE(init());
  ASSERT_TRUE(play(song.get()));
  advance_ms(0);
  EXPECT_EQ(played_hex(), (std::vector<std::string>{"c028", "903c32", "903e32", "c100", "913e01", "c200", "92407f",
                                                  "c307", "934164", "954300", "b5075a"}));
}

TEST_F(Playback, SeekChasesEverythingButNotesAndSendsNoPendingProgramAfterAnExplicitOne) {
  Song song;
  set_header(song.get(), 120, 120);
  add_track(song.get(), 0, 0, {lyric(100, "la"), event(150, kind::kText)});
  add_track(song.get(), 1, 0,
            {event(0, kind::kProgramChange, 10), event(0, kind::kControlChange, 7, 100), event(0, kind::kNoteOn, 60, 100),
             event(100, kind::kPitchBend, 0, 0x50), event(200, kind::kNoteOff, 60, 0), event(300, kind::kNoteOn, 62, 100),
             event(400, kind::kNoteOff, 62, 0)});
  add_track(song.get(), 2, 1, {event(250, kind::kControlChange, 10, 20), event(350, kind::kNoteOn, 64, 90)});
  song->Tracks[2]->Program = 33;
  ASSERT_TRUE(init());
  ASSERT_TRUE(play(song.get(), 0, false, 0, 8192));
  const std::size_t before = log().size();  // the start sent the events at tick 0
  notifications();
  MIDI_SEEK(300);
  EXPECT_EQ(MIDI_GETPLAYPOSITION(), 300u);
  std::vector<std::string> expected;
  for (int pass = 0; pass < 2; ++pass) {
    for (int ch = 0; ch < 16; ++ch) expected.push_back(hex3(0xC0 + ch, 0, 0).substr(0, 4));
  }
  for (const char* line : {"c00a", "b00764", "e00050", "b10a14"}) expected.push_back(line);
  auto sent = sent_hex();
  EXPECT_EQ(std::vector<std::string>(sent.begin() + static_cast<long>(before), sent.end()), expected);
  advance_ms(10);
  sent = sent_hex();
  // The next step plays tick 300; channel 0 had its program chased, so nothing comes before the note.
  EXPECT_EQ(sent.back(), "903e64");
  EXPECT_TRUE(of_kind(notifications(), SM_LYRIC).empty());  // the conductor's past lyric is not replayed
  advance_ms(300);
  sent = sent_hex();
  EXPECT_NE(std::find(sent.begin(), sent.end(), "c121"), sent.end());  // channel 1 still owed its program
}

TEST_F(Playback, SeekBackwardsRestoresTheTempoInForceThere) {
  Song song;
  set_header(song.get(), 120, 120);
  add_track(song.get(), 0, 0, {tempo_event(240, 250000)});  // twice as fast from tick 240
  add_track(song.get(), 1, 0, {event(120, kind::kControlChange, 1, 1), event(1200, kind::kControlChange, 1, 2)});
  ASSERT_TRUE(init());
  ASSERT_TRUE(play(song.get(), 480));  // starts past the tempo change: 480 ticks/s
  EXPECT_EQ(engine_tps(), 480u);
  MIDI_SEEK(0);
  EXPECT_EQ(engine_tps(), 240u);
}

TEST_F(Playback, ALoopingSongRestartsAtZeroWithTheHeaderTempoAndNeverEndsByItself) {
  Song song;
  set_header(song.get(), 120, 120);
  add_track(song.get(), 0, 0, {tempo_event(60, 250000)});  // faster from tick 60: undone by each restart
  add_track(song.get(), 1, 0, {event(0, kind::kNoteOn, 60, 100), event(240, kind::kNoteOff, 60, 0)});
  ASSERT_TRUE(init());
  ASSERT_TRUE(play(song.get(), 0, true));
  advance_ms(5000);
  EXPECT_TRUE(of_kind(notifications(), SM_PLAYEND).empty());
  EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_PLAYING);
  std::vector<double> note_ons;
  for (const auto& s : played()) {
    if (s.hex == "903c64") note_ons.push_back(s.ms);
  }
  ASSERT_GE(note_ons.size(), 5u);
  EXPECT_EQ(note_ons[0], 0);
  // Every round takes as long as the one before: the restart brings back the header tempo. (The
  // first round's note went out in the start's own step, the later ones in the step after the
  // restart: one step more for the first round.)
  const double round = note_ons[2] - note_ons[1];
  for (std::size_t i = 2; i < note_ons.size(); ++i) EXPECT_EQ(note_ons[i] - note_ons[i - 1], round) << "round " << i;
  EXPECT_EQ(note_ons[1] - note_ons[0], round + 10);
  // 60 ticks at 240/s and 180 at 480/s: 0.625 s a round, on the 10 ms grid.
  EXPECT_NEAR(round, 625, 20);
  MIDI_RESET();
  const auto ends = of_kind(notifications(), SM_PLAYEND);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].lparam, reinterpret_cast<LPARAM>(song.get()));
}

TEST_F(Playback, TheEndOfASongStopsTheTimerSilencesItsNotesAndPostsPlayEnd) {
  Song song;
  set_header(song.get(), 120, 120);
  add_track(song.get(), 0, 0, {});
  add_track(song.get(), 1, 2, {event(0, kind::kNoteOn, 60, 100), event(24, kind::kNoteOn, 64, 100)});  // never let go
  ASSERT_TRUE(init());
  ASSERT_TRUE(play(song.get()));
  advance_ms(1000);
  const auto ends = of_kind(notifications(), SM_PLAYEND);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].lparam, reinterpret_cast<LPARAM>(song.get()));
  EXPECT_EQ(ends[0].wparam, 0u);
  EXPECT_EQ(ends[0].ms, 110u);  // tick 24 is reached by step 11
  EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_IDLE);
  EXPECT_EQ(MIDI_GETPLAYPOSITION(), 0u);
  EXPECT_EQ(MIDI_GETPLAYTIME(), 0u);
  std::vector<std::string> expected{"c200", "923c64", "924064", "823c00", "824000"};
  for (const auto& line : reset_lines()) expected.push_back(line);
  EXPECT_EQ(played_hex(), expected);
  const std::size_t lines = played().size();
  advance_ms(1000);
  EXPECT_EQ(played().size(), lines);
}

TEST_F(Playback, LyricsAndCuesArePostedWhenDispatched) {
  Song song;
  set_header(song.get(), 120, 120);
  add_track(song.get(), 0, 0, {lyric(0, "Hel"), lyric(240, "lo")});
  add_track(song.get(), 1, 0, {event(120, kind::kCueEvent, 1, 2, 3, 4)});
  ASSERT_TRUE(init());
  ASSERT_TRUE(play(song.get()));
  advance_ms(2000);
  const auto posted = notifications();
  ASSERT_EQ(posted.size(), 4u);
  EXPECT_EQ(posted[0].message, SM_LYRIC);
  EXPECT_STREQ(reinterpret_cast<const char*>(posted[0].lparam), "Hel");
  EXPECT_EQ(posted[0].ms, 0u);
  EXPECT_EQ(posted[1].message, SM_CUE);
  EXPECT_EQ(posted[1].lparam, 0x04030201);
  EXPECT_EQ(posted[1].ms, 510u);
  EXPECT_EQ(posted[2].message, SM_LYRIC);
  EXPECT_STREQ(reinterpret_cast<const char*>(posted[2].lparam), "lo");
  EXPECT_EQ(posted[2].lparam, reinterpret_cast<LPARAM>(song->Tracks[0]->Events[1].Block));  // the song's own text
  EXPECT_EQ(posted[2].ms, 1010u);
  EXPECT_EQ(posted[3].message, SM_PLAYEND);
}

TEST_F(Playback, SoloPlaysOnlyItsSlotWithoutTheConductorsTempoLyricsOrCuesAndEndsWithIt) {
  Song song;
  set_header(song.get(), 120, 120);  // 240 ticks/s
  TMidiEvent cue = event(10, kind::kCueEvent, 1, 2, 3);
  add_track(song.get(), 0, 0, {tempo_event(0, 250000), lyric(5, "conductor"), cue});  // 480 ticks/s
  add_track(song.get(), 1, 0, {event(0, kind::kControlChange, 1, 1), event(240, kind::kControlChange, 1, 2)});
  add_track(song.get(), 2, 1,
            {event(0, kind::kControlChange, 1, 3), lyric(5, "solo"), event(4800, kind::kControlChange, 1, 4)});
  ASSERT_TRUE(init());
  ASSERT_TRUE(play(song.get(), 0, false, 1));
  advance_ms(3000);
  const auto sent = played();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0], (Sent{0, "b00101"}));
  EXPECT_EQ(sent[1], (Sent{1010, "b00102"}));  // tick 240 at the header's tempo (slot 0's would give 500)
  for (const auto& s : sent) EXPECT_NE(s.hex.substr(0, 4), "b101") << "the other track played";
  const auto posted = notifications();
  ASSERT_EQ(posted.size(), 1u) << "only the end: no lyric or cue of slot 0";
  EXPECT_EQ(posted[0].message, SM_PLAYEND);
  EXPECT_EQ(posted[0].ms, 1010u);

  // A solo slot past the last track is lowered to it; its own lyric is posted.
  ASSERT_TRUE(play(song.get(), 0, false, 200));
  advance_ms(100);
  EXPECT_EQ(played().back().hex, "b10103");
  const auto lyrics = of_kind(notifications(), SM_LYRIC);
  ASSERT_EQ(lyrics.size(), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(lyrics[0].lparam), "solo");
}

// A song must never stand still: a header without a tick rate is refused as corrupt, and a tempo
// that comes out below one tick a second plays at one.
TEST_F(Playback, ASongWithoutATickRateIsRefusedAndATempoOfNoTicksStillAdvances) {
  ASSERT_TRUE(init());
  const struct {
    WORD division;
    WORD tempo;
  } refused[] = {{0, 120}, {120, 0}, {1, 59}};
  for (const auto& row : refused) {
    SCOPED_TRACE(std::to_string(row.division) + " ticks a quarter at " + std::to_string(row.tempo));
    orv::testing::MessageBoxCapture boxes;
    Song song;
    set_header(song.get(), row.division, row.tempo);
    add_track(song.get(), 0, 0, {event(0, kind::kControlChange, 1, 1)});
    EXPECT_FALSE(play(song.get()));
    EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_IDLE);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "An error occured within Midi file. This file is corrupt.");
    EXPECT_EQ(boxes.boxes()[0].caption, "Error Within Midi File");
  }

  // 1 tick a quarter at 16.7 s a quarter is no whole tick a second: the clock runs at one.
  Song slow;
  set_header(slow.get(), 1, 120);
  add_track(slow.get(), 0, 0, {tempo_event(0, 0xFFFFFF), event(3, kind::kControlChange, 1, 2)});
  ASSERT_TRUE(play(slow.get()));
  advance_ms(5000);
  ASSERT_EQ(of_kind(notifications(), SM_PLAYEND).size(), 1u);
  EXPECT_EQ(played_hex().front(), "b00102");
  EXPECT_NEAR(played().front().ms, 3000, 10);

  // MIDI_SETTEMPO(0) slows the song down to one tick a second; it does not stop it.
  Song song;
  set_header(song.get(), 120, 120);
  add_track(song.get(), 0, 0, {event(0, kind::kControlChange, 1, 3), event(2, kind::kControlChange, 1, 4)});
  ASSERT_TRUE(play(song.get()));
  MIDI_SETTEMPO(0);
  advance_ms(3000);
  EXPECT_EQ(of_kind(notifications(), SM_PLAYEND).size(), 1u);
}

TEST_F(Playback, TheInitCountOpensTheDeviceOnceAndClosesItAtTheLastDone) {
  ASSERT_TRUE(init());
  ASSERT_TRUE(init());  // counted, nothing opened
  HMIDIOUT other = nullptr;
  EXPECT_EQ(midiOutOpen(&other, MIDI_MAPPER, 0, 0, 0), MMSYSERR_ALLOCATED);
  done();
  EXPECT_EQ(midiOutOpen(&other, MIDI_MAPPER, 0, 0, 0), MMSYSERR_ALLOCATED);
  Song song;
  set_header(song.get(), 120, 120);
  add_track(song.get(), 0, 0, {event(0, kind::kControlChange, 1, 1)});
  EXPECT_TRUE(play(song.get()));  // still initialised
  done();
  EXPECT_FALSE(play(song.get()));
  EXPECT_EQ(MIDI_GETMODE(), 0);
  ASSERT_EQ(midiOutOpen(&other, MIDI_MAPPER, 0, 0, 0), MMSYSERR_NOERROR);
  midiOutClose(other);
}

TEST_F(Playback, AFailedOpenShowsItsMessageAndIsNotCounted) {
  orv::testing::MessageBoxCapture boxes;
  HMIDIOUT holder = nullptr;
  ASSERT_EQ(midiOutOpen(&holder, MIDI_MAPPER, 0, 0, 0), MMSYSERR_NOERROR);
  EXPECT_FALSE(init());
  midiOutClose(holder);
  EXPECT_FALSE(init(7));  // the log device has one port
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text, "The Midi device is used by another application. Please close this program an try again.");
  EXPECT_EQ(boxes.boxes()[0].caption, "Midi Device Used");
  EXPECT_EQ(boxes.boxes()[0].style, MB_OK | MB_ICONHAND);
  EXPECT_EQ(boxes.boxes()[1].text, "Could not find selected Midi device. Please check the Midi settings.");
  EXPECT_EQ(boxes.boxes()[1].caption, "Midi Device Not Found");
  EXPECT_EQ(boxes.beeps(), (std::vector<UINT>{MB_ICONHAND, MB_ICONHAND}));
  Song song;
  set_header(song.get(), 120, 120);
  add_track(song.get(), 0, 0, {});
  EXPECT_FALSE(play(song.get()));  // not initialised
  EXPECT_TRUE(init());             // and the first good call opens
}

TEST_F(Playback, TheBoxIsShownWithSeqlibFreeForTheWindowsOfItsMessageLoop) {
  HMIDIOUT holder = nullptr;
  ASSERT_EQ(midiOutOpen(&holder, MIDI_MAPPER, 0, 0, 0), MMSYSERR_NOERROR);
  std::vector<std::string> seen;
  // A box's message loop runs the host's windows, which ask SEQLIB for its state meanwhile.
  orv::testing_hooks::set_message_box_handler([&](HWND, LPCSTR text, LPCSTR, UINT) {
    seen.push_back(std::string(text) + " / mode " + std::to_string(MIDI_GETMODE()) + " / " +
                   MIDI_GETPGMNAME(0, 0, 0, FALSE));
    return IDOK;
  });
  EXPECT_FALSE(init());
  EXPECT_FALSE(MIDI_SETPGMNAMES("C:\\NO\\SUCH.INI"));
  orv::testing_hooks::set_message_box_handler({});
  midiOutClose(holder);
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "The Midi device is used by another application. Please close this program an try again. / mode 0 / "
                      "Acoustic Piano",
                      "An I/O error occured reading file with program names! / mode 0 / Acoustic Piano"}));
}

// One table for the library, registered by its start: every part of it under SEQLIB's name.
TEST(PlaybackMessages, TheLibrarysStartRegistersTheWholeTableUnderItsName) {
  MIDI_GETMODE();  // any export starts the library
  const HINSTANCE seqlib = orv::resources::module_instance("SEQLIB");
  ASSERT_NE(seqlib, nullptr);
  EXPECT_EQ(seqlib, orv::seqlib::instance());
  const struct {
    UINT id;
    const char* text;
  } rows[] = {{31040, "An error occured within Midi file. This file is corrupt."},
              {31035, "Driver Error"},
              {1024, "Acoustic Piano"},
              {31047, "An I/O error occured writing Wave file!"}};
  for (const auto& row : rows) EXPECT_EQ(orv::resources::load_string(seqlib, row.id), row.text) << row.id;
}

TEST(PlaybackMessages, EveryOpenResultHasItsText) {
  using namespace orv::seqlib::engine;
  struct Row {
    MMRESULT result;
    UINT text, caption;
  };
  const Row rows[] = {{MMSYSERR_ALLOCATED, 31026, 31027}, {MIDIERR_NOTREADY, 31026, 31027}, {MMSYSERR_NOMEM, 31024, 31025},
                      {MMSYSERR_BADDEVICEID, 31030, 31031}, {MMSYSERR_NODRIVER, 31028, 31029},
                      {MIDIERR_NODEVICE, 31032, 31033},     {MMSYSERR_ERROR, 31034, 31035},
                      {MMSYSERR_INVALFLAG, 31034, 31035}};
  for (const auto& row : rows) {
    const orv::seqlib::Message message = open_failure_message(row.result);
    EXPECT_EQ(message.text, row.text) << row.result;
    EXPECT_EQ(message.caption, row.caption) << row.result;
  }
  // And the texts are in SEQLIB's string table.
  char text[256] = {};
  ASSERT_GT(LoadString(orv::seqlib::instance(), 31028, text, sizeof text), 0);
  EXPECT_STREQ(text, "No Midi device driver installed! Please install the Midi driver for your Sound card and try again.");
  ASSERT_GT(LoadString(orv::seqlib::instance(), 31032, text, sizeof text), 0);
  EXPECT_STREQ(text, "No Midi device conntected to selected port! Please check the Midi settings.");
}

TEST_F(Playback, SystemExclusiveGoesOutWholeThroughThePreparedBuffer) {
  ASSERT_TRUE(init());
  Song song;
  set_header(song.get(), 120, 120);
  add_track(song.get(), 0, 0, {event(100000, kind::kText)});  // playing all along
  const TMidiEvent ten = sysex(0, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0xF7});
  const TMidiEvent bare = sysex(0, {0x43, 0x10, 0x4C, 0x00, 0xF7});  // without its status byte
  struct Row {
    const char* name;
    WORD buffer;
    const TMidiEvent* event;
    const char* expected;  // nullptr: nothing goes out
  };
  const Row rows[] = {
      {"ten bytes", 8192, &ten, "f04110421240007f00f7"},
      {"status byte supplied", 8192, &bare, "f043104c00f7"},
      {"no buffer", 0, &ten, nullptr},
      {"block as long as the buffer", 10, &ten, nullptr},
      {"block one shorter than the buffer, status added", 6, &bare, "f043104c00f7"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(play(song.get(), 0, false, 0, row.buffer));
    const std::size_t before = log().size();
    MIDI_SENDMESSAGE(0, row.event);
    const auto sent = sent_hex();
    if (row.expected == nullptr) {
      EXPECT_EQ(sent.size(), before);
    } else {
      ASSERT_EQ(sent.size(), before + 1);
      EXPECT_EQ(sent.back(), row.expected);
    }
  }
  MIDI_RESET();
  TMidiEvent copy = ten;
  MIDI_DELETEEVENTDATA(&copy);
  copy = bare;
  MIDI_DELETEEVENTDATA(&copy);
}

TEST_F(Playback, SendMessagePutsTheChannelIntoChannelMessagesOnly) {
  const TMidiEvent note = event(0, kind::kNoteOn, 60, 100);
  MIDI_SENDMESSAGE(3, &note);  // not initialised: nothing
  ASSERT_TRUE(init());
  const TMidiEvent clock = event(0, 0xF8);
  const TMidiEvent position = event(0, kind::kSongPosition, 0x10, 0x02);
  const TMidiEvent text = event(0, kind::kText);
  MIDI_SENDMESSAGE(3, &note);
  MIDI_SENDMESSAGE(19, &note);  // a channel past 15 keeps the status a note on
  MIDI_SENDMESSAGE(3, &clock);
  MIDI_SENDMESSAGE(3, &position);
  MIDI_SENDMESSAGE(3, &text);
  MIDI_SENDMESSAGE(3, nullptr);
  EXPECT_EQ(sent_hex(), (std::vector<std::string>{"933c64", "933c64", "f8", "f21002"}));
  // What was sent is reset by MIDI_RESET even while idle, and no playback end is posted.
  MIDI_RESET();
  EXPECT_EQ(sent_hex().size(), 4 + 1 + reset_lines().size());  // the sounding note's off comes first
  EXPECT_TRUE(notifications().empty());
}

TEST(PlaybackTime, ConversionsByTheHeaderTempoRoundHalvesToEven) {
  Song song;
  struct Row {
    WORD division, tempo;
    DWORD pos, ms;
  };
  const Row to_ms[] = {{120, 120, 240, 1000}, {120, 120, 1, 4}, {240, 100, 1, 2}, {240, 100, 3, 8},
                       {240, 100, 5, 12},     {0, 120, 240, 0}, {120, 0, 240, 0}, {1, 1, 0xFFFFFFFF, 0xFFFFFFFF}};
  for (const auto& row : to_ms) {
    set_header(song.get(), row.division, row.tempo);
    EXPECT_EQ(MIDI_POSTOTIME(song.get(), row.pos), row.ms) << row.division << "/" << row.tempo << " at " << row.pos;
  }
  const Row to_pos[] = {{120, 120, 240, 1000}, {120, 120, 0, 2}, {1, 120, 2, 1000}, {1, 30, 0, 1000}, {1, 30, 2, 3000}};
  for (const auto& row : to_pos) {
    set_header(song.get(), row.division, row.tempo);
    EXPECT_EQ(MIDI_TIMETOPOS(song.get(), row.ms), row.pos) << row.division << "/" << row.tempo << " at " << row.ms;
  }
  EXPECT_EQ(MIDI_POSTOTIME(nullptr, 100), 0u);
}

TEST(PlaybackTime, MaxPosLeavesTheConductorOutUnlessAsked) {
  Song song;
  set_header(song.get(), 120, 120);
  add_track(song.get(), 0, 0, {event(0, kind::kText), event(9000, kind::kText)});
  add_track(song.get(), 1, 0, {event(10, kind::kNoteOn, 1, 1), event(700, kind::kNoteOff, 1, 0)});
  add_track(song.get(), 2, 1, {event(800, kind::kNoteOff, 1, 0)});
  add_track(song.get(), 3, 2, {});  // only its end marker
  EXPECT_EQ(MIDI_GETMAXPOS(song.get(), -1), 800u);
  EXPECT_EQ(MIDI_GETMAXPOS(song.get(), 0), 9000u);
  EXPECT_EQ(MIDI_GETMAXPOS(song.get(), 1), 700u);
  EXPECT_EQ(MIDI_GETMAXPOS(song.get(), 3), 0u);
  EXPECT_EQ(MIDI_GETMAXPOS(song.get(), 7), 0u);
  EXPECT_EQ(MIDI_GETMAXPOS(nullptr, -1), 0u);
}

// Real time through every tempo event, as playback reaches the events (within its 10 ms grid);
// the header-only conversion is not it.
TEST_F(Playback, TheTempoMapGivesTheTimesPlaybackReachesTheEventsAt) {
  Song song;
  set_header(song.get(), 120, 120);  // 240 ticks/s
  add_track(song.get(), 0, 0, {tempo_event(480, 1000000), tempo_event(960, 2000000)});  // 120, then 60
  const DWORD ticks[] = {0, 240, 480, 600, 960, 1440};
  std::vector<TMidiEvent> events;
  for (std::size_t i = 0; i < std::size(ticks); ++i) {
    events.push_back(event(ticks[i], kind::kControlChange, 1, static_cast<BYTE>(i)));
  }
  add_track(song.get(), 1, 0, events);
  add_track(song.get(), 2, 1, {tempo_event(960, 250000)});  // 480 ticks/s: the later slot wins at 960
  const std::uint64_t expected_ms[] = {0, 1000, 2000, 3000, 6000, 7000};
  for (std::size_t i = 0; i < std::size(ticks); ++i) {
    EXPECT_EQ(orv::seqlib::tempo_map_ms(song.get(), ticks[i]), expected_ms[i]) << "tick " << ticks[i];
  }
  EXPECT_EQ(orv::seqlib::song_length_ms(song.get()), 7000u);
  EXPECT_EQ(MIDI_POSTOTIME(song.get(), 1440), 6000u);  // the header's tempo only

  ASSERT_TRUE(init());
  ASSERT_TRUE(play(song.get()));
  advance_ms(8000);
  std::vector<Sent> controllers;
  for (const Sent& sent : played()) {
    if (sent.hex.substr(0, 4) == "b001") controllers.push_back(sent);
  }
  ASSERT_EQ(controllers.size(), std::size(ticks));
  for (std::size_t i = 0; i < controllers.size(); ++i) {
    EXPECT_NEAR(controllers[i].ms, static_cast<double>(expected_ms[i]), 10.0) << controllers[i];
  }

  set_header(song.get(), 0, 120);
  EXPECT_EQ(orv::seqlib::tempo_map_ms(song.get(), 240), 0u);
  EXPECT_EQ(orv::seqlib::song_length_ms(nullptr), 0u);
}

TEST_F(Playback, TempoAndPlayTimeWhilePlaying) {
  Song song;
  set_header(song.get(), 120, 120);
  add_track(song.get(), 0, 0, {});
  add_track(song.get(), 1, 0, {event(100000, kind::kNoteOff, 1, 0)});
  ASSERT_TRUE(init());
  ASSERT_TRUE(play(song.get()));
  advance_ms(1000);
  EXPECT_EQ(MIDI_GETPLAYPOSITION(), 241u);  // 101 steps
  EXPECT_EQ(MIDI_GETPLAYTIME(), 1004u);     // by the header tempo
  MIDI_SETTEMPO(60);                        // 120 ticks/s from here
  const DWORD at = MIDI_GETPLAYPOSITION();
  advance_ms(1000);
  EXPECT_NEAR(MIDI_GETPLAYPOSITION() - at, 120, 1);
  EXPECT_EQ(+song->Tempo, 120);  // the song keeps its own tempo
  MIDI_SEEK(static_cast<DWORD>(-5));
  EXPECT_EQ(MIDI_GETPLAYPOSITION(), 0u);
}

// Mode 3 as recording will start it: the clock runs on the recording song and the metronome
// reports bars and beats.
TEST_F(Playback, TheMetronomeCountsBarsAndBeatsOfTheRecordingSong) {
  Song recording;
  set_header(recording.get(), 2, 120);  // 4 ticks/s
  recording->TimeSigA = 0x0302;         // 3/4: a beat is 2 ticks, a bar 6
  ASSERT_TRUE(init());
  {
    Engine::Access engine(Engine::instance());
    engine->set_mode(MIDI_MODE_RECORDING);
    engine->set_recording_song(recording.get());
    ASSERT_TRUE(engine->play_buffer(window(), {}, nullptr, 0, false, 0, 0));
  }
  advance_ms(3600);  // to tick 14
  std::vector<UINT> beats;
  for (const auto& n : notifications()) beats.push_back(n.message);
  EXPECT_EQ(beats, (std::vector<UINT>{SM_BAR, SM_BEAT, SM_BEAT, SM_BAR, SM_BEAT, SM_BEAT, SM_BAR}));
  EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_RECORDING);
  EXPECT_EQ(MIDI_GETPLAYTIME(), MIDI_POSTOTIME(recording.get(), MIDI_GETPLAYPOSITION()));
  MIDI_RESET();
  EXPECT_EQ(MIDI_GETMODE(), MIDI_MODE_IDLE);
  advance_ms(2000);
  const auto after = notifications();  // the timer is gone: only the end of the recording
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].message, SM_RECEND);
}

}  // namespace
