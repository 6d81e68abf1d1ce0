/*
 * Builds Standard MIDI File images in memory, loads each through MIDI_EXPANDFILE and compares the
 * resulting song record with hand-worked events, header fields and error boxes. A test usually
 * composes bytes with cat, smf_header, smf_track and meta, runs expand on a fresh Song, then reads
 * tracks back as text through describe. In those lines the kind has its channel stripped, times
 * are absolute ticks and the closing marker prints as "end". Tracks are checked after compaction,
 * so expected indexes count only the slots that stayed in use. The closing tests repeat this on
 * very long tracks, including deletion and insertion of single events.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "song_helpers.h"

using namespace seqtest;
using Lines = std::vector<std::string>;

namespace {


// Slot 0 is the conductor and holds only the end marker, since everything in this image either
// plays on a channel or goes into the record itself. Channels 0, 1 and 9 end up in slots 1, 2 and
// 3 with no gaps between them.
TEST(SmfReader, Format0DistributesChannelsAndCompactsTheTracks) {
  // Channels 0, 1 and 9, with a program change at time 0 on channel 1 and a text meta.
  const Bytes image = cat({smf_header(0, 1, 96),
                           smf_track(cat({meta(0, 0x03, text("Song")), {0x00, 0xC1, 24},
                                          {0x00, 0x90, 60, 100}, {0x00, 0x91, 62, 101}, {0x10, 0x99, 36, 102},
                                          {0x10, 0x80, 60, 0}, {0x00, 0x81, 62, 0}, end_of_track()}))});
  Song song;
  const auto result = expand(image, song.get());
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.kind, MIDI_KIND_SMF);
  EXPECT_TRUE(result.boxes.empty());
  EXPECT_STREQ(song->Title, "Song");
  // The unary plus hands the macro a copy of the value, so no reference is bound to the record's
  // field itself.
  EXPECT_EQ(+song->Division, 96);
  // The image has no tempo or time signature event, so this and the next two checks pin the
  // defaults: 120 beats per minute and 4/4, where 0x0402 is numerator 4 over 2 to the power 2.
  EXPECT_EQ(+song->Tempo, 120);
  EXPECT_EQ(+song->TimeSigA, 0x0402);
  EXPECT_EQ(+song->TimeSigB, 0x1808);
  ASSERT_EQ(song->TrackCount, 4);
  EXPECT_EQ(describe(song->Tracks[0]), Lines{"end"});
  // Event times are running sums of the deltas: 0 + 0 + 0 + 0x10 + 0x10 puts this note-off at 32,
  // although the events in between went to other tracks.
  EXPECT_EQ(describe(song->Tracks[1]), (Lines{"0 90 60 100", "32 80 60 0", "end"}));
  EXPECT_EQ(describe(song->Tracks[2]), (Lines{"0 90 62 101", "32 80 62 0", "end"}));
  EXPECT_EQ(describe(song->Tracks[3]), (Lines{"16 90 36 102", "end"}));
  const int channels[] = {0, 0, 1, 9};
  for (int slot = 0; slot < 4; ++slot) {
    const TMidiTrack* track = song->Tracks[slot];
    EXPECT_EQ(track->Channel, channels[slot]) << slot;
    EXPECT_EQ(+track->Allocated, +track->Used) << slot << ": blocks are trimmed";
  }
  EXPECT_EQ(song->Tracks[2]->Program, 24) << "the program change at time 0 is the initial program";
  EXPECT_EQ(song->Tracks[1]->Program, 0);
  for (int slot = 4; slot < 256; ++slot) EXPECT_EQ(+song->Tracks[slot], nullptr);
}

// Only the first program change is absorbed into the track's Program field. The second must
// survive as an event even though it is also at time 0, and the status it reuses must not have
// been lost when the first was taken out.
TEST(SmfReader, RunningStatusAcrossAProgramChangeAtTimeZero) {
  // C3 18 at time 0 is the initial program; the running-status byte 19 after it is a program
  // change event, and running status then carries on into the notes' own status.
  const Bytes image = cat({smf_header(0, 1, 120),
                           smf_track(cat({{0x00, 0xC3, 18}, {0x00, 19}, {0x00, 0x93, 60, 90}, {0x05, 61, 91},
                                          {0x05, 0x83, 60, 0}, {0x00, 61, 0}, end_of_track()}))});
  Song song;
  ASSERT_TRUE(expand(image, song.get()).ok);
  ASSERT_EQ(song->TrackCount, 2);
  EXPECT_EQ(song->Tracks[1]->Channel, 3);
  EXPECT_EQ(song->Tracks[1]->Program, 18);
  EXPECT_EQ(describe(song->Tracks[1]),
            (Lines{"0 c0 19 0", "0 90 60 90", "5 90 61 91", "10 80 60 0", "10 80 61 0", "end"}));
}

// With N source tracks, a track's first channel stays in the track's own slot, and events on
// another channel c move to slot N + c. Here N is 3, so channel 5 goes to slot 8. The
// running-status note 65 has to follow channel 5 there, and the return to channel 2 has to land in
// the original slot again.
TEST(SmfReader, Format1ChannelChangeInATrackSpillsToSlotNPlusChannel) {
  // Three source tracks; the second plays channel 2, then channel 5 (also with running status).
  const Bytes image = cat({smf_header(1, 3, 96),
                           smf_track(cat({meta(0, 0x51, {0x07, 0xA1, 0x20}), meta(960, 0x51, {0x0F, 0x42, 0x40}),
                                          end_of_track()})),
                           smf_track(cat({meta(0, 0x03, text("Piano")), {0x00, 0xC2, 5}, {0x00, 0x92, 60, 100},
                                          {0x10, 0x95, 64, 100}, {0x10, 65, 100}, {0x10, 0x92, 60, 0},
                                          end_of_track()})),
                           smf_track(cat({{0x00, 0x99, 36, 100}, end_of_track()}))});
  Song song;
  ASSERT_TRUE(expand(image, song.get()).ok);
  // The tempo at time 0 goes into the header: 0x07A120 is 500000 microseconds per beat, which is
  // 120 beats per minute. The later one, 0x0F4240, remains an event whose data starts with 0x0F
  // and 0x42, printed as 15 and 66.
  EXPECT_EQ(+song->Tempo, 120);
  // Before compaction: 0 conductor, 1 channel 2, 2 channel 9, 3 = N + 0 (tempo), 8 = N + 5.
  ASSERT_EQ(song->TrackCount, 5);
  EXPECT_EQ(describe(song->Tracks[0]), Lines{"end"});
  EXPECT_EQ(describe(song->Tracks[1]), (Lines{"0 90 60 100", "48 90 60 0", "end"}));
  EXPECT_STREQ(song->Tracks[1]->Name, "Piano");
  EXPECT_EQ(song->Tracks[1]->Program, 5);
  EXPECT_EQ(song->Tracks[1]->Channel, 2);
  EXPECT_EQ(describe(song->Tracks[2]), (Lines{"0 90 36 100", "end"}));
  EXPECT_EQ(song->Tracks[2]->Channel, 9);
  EXPECT_EQ(describe(song->Tracks[3]), (Lines{"960 51 15 66", "end"})) << "tempo change of track 0 in slot N";
  EXPECT_EQ(describe(song->Tracks[4]), (Lines{"16 90 64 100", "32 90 65 100", "end"}));
  EXPECT_EQ(song->Tracks[4]->Channel, 5);
}

// At time 0 of the first track, title, notice, wavetable name, tempo and time signature fill the
// header and leave no event behind. The same kinds met later or in another track become events or
// are dropped, depending on the kind.
TEST(SmfReader, SongHeaderMetaEventsOnlyAtTimeZeroOfTheFirstTrack) {
  const Bytes image = cat({smf_header(1, 2, 96),
                           smf_track(cat({meta(0, 0x03, text("Title")), meta(0, 0x02, text("(c) Someone")),
                                          meta(0, 0x0E, text("ORCHESTRA.WTB")), meta(0, 0x51, {0x09, 0x27, 0xC0}),
                                          meta(0, 0x58, {6, 3, 36, 8}), meta(0, 0x59, {0xFD, 1}),
                                          meta(10, 0x58, {3, 2, 24, 8}), meta(0, 0x02, text("late")),
                                          meta(0, 0x54, {1, 2, 3, 4, 5}), meta(0, 0x00, {0x01, 0x02}),
                                          meta(0, 0x05, text("la")), meta(0, 0x7F, {1, 2}), end_of_track()})),
                           smf_track(cat({meta(0, 0x02, text("not the notice")), meta(0, 0x51, {0x07, 0xA1, 0x20}),
                                          meta(5, 0x03, text("too late")), end_of_track()}))});
  Song song;
  ASSERT_TRUE(expand(image, song.get()).ok);
  EXPECT_STREQ(song->Title, "Title");
  EXPECT_STREQ(song->Notice, "(c) Someone");
  EXPECT_STREQ(song->WavetableName, "ORCHESTRA.WT") << "cut to the field's 12 characters";
  // 0x0927C0 is 600000 microseconds per beat, and 60000000 / 600000 gives 100.
  EXPECT_EQ(+song->Tempo, 100);
  EXPECT_EQ(+song->TimeSigA, 0x0603);
  EXPECT_EQ(+song->TimeSigB, 0x2408);
  ASSERT_EQ(song->TrackCount, 2);
  const auto conductor = events_of(song->Tracks[0]);
  // The late notice and the 0x7F event leave no trace. The two bytes of the 0x00 event come out
  // swapped, 01 02 being read as the number 0x0102 and stored low byte first. All deltas after the
  // one of 10 are zero, which is why the remaining events share that time.
  EXPECT_EQ(describe(song->Tracks[0]),
            (Lines{"0 59 253 1", "10 58 3 2", "10 54 *", "10 00 2 1", "10 05 *", "end"}));
  // Index 2 is the 0x54 event in the list above and index 4 the lyric. describe prints only a star
  // for both, so their contents need checks of their own.
  const auto* smpte = static_cast<const std::uint8_t*>(conductor[2].Block);
  EXPECT_EQ(Bytes(smpte, smpte + 5), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(text_of(conductor[4]), "la");
  EXPECT_EQ(describe(song->Tracks[1]), (Lines{"0 51 7 161", "end"})) << "tempo of a later track is an event";
  EXPECT_STREQ(song->Tracks[1]->Name, "") << "a name after time 0 is ignored";
}

// The 200-character lyric needs a two-byte length, 81 48, and produces no event. If the reader
// skipped too few or too many of its bytes, the following delta of 3 and the short lyric would be
// misread.
TEST(SmfReader, LongMetaEventsAreSkippedWhole) {
  const std::string lyric20(20, 'x');
  const std::string lyric200(200, 'y');
  const Bytes image = cat({smf_header(0, 1, 96), smf_track(cat({meta(0, 0x05, text(lyric200)),
                                                                meta(3, 0x05, text(lyric20)), end_of_track()}))});
  Song song;
  ASSERT_TRUE(expand(image, song.get()).ok);
  const auto events = events_of(song->Tracks[0]);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(+events[0].Time, 3u) << "the delta of the skipped event still counts";
  EXPECT_EQ(events[0].Kind, 0x05);
  EXPECT_EQ(text_of(events[0]), lyric20);
}

// 960 is halved twice, to 480 and then 240, so times are divided by 4 as well. The division
// applies to absolute times: 1003 / 4 gives 250, and both events fall on the same tick while
// keeping their order. The end marker's time is exempt from the scaling.
TEST(SmfReader, DivisionAbove240IsHalvedWithEveryEventTime) {
  const Bytes image =
      cat({smf_header(0, 1, 960), smf_track(cat({vlq(1000), {0x90, 60, 100}, vlq(3), {0x80, 60, 0}, end_of_track()}))});
  Song song;
  ASSERT_TRUE(expand(image, song.get()).ok);
  EXPECT_EQ(+song->Division, 240);
  EXPECT_EQ(describe(song->Tracks[1]), (Lines{"250 90 60 100", "250 80 60 0", "end"})) << "1003 / 4 rounds down";
  EXPECT_EQ(+events_of(song->Tracks[1]).back().Time, MIDI_ENDTIME);
}

// The stored message begins with the F0 status byte, which the file's length of 5 does not count,
// so the block holds 6 bytes. The F7 escape carries F3 01 as payload; reading into it would yield
// an extra f3 event ahead of the f2 one.
TEST(SmfReader, SysExKeepsTheWholeMessageAndEscapesAreSkipped) {
  const Bytes image = cat({smf_header(0, 1, 96),
                           smf_track(cat({{0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, {0x00, 0xF7, 0x02, 0xF3, 0x01},
                                          {0x00, 0xF2, 0x10, 0x20}, {0x00, 0xF3, 0x05}, {0x00, 0xFA},
                                          end_of_track()}))});
  Song song;
  ASSERT_TRUE(expand(image, song.get()).ok);
  const auto events = events_of(song->Tracks[0]);
  EXPECT_EQ(describe(song->Tracks[0]), (Lines{"0 f0 *", "0 f2 16 32", "0 f3 5 0", "0 fa 0 0", "end"}));
  EXPECT_EQ(sysex_block_of(events[0]), (Bytes{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
}

// The four empty source tracks vanish in compaction, but a name alone is enough to keep the fifth.
// A text event (0x01) at time 0 counts as a name just as 0x03 does, so the second replaces the
// first.
TEST(SmfReader, NameOfASourceTrackWithoutEventsGetsATrackOfItsOwn) {
  Bytes image = smf_header(1, 5, 96);
  for (int i = 0; i < 4; ++i) image = cat({image, smf_track(end_of_track())});
  image = cat({image, smf_track(cat({meta(0, 0x03, text("Strings")), meta(0, 0x01, text("Second")), end_of_track()}))});
  Song song;
  ASSERT_TRUE(expand(image, song.get()).ok);
  ASSERT_EQ(song->TrackCount, 2);
  EXPECT_EQ(describe(song->Tracks[1]), Lines{"end"});
  EXPECT_STREQ(song->Tracks[1]->Name, "Second") << "the last name wins";
  EXPECT_EQ(song->Tracks[1]->Channel, 0);
}

// Failures fall into two groups. Damage to the header or to the chunk structure rejects the file
// with one message box and an empty record. Damage among a track's events ends the reading of that
// track without any box, and the load succeeds.
TEST(SmfReader, UnknownFormatAndCorruptFilesReportAndLeaveNoTracks) {
  struct Case {
    const char* name;
    Bytes image;
    bool ok;
    std::vector<Box> boxes;
    std::size_t conductor_events = 0;
  };
  const Bytes note_track = smf_track(cat({{0x00, 0x90, 60, 100}, {0x10, 0x80, 60, 0}, end_of_track()}));
  // Dropping the last 6 bytes of this image removes the four of the end-of-track event and both
  // data bytes of the note-off, while the chunk length still claims 12.
  const Bytes good = cat({smf_header(1, 2, 96), note_track, note_track});
  Bytes not_mtrk = cat({smf_header(1, 2, 96), note_track, text("MTrX"), be32(4), end_of_track()});
  const std::vector<Case> cases = {
      {"not a song", text("RIFF1234WAVE"), false, {kUnknownBox}},
      {"empty header", text("MThd"), false, {kCorruptBox}},
      {"second chunk not MTrk", not_mtrk, false, {kCorruptBox}},
      {"image ends before a track chunk", cat({smf_header(1, 3, 96), note_track, note_track}), false, {kCorruptBox}},
      {"header length points past the image", cat({text("MThd"), be32(1000), {0, 1, 0, 1, 0, 96}, note_track}), false,
       {kCorruptBox}},
      // Damage inside a track's events keeps what was read before it.
      {"last track cut in an event", Bytes(good.begin(), good.end() - 6), true, {}},
      {"chunk length past the image",
       cat({smf_header(0, 1, 96), text("MTrk"), be32(0x7FFFFFFF), {0x00, 0x90, 60, 100}}), true, {}},
      {"delta time runs off the end", cat({smf_header(0, 1, 96), smf_track({0x00, 0x90, 60, 100, 0x81, 0x80})}), true,
       {}},
      {"over-long delta time", cat({smf_header(0, 1, 96), smf_track({0x00, 0x90, 60, 100, 0x81, 0x81, 0x81, 0x81, 0x01})}),
       true, {}},
      {"meta length past the chunk", cat({smf_header(0, 1, 96), smf_track({0x00, 0x90, 60, 100, 0x00, 0xFF, 0x05, 0x40, 1})}),
       true, {}},
      {"sysex length past the chunk", cat({smf_header(0, 1, 96), smf_track({0x00, 0x90, 60, 100, 0x00, 0xF0, 0x7F, 1})}),
       true, {}},
      {"data byte without status", cat({smf_header(0, 1, 96), smf_track({0x00, 0x3C, 0x40, 0x00, 0x90, 60, 100})}),
       true, {}},
  };
  for (const auto& c : cases) {
    Song song;
    // A leftover title makes the zero-fill visible; in a fresh Song the field would be empty
    // anyway.
    std::strcpy(song->Title, "old");
    const auto result = expand(c.image, song.get());
    EXPECT_EQ(result.ok, c.ok) << c.name;
    EXPECT_EQ(result.boxes, c.boxes) << c.name;
    if (!c.ok) {
      EXPECT_EQ(song->TrackCount, 0) << c.name;
      for (int slot = 0; slot < 256; ++slot) ASSERT_EQ(+song->Tracks[slot], nullptr) << c.name;
      EXPECT_STREQ(song->Title, "") << c.name << ": the record was zero-filled";
    } else {
      ASSERT_GE(song->TrackCount, 1) << c.name;
      // Even when the file breaks off before its end-of-track event, the last track has to be
      // closed with an end marker.
      const auto last = events_of(song->Tracks[song->TrackCount - 1]);
      EXPECT_EQ(+last.back().Time, MIDI_ENDTIME) << c.name;
    }
  }
}

// The note-off lacks its second data byte, so it is dropped entirely instead of being stored with
// a made-up value.
TEST(SmfReader, KeepsWhatATruncatedTrackHeld) {
  const Bytes image = cat({smf_header(0, 1, 96), smf_track({0x00, 0x90, 60, 100, 0x10, 0x80, 60})});
  Song song;
  ASSERT_TRUE(expand(image, song.get()).ok);
  EXPECT_EQ(describe(song->Tracks[1]), (Lines{"0 90 60 100", "end"}));
}

TEST(SmfReader, ATrackWhoseTimesWouldReachTheEndMarkerIsReadUpToThere) {
  // Sixteen of the longest deltas come to 0xFFFFFFF0; the next note would land on 0xFFFFFFFF,
  // the end marker's time, and one more would wrap round to a small time.
  for (const std::uint32_t last_delta : {0x0Fu, 0x20u}) {
    Bytes events;
    for (int i = 0; i < 16; ++i) events = cat({events, vlq(0x0FFFFFFF), {0x90, 60, 100}});
    // With 0x0F the sum is exactly 0xFFFFFFFF, and with 0x20 it wraps to 0x10. Both must stop the
    // reading, or the track would hold a false end marker or times that run backwards.
    events = cat({events, vlq(last_delta), {0x90, 62, 100}});
    Song song;
    ASSERT_TRUE(expand(cat({smf_header(0, 1, 96), smf_track(events)}), song.get()).ok);
    const auto got = events_of(song->Tracks[1]);
    ASSERT_EQ(got.size(), 17u) << last_delta;  // the sixteen notes that fit, then the end marker
    EXPECT_EQ(+got[15].Time, 0xFFFFFFF0u) << last_delta;
    EXPECT_EQ(+got[16].Time, MIDI_ENDTIME) << last_delta;
  }
}

// The header promises two tracks and the image has one, so the load fails after the format is
// recognised. The odd starting value of kind shows that it was really written, and boxes() also
// checks that no beep sounded.
TEST(ExpandFile, SilentWithoutShowErrorsAndKindWrittenBeforeFailing) {
  MessageLog log;
  Song song;
  const Bytes image = cat({smf_header(1, 2, 96), smf_track(end_of_track())});
  BYTE kind = 0xEE;
  EXPECT_FALSE(MIDI_EXPANDFILE(image.data(), static_cast<DWORD>(image.size()), song.get(), &kind, FALSE));
  EXPECT_EQ(kind, MIDI_KIND_SMF);
  EXPECT_TRUE(log.boxes().empty());
  // A null song must make the call return FALSE, even with messages enabled.
  EXPECT_FALSE(MIDI_EXPANDFILE(image.data(), static_cast<DWORD>(image.size()), nullptr, &kind, TRUE));
}

}  // namespace

namespace {

// A format 1 song: an empty first track, then `notes` note pairs on channel 1 with a lyric every
// 100 notes, then a note on channel 4 (which spills to slot N + 4) and one more on channel 1.
Bytes long_track_song(int notes) {
  Bytes events;
  const Bytes lyric = meta(0, 0x05, text("x"));
  for (int i = 0; i < notes; ++i) {
    const auto key = static_cast<std::uint8_t>(i % 100);
    // Seven bytes per note: a note-on one tick after the previous event, then a running-status
    // note with velocity 0 one tick later, so note i covers ticks 2i + 1 and 2i + 2. The status is
    // written out each time because a lyric, being a meta event, cancels running status. Keys stay
    // below 100, so they can't be taken for status bytes.
    events.insert(events.end(), {0x01, 0x91, key, 100, 0x01, key, 0});
    if (i % 100 == 99) events.insert(events.end(), lyric.begin(), lyric.end());
  }
  events.insert(events.end(), {0x00, 0x94, 1, 2, 0x00, 0x91, 3, 4, 0x00, 0xFF, 0x2F, 0x00});
  return cat({smf_header(1, 2, 96), smf_track(end_of_track()), smf_track(events)});
}

// Returns void because the ASSERT macros leave the function with a plain return. A failure
// therefore ends this check but not the calling test.
void expect_long_track(TMidiSong* song, int notes) {
  ASSERT_EQ(song->TrackCount, 3);
  const auto events = events_of(song->Tracks[1]);
  // Two events per note, one lyric per full hundred, the closing note and the end marker: 1234
  // notes give 2468 + 12 + 2 = 2482.
  ASSERT_EQ(events.size(), static_cast<std::size_t>(2 * notes + notes / 100 + 2));
  std::size_t at = 0;
  // For a lyric only time and kind are compared, since its content sits behind Block.
  auto same = [](const TMidiEvent& e, DWORD time, BYTE kind, BYTE d1, BYTE d2) {
    return e.Time == time && e.Kind == kind && (kind == 0x05 || (e.Data[0] == d1 && e.Data[1] == d2));
  };
  for (int i = 0; i < notes; ++i) {
    const auto key = static_cast<BYTE>(i % 100);
    const auto t = static_cast<DWORD>(2 * i);
    ASSERT_TRUE(same(events[at], t + 1, 0x90, key, 100)) << i << ": " << describe(events[at]);
    ASSERT_TRUE(same(events[at + 1], t + 2, 0x90, key, 0)) << i << ": " << describe(events[at + 1]);
    at += 2;
    if (i % 100 == 99) {
      ASSERT_TRUE(same(events[at], t + 2, 0x05, 0, 0)) << i << ": " << describe(events[at]);
      ++at;
    }
  }
  EXPECT_EQ(describe(events[at++]), std::to_string(2 * notes) + " 90 3 4");
  EXPECT_EQ(describe(events[at]), "end");
  EXPECT_EQ(+song->Tracks[1]->Allocated, +song->Tracks[1]->Used);
  EXPECT_EQ(song->Tracks[1]->Channel, 1);
  // N is 2, so the channel 4 note first lands in slot 6 and is then compacted to index 2.
  EXPECT_EQ(describe(song->Tracks[2]), (Lines{std::to_string(2 * notes) + " 90 1 2", "end"}));
  EXPECT_EQ(song->Tracks[2]->Channel, 4);
}

TEST(SmfReader, LongTracksKeepEveryEventInOrderAcrossBlockGrowth) {
  // 1234 notes cross several growth steps; 100000 make a block of some megabytes.
  for (const int notes : {1234, 100000}) {
    const Bytes image = long_track_song(notes);
    for (int load = 0; load < 2; ++load) {  // the second load reuses the first one's released memory
      Song song;
      ASSERT_TRUE(expand(image, song.get()).ok) << notes;
      expect_long_track(song.get(), notes);
    }
  }
}

// Event 0 is the note-on at tick 1, so its removal brings the note-off at tick 2 to the front.
// Used counts bytes, hence the drop by one event size. The inserted event has time 0 and must go
// ahead of everything else without disturbing the end marker.
TEST(DeleteEvent, WorksOnLargeBlocks) {
  Song song;
  ASSERT_TRUE(expand(long_track_song(100000), song.get()).ok);
  TMidiTrack* track = song->Tracks[1];
  const DWORD used = track->Used;
  MIDI_DELETEEVENT(song.get(), 1, 0);
  EXPECT_EQ(+track->Used, used - sizeof(TMidiEvent));
  EXPECT_EQ(describe(events_of(track).front()), "2 90 0 0");
  const TMidiEvent note = event(0, 0x90, 9, 9);
  MIDI_INSERTEVENT(song.get(), 1, MIDI_NOCHANNEL, &note);  // grows a trimmed large block
  EXPECT_EQ(describe(events_of(track).front()), "0 90 9 9");
  EXPECT_EQ(describe(events_of(track).back()), "end");
}

}  // namespace
