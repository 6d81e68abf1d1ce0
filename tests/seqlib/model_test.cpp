/*
 * Drives the in-memory song record through the calls that append, insert, delete and free events,
 * and checks what they leave behind. Events lie end to end in one block per track, and Used,
 * Allocated and the position given to MIDI_DELETEEVENT all count bytes. MIDI_ADDEVENT appends
 * without sorting or counting tracks, while MIDI_INSERTEVENT places an event by its time and gives
 * a new track its end marker and its place in TrackCount. Tests that append therefore add the end
 * marker and set TrackCount themselves where they need them.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "song_helpers.h"

using namespace seqtest;

namespace {

constexpr DWORD kEvent = sizeof(TMidiEvent);
constexpr DWORD kStep = MIDI_BLOCKSTEP * kEvent;

// With normal padding a 64-bit build would put the pointer at offset 8 and make an event 16 bytes
// instead of 4 + 1 + 8 = 13, so these sums catch a lost packing.
TEST(SongRecords, KeepTheirPackedLayoutWithNativePointers) {
  EXPECT_EQ(sizeof(TMidiEvent), 4 + 1 + sizeof(void*));
  EXPECT_EQ(offsetof(TMidiEvent, Kind), 4u);
  EXPECT_EQ(offsetof(TMidiEvent, Data), 5u);
  EXPECT_EQ(sizeof(TMidiTrack), 129 + 1 + 1 + 4 + 4 + 1 + 2 + sizeof(void*));
  EXPECT_EQ(offsetof(TMidiTrack, Used), 131u);
  EXPECT_EQ(offsetof(TMidiTrack, Volume), 140u);
  EXPECT_EQ(sizeof(TMidiSong), 130 + 130 + 13 + 2 * 4 + 1 + 256 * sizeof(void*));
  EXPECT_EQ(offsetof(TMidiSong, Division), 273u);
  EXPECT_EQ(offsetof(TMidiSong, TrackCount), 281u);
}

TEST(MakeEvent, PacksStatusAndDataLowByteFirst) {
  // 60 is 0x3C and 100 is 0x64, so the status and the two data values fill the result from its low
  // byte upwards.
  EXPECT_EQ(MIDI_MAKEEVENT(0x90, 60, 100, 0), 0x00643C90u);
  EXPECT_EQ(MIDI_MAKEEVENT(0xFF, 0xFF, 0xFF, 0xFF), 0xFFFFFFFFu);
}

TEST(AddEvent, NewTrackDefaultsAndChannelRules) {
  Song song;
  const TMidiEvent note = event(0, 0x90, 60, 100);
  ASSERT_TRUE(MIDI_ADDEVENT(song.get(), 5, MIDI_NOCHANNEL, &note));
  const TMidiTrack* track = song->Tracks[5];
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->Channel, 0xFF);
  // The unary plus copies the packed field into a temporary, because gtest takes its arguments by
  // reference and a packed field can be misaligned.
  EXPECT_EQ(+track->Volume, 100);
  EXPECT_EQ(track->Program, 0);
  EXPECT_EQ(track->Mute, 0);
  EXPECT_EQ(track->Name[0], '\0');
  EXPECT_EQ(+track->Used, kEvent);
  EXPECT_EQ(+track->Allocated, kStep);
  EXPECT_EQ(song->TrackCount, 0) << "appending does not count tracks";

  // The track has no channel yet, so it takes 3 from this call; after that a call with a different
  // real channel is refused.
  ASSERT_TRUE(MIDI_ADDEVENT(song.get(), 5, 3, &note));
  EXPECT_EQ(song->Tracks[5]->Channel, 3);
  EXPECT_FALSE(MIDI_ADDEVENT(song.get(), 5, 4, &note));
  EXPECT_EQ(+song->Tracks[5]->Used, 2 * kEvent) << "a refused event changes nothing";
  EXPECT_EQ(song->Tracks[5]->Channel, 3);
  EXPECT_TRUE(MIDI_ADDEVENT(song.get(), 5, MIDI_NOCHANNEL, &note)) << "channel 255 is never refused";
}

TEST(AddEvent, BlockGrowsOneStepWhenTheNextEventWouldFillIt) {
  Song song;
  const TMidiEvent note = event(0, 0x90, 60, 100);
  for (DWORD i = 0; i < MIDI_BLOCKSTEP - 1; ++i) ASSERT_TRUE(MIDI_ADDEVENT(song.get(), 0, 0, &note));
  EXPECT_EQ(+song->Tracks[0]->Allocated, kStep);
  ASSERT_TRUE(MIDI_ADDEVENT(song.get(), 0, 0, &note));
  EXPECT_EQ(+song->Tracks[0]->Allocated, 2 * kStep) << "a block always keeps one free place";
  for (DWORD i = 0; i < 3 * MIDI_BLOCKSTEP; ++i) ASSERT_TRUE(MIDI_ADDEVENT(song.get(), 0, 0, &note));
  EXPECT_EQ(+song->Tracks[0]->Used, 4 * MIDI_BLOCKSTEP * kEvent);
  EXPECT_EQ(+song->Tracks[0]->Allocated, 5 * kStep);
}

TEST(DeleteEvent, ShrinksInStepsWhileAWholeStepStaysFree) {
  Song song;
  for (DWORD i = 0; i < MIDI_BLOCKSTEP + 10; ++i) {
    const TMidiEvent e = event(i, 0xB0, 7, static_cast<BYTE>(i & 0x7F));
    ASSERT_TRUE(MIDI_ADDEVENT(song.get(), 0, 0, &e));
  }
  const TMidiEvent end = event(MIDI_ENDTIME, 0);
  ASSERT_TRUE(MIDI_ADDEVENT(song.get(), 0, 0, &end));
  TMidiTrack* track = song->Tracks[0];
  ASSERT_EQ(+track->Allocated, 2 * kStep);
  // Remove from the front until the block would keep a whole step free.
  int deletes = 0;
  // The track holds MIDI_BLOCKSTEP + 11 events. Eleven deletes bring it to exactly one step; the
  // twelfth finds that Used fits the smaller block, shrinks it and leaves one event less than a
  // step.
  while (track->Allocated == 2 * kStep) {
    const DWORD before = track->Used;
    MIDI_DELETEEVENT(song.get(), 0, 0);
    ++deletes;
    ASSERT_EQ(+track->Used, before - kEvent);
  }
  EXPECT_EQ(+track->Allocated, kStep);
  EXPECT_EQ(+track->Used, kStep - kEvent) << "the shrink came when the old Used fitted the smaller block";
  EXPECT_EQ(deletes, 12);
  const auto events = events_of(track);
  EXPECT_EQ(+events.front().Time, 12u) << "the events behind the removed ones moved down";
  EXPECT_EQ(+events.back().Time, MIDI_ENDTIME);
}

TEST(DeleteEvent, AtTheEndMarkerReleasesTheWholeBlockAndItsData) {
  Song song;
  // Data blocks owned by events: ASan reports a leak if they are not freed.
  for (BYTE k : {0x01, 0x05, 0x06}) {
    // The pointer goes into the track with the copied event and is freed there, so the test must
    // not free it.
    char* text = static_cast<char*>(std::malloc(4));
    std::memcpy(text, "abc", 4);
    TMidiEvent e = event(10, k);
    e.Block = text;
    ASSERT_TRUE(MIDI_ADDEVENT(song.get(), 1, MIDI_NOCHANNEL, &e));
  }
  const TMidiEvent end = event(MIDI_ENDTIME, 0);
  ASSERT_TRUE(MIDI_ADDEVENT(song.get(), 1, MIDI_NOCHANNEL, &end));
  song->TrackCount = 2;
  MIDI_DELETEEVENT(song.get(), 1, 3 * kEvent);
  TMidiTrack* track = song->Tracks[1];
  ASSERT_NE(track, nullptr) << "the track record stays";
  EXPECT_EQ(+track->Events, nullptr);
  EXPECT_EQ(+track->Used, 0u);
  EXPECT_EQ(+track->Allocated, 0u);

  // A released track takes events again in a fresh block.
  const TMidiEvent note = event(5, 0x90, 60, 1);
  MIDI_INSERTEVENT(song.get(), 1, 2, &note);
  EXPECT_EQ(describe(track), (std::vector<std::string>{"5 90 60 1", "end"}));
  EXPECT_EQ(song->TrackCount, 2) << "the track already counted";
  EXPECT_TRUE(MIDI_ADDEVENT(song.get(), 1, 2, &note));

  MIDI_DELETEEVENT(song.get(), 7, 0);  // an empty slot is left alone
  MIDI_DELETEEVENT(song.get(), 1, 5);  // between two events: ignored
  // These are the inserted note, its end marker and the note appended behind that marker; the two
  // deletes above removed nothing.
  EXPECT_EQ(+track->Used, 3 * kEvent);
}

struct InsertCase {
  const char* name;
  TMidiEvent inserted;
  std::vector<std::string> expected;
};

TEST(InsertEvent, PlacesEventsInTimeOrderWithNoteOnsLastAtEqualTimes) {
  // The track has two events at 480, so the cases show on which side of them a new one lands. A
  // note on with a velocity goes behind both and a note off in front, which lets a key that ends
  // and starts at the same tick sound again.
  const std::vector<InsertCase> cases = {
      {"note on after the events of its time", event(480, 0x90, 62, 90),
       {"0 90 60 100", "480 90 60 0", "480 b0 7 100", "480 90 62 90", "960 80 60 0", "end"}},
      {"note off before them", event(480, 0x80, 62, 0),
       {"0 90 60 100", "480 80 62 0", "480 90 60 0", "480 b0 7 100", "960 80 60 0", "end"}},
      {"note on with velocity 0 counts as a note off", event(480, 0x90, 62, 0),
       {"0 90 60 100", "480 90 62 0", "480 90 60 0", "480 b0 7 100", "960 80 60 0", "end"}},
      {"between times", event(700, 0xE0, 0, 64),
       {"0 90 60 100", "480 90 60 0", "480 b0 7 100", "700 e0 0 64", "960 80 60 0", "end"}},
      {"late events stay before the end marker", event(5000, 0x90, 1, 1),
       {"0 90 60 100", "480 90 60 0", "480 b0 7 100", "960 80 60 0", "5000 90 1 1", "end"}},
      {"a negative time goes first", event(0xFFFFFF00, 0xB0, 1, 1),
       {"4294967040 b0 1 1", "0 90 60 100", "480 90 60 0", "480 b0 7 100", "960 80 60 0", "end"}},
  };
  for (const auto& c : cases) {
    Song song;
    for (const auto& e : {event(0, 0x90, 60, 100), event(480, 0x90, 60, 0), event(480, 0xB0, 7, 100),
                          event(960, 0x80, 60, 0), event(MIDI_ENDTIME, 0)}) {
      ASSERT_TRUE(MIDI_ADDEVENT(song.get(), 0, 4, &e));
    }
    MIDI_INSERTEVENT(song.get(), 0, 9, &c.inserted);
    // 0xFFFFFF00 is -256 when read as signed, which is why it sorts before 0 although describe
    // prints it unsigned.
    EXPECT_EQ(describe(song->Tracks[0]), c.expected) << c.name;
    EXPECT_EQ(song->Tracks[0]->Channel, 9) << c.name << ": inserting stores the channel unchecked";
  }
}

TEST(InsertEvent, IntoTheSlotAtTrackCountCreatesATrackOfTwoEvents) {
  Song song;
  song->TrackCount = 0;
  const TMidiEvent e = event(100, 0x90, 64, 80);
  // Slot 0 equals the count of 0, and after this call slot 1 equals the count of 1, so both
  // inserts create a track.
  MIDI_INSERTEVENT(song.get(), 0, 3, &e);
  MIDI_INSERTEVENT(song.get(), 1, MIDI_NOCHANNEL, &e);
  EXPECT_EQ(song->TrackCount, 2);
  EXPECT_EQ(describe(song->Tracks[0]), (std::vector<std::string>{"100 90 64 80", "end"}));
  EXPECT_EQ(song->Tracks[0]->Channel, 3);
  EXPECT_EQ(song->Tracks[1]->Channel, 0xFF);
  EXPECT_EQ(+song->Tracks[1]->Allocated, kStep);
}

TEST(InsertEvent, GrowsLikeAppending) {
  Song song;
  const TMidiEvent end = event(MIDI_ENDTIME, 0);
  ASSERT_TRUE(MIDI_ADDEVENT(song.get(), 0, 0, &end));
  // With the end marker already there, the inserts make 2 * MIDI_BLOCKSTEP + 1 events, which need
  // a third step. 7919 shares no factor with 1000, so a time repeats only after 1000 inserts.
  for (DWORD i = 0; i < 2 * MIDI_BLOCKSTEP; ++i) {
    const TMidiEvent e = event((i * 7919) % 1000, 0xB0, 1, 2);  // scattered times
    MIDI_INSERTEVENT(song.get(), 0, 0, &e);
  }
  const auto events = events_of(song->Tracks[0]);
  ASSERT_EQ(events.size(), 2 * MIDI_BLOCKSTEP + 1);
  for (std::size_t i = 1; i + 1 < events.size(); ++i) ASSERT_LE(+events[i - 1].Time, +events[i].Time) << i;
  EXPECT_EQ(+song->Tracks[0]->Allocated, 3 * kStep);
}

TEST(DeleteEventData, FreesOnlyPointerKindsWithABlock) {
  TMidiEvent e = event(0, 0x54);
  e.Block = std::malloc(5);
  MIDI_DELETEEVENTDATA(&e);  // freed: ASan would report a leak otherwise
  // The field now points at freed memory, so a caller must not read through it or delete the same
  // event's data twice.
  EXPECT_NE(+e.Block, nullptr) << "the pointer field stays as it was";
  // The four data bytes lie where other kinds keep their pointer, so only the kind tells which of
  // the two is stored.
  TMidiEvent note = event(0, 0x90, 1, 2, 3, 4);
  MIDI_DELETEEVENTDATA(&note);  // Data bytes are not a pointer: must not be freed
  TMidiEvent nil = event(0, 0xF0);
  MIDI_DELETEEVENTDATA(&nil);
  MIDI_DELETEEVENTDATA(nullptr);
}

TEST(DeleteFile, ReleasesEveryTrackAndLeavesTheRestOfTheRecord) {
  Song song;
  std::strcpy(song->Title, "kept");
  song->Division = 96;
  for (BYTE slot : {0, 1, 2}) {
    TMidiEvent e = event(0, 0x05);
    e.Block = std::malloc(1);
    ASSERT_TRUE(MIDI_ADDEVENT(song.get(), slot, MIDI_NOCHANNEL, &e));
  }
  song->TrackCount = 3;
  const TMidiEvent stray = event(0, 0x90, 1, 1);
  ASSERT_TRUE(MIDI_ADDEVENT(song.get(), 200, 0, &stray));  // outside the count: freed all the same
  MIDI_DELETEFILE(song.get());
  EXPECT_EQ(song->TrackCount, 0);
  // The loop covers all 256 slots, because a release that went by TrackCount would miss slot 200.
  for (int slot = 0; slot < 256; ++slot) EXPECT_EQ(+song->Tracks[slot], nullptr) << slot;
  EXPECT_STREQ(song->Title, "kept");
  EXPECT_EQ(+song->Division, 96);
  MIDI_DELETEFILE(nullptr);
}

}  // namespace
