/*
 * Checks the bytes that write_smf makes from a song, and that a song survives being written and
 * read back. Tests put a song together with build, turn it into bytes with written and pick one
 * track's events out with chunk, to compare them with an expected list. Fields such as the title,
 * tempo or programs are changed after build, because build sets the division, tempo and time
 * signature itself. The round trip takes its song from expand instead, and the last test goes
 * through MIDI_SAVEFILE to see how a failed save is reported.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/data_block.h"
#include "model/kinds.h"
#include "song_helpers.h"
#include "writer/smf_writer.h"

using namespace seqtest;
using Lines = std::vector<std::string>;

namespace {

// Collects the pieces handed to the callback, in order, into one image. A failed write is recorded
// as a test failure, but the bytes so far are still returned, so the caller goes on to compare
// them.
Bytes written(TMidiSong* song) {
  Bytes out;
  EXPECT_TRUE(orv::seqlib::write_smf(*song, [&](std::span<const std::uint8_t> b) {
    out.insert(out.end(), b.begin(), b.end());
    return true;
  }));
  return out;
}

// A song as a reader delivers it: a conductor track and `tracks` more.
void build(TMidiSong* song, const std::vector<std::vector<TMidiEvent>>& tracks, const std::vector<BYTE>& channels) {
  song->Division = 96;
  song->Tempo = 120;
  // The high byte comes first in the file: 0x0402 and 0x1808 are written as 4, 2, 24, 8, which is
  // 4/4 time with the denominator as a power of two.
  song->TimeSigA = 0x0402;
  song->TimeSigB = 0x1808;
  const TMidiEvent end = event(MIDI_ENDTIME, 0);
  for (std::size_t slot = 0; slot < tracks.size(); ++slot) {
    // A failing ASSERT leaves only build, not the test that called it, and TrackCount is then not
    // set. channels needs an entry for each slot.
    for (const auto& e : tracks[slot]) ASSERT_TRUE(MIDI_ADDEVENT(song, static_cast<BYTE>(slot), channels[slot], &e));
    ASSERT_TRUE(MIDI_ADDEVENT(song, static_cast<BYTE>(slot), channels[slot], &end));
  }
  song->TrackCount = static_cast<BYTE>(tracks.size());
}

// Returns the events of the track chunk at index, counted from 0, without its 8 bytes of tag and
// length. It starts after the 14 byte file header and hops from chunk to chunk by their big-endian
// lengths, so index must name a chunk that exists.
Bytes chunk(const Bytes& file, int index) {
  std::size_t at = 14;
  for (;;) {
    const std::size_t length = (file[at + 4] << 24) | (file[at + 5] << 16) | (file[at + 6] << 8) | file[at + 7];
    if (index-- == 0) return Bytes(file.begin() + at + 8, file.begin() + at + 8 + length);
    at += 8 + length;
  }
}

TEST(SmfWriter, HeaderConductorAndTrackStarts) {
  Song song;
  build(song.get(), {{}, {event(0, 0x90, 60, 100)}, {}}, {0, 2, 9});
  std::strcpy(song->Title, "Tune");
  std::strcpy(song->Notice, "(c)");
  std::strcpy(song->WavetableName, "MY.WTB");
  song->TimeSigA = 0x0603;
  song->TimeSigB = 0x2408;
  std::strcpy(song->Tracks[1]->Name, "Lead");
  song->Tracks[1]->Program = 33;
  // This track has a program but no name, so its chunk starts straight with the program change and
  // holds no empty name event.
  song->Tracks[2]->Program = 1;
  const Bytes file = written(song.get());
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 14), (Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0, 96}));
  EXPECT_EQ(chunk(file, 0), cat({{0, 0xFF, 3, 4}, text("Tune"), {0, 0xFF, 2, 3}, text("(c)"), {0, 0xFF, 0x0E, 6},
                                 text("MY.WTB"), {0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20}, {0, 0xFF, 0x58, 4, 6, 3, 0x24, 8},
                                 end_of_track()}));
  // The program change's status carries over to the first note, which leaves its own out.
  EXPECT_EQ(chunk(file, 1), cat({{0, 0xFF, 3, 4}, text("Lead"), {0, 0xC2, 33}, {0, 0x92, 60, 100}, end_of_track()}));
  EXPECT_EQ(chunk(file, 2), cat({{0, 0xC9, 1}, end_of_track()}));
}

TEST(SmfWriter, RunningStatusDeltasAndNoteOffs) {
  Song song;
  build(song.get(),
        {{},
         {event(0, 0x90, 60, 100), event(96, 0x90, 62, 100), event(100, 0x80, 60, 64), event(100, 0x00, 1, 0),
          event(300, 0xB0, 7, 90), event(300, 0xC0, 5), event(0x200, 0xE0, 0, 64), event(0x200, 0x0F, 1, 2, 3, 4),
          event(0x4200, 0xD0, 9)}},
        {0, 2});
  const Bytes file = written(song.get());
  // Times become differences: 300 - 100 = 200 is 0x81 0x48 (1 * 128 + 72), and 0x4200 - 0x200 =
  // 16384 is the smallest delta that needs three bytes. The low half of a status byte is the
  // track's channel, here 2.
  EXPECT_EQ(chunk(file, 1), cat({{0, 0xC2, 0},
                                 {0, 0x92, 60, 100},
                                 {0x60, 62, 100},
                                 {4, 60, 0},  // the note off, as a note on with velocity 0
                                 {0x81, 0x48, 0xB2, 7, 90},  // the dropped sequence number's time is not lost
                                 {0, 0xC2, 5},
                                 {0x81, 0x54, 0xE2, 0, 64},
                                 {0x81, 0x80, 0x00, 0xD2, 9},
                                 end_of_track()}));
  const auto events = events_of(song->Tracks[1]);
  EXPECT_EQ(describe(events[2]), "100 90 60 0") << "the song's note off was changed too";
}

TEST(SmfWriter, MetaAndSystemEventsBreakRunningStatus) {
  Song song;
  TMidiEvent lyric = event(0, 0x05);
  lyric.Block = orv::seqlib::data::new_text("la");
  // This event gets no block, and is expected as a text of length 0.
  TMidiEvent nil_text = event(0, 0x01);
  TMidiEvent smpte = event(0, 0x54);
  const std::uint8_t smpte_bytes[] = {1, 2, 3, 4, 5};
  smpte.Block = orv::seqlib::data::new_smpte(smpte_bytes);
  TMidiEvent sysex = event(0, 0xF0);
  const std::uint8_t message[] = {0xF0, 0x43, 0x10, 0xF7};
  sysex.Block = orv::seqlib::data::new_sysex(message);
  TMidiEvent host_sysex = event(0, 0xF0);  // a host block without its F0
  const std::uint8_t after_status[] = {0x41, 0xF7};
  host_sysex.Block = orv::seqlib::data::new_sysex(after_status);
  build(song.get(),
        {{},
         {event(0, 0x90, 1, 1), lyric, event(0, 0x90, 2, 2), nil_text, smpte, event(0, 0x90, 3, 3), sysex,
          event(0, 0x90, 4, 4), host_sysex, event(0, 0x51, 1, 2, 3), event(0, 0x58, 1, 2, 3, 4), event(0, 0x59, 0xFE, 1),
          event(0, 0xF2, 5, 6), event(0, 0x90, 5, 5), event(0, 0xF3, 7), event(0, 0xF8), event(0, 0x90, 6, 6)}},
        {0, 0});
  const Bytes file = written(song.get());
  // The F0 that opens a stored block serves as the status byte and is not counted, so F0 43 10 F7
  // gets length 3, while the host block without it gets length 2. A note after a meta or system
  // event spells out its 0x90 again, even after the single byte F8.
  EXPECT_EQ(chunk(file, 1), cat({{0, 0xC0, 0},  {0, 0x90, 1, 1}, {0, 0xFF, 5, 2, 'l', 'a'}, {0, 0x90, 2, 2},
                                 {0, 0xFF, 1, 0}, {0, 0xFF, 0x54, 5, 1, 2, 3, 4, 5}, {0, 0x90, 3, 3},
                                 {0, 0xF0, 3, 0x43, 0x10, 0xF7}, {0, 0x90, 4, 4}, {0, 0xF0, 2, 0x41, 0xF7},
                                 {0, 0xFF, 0x51, 3, 1, 2, 3}, {0, 0xFF, 0x58, 4, 1, 2, 3, 4}, {0, 0xFF, 0x59, 2, 0xFE, 1},
                                 {0, 0xF2, 5, 6}, {0, 0x90, 5, 5}, {0, 0xF3, 7}, {0, 0xF8}, {0, 0x90, 6, 6},
                                 end_of_track()}));
}

TEST(SmfWriter, TextsAndTemposAtTheirLimits) {
  Song song;
  build(song.get(), {{}}, {0});
  // 127 is the longest length that fits in one byte of a variable-length number.
  std::memset(song->Title, 'T', 129);
  struct Case {
    WORD tempo;
    Bytes bytes;
  };
  // The bytes are microseconds per quarter, 60000000 / tempo. Tempo 0 is written as 120; 3 would
  // give 20000000, which is over three bytes and is held at 0xFFFFFF; 65535 gives 915.5, rounded
  // down to 0x393.
  for (const auto& c : std::vector<Case>{{120, {0x07, 0xA1, 0x20}}, {0, {0x07, 0xA1, 0x20}}, {3, {0xFF, 0xFF, 0xFF}},
                                         {65535, {0x00, 0x03, 0x93}}}) {
    song->Tempo = c.tempo;
    const Bytes conductor = chunk(written(song.get()), 0);
    EXPECT_EQ(Bytes(conductor.begin(), conductor.begin() + 4), (Bytes{0, 0xFF, 3, 127})) << "title cut to 127";
    // The title event takes 4 + 127 = 131 bytes, so the 7 byte tempo event starts at 131.
    EXPECT_EQ(Bytes(conductor.begin() + 131, conductor.begin() + 138), cat({{0, 0xFF, 0x51, 3}, c.bytes})) << c.tempo;
  }
}

TEST(SmfWriter, ReadsBackIntoTheSameSong) {
  // A format 0 song: read, written as format 1, read again.
  const Bytes source = cat({smf_header(0, 1, 480),
                            smf_track(cat({meta(0, 0x03, text("Round")), meta(0, 0x51, {0x06, 0x1A, 0x80}),
                                           {0x00, 0xC1, 40}, {0x00, 0x91, 60, 100}, {0x00, 0x99, 36, 90},
                                           {0x83, 0x60, 0x81, 60, 64}, {0x00, 0x89, 36, 0},
                                           {0x00, 0xF0, 0x03, 0x7D, 0x01, 0xF7}, meta(10, 0x05, text("word")),
                                           {0x00, 0xB1, 7, 80}, end_of_track()}))});
  Song first;
  ASSERT_TRUE(expand(source, first.get()).ok);
  const Bytes file = written(first.get());
  EXPECT_EQ(file[9], 1) << "format 1";
  Song second;
  ASSERT_TRUE(expand(file, second.get()).ok);
  EXPECT_STREQ(second->Title, "Round");
  EXPECT_EQ(+second->Tempo, +first->Tempo);
  // The source's division of 480 ends up as 240.
  EXPECT_EQ(+second->Division, 240);
  ASSERT_EQ(second->TrackCount, first->TrackCount);
  for (int slot = 0; slot < first->TrackCount; ++slot) {
    EXPECT_EQ(second->Tracks[slot]->Channel, first->Tracks[slot]->Channel) << slot;
    EXPECT_EQ(second->Tracks[slot]->Program, first->Tracks[slot]->Program) << slot;
    // The description covers only time, kind and two data bytes, so the contents of the system
    // exclusive and lyric blocks are checked separately below.
    EXPECT_EQ(describe(second->Tracks[slot]), describe(first->Tracks[slot])) << slot;
  }
  const auto conductor = events_of(second->Tracks[0]);
  // The system exclusive, the lyric and the end marker; title and tempo live in the song record,
  // not among the events.
  ASSERT_EQ(conductor.size(), 3u);
  EXPECT_EQ(sysex_block_of(conductor[0]), (Bytes{0xF0, 0x7D, 0x01, 0xF7})) << "system exclusive byte for byte";
  EXPECT_EQ(text_of(conductor[1]), "word");
  EXPECT_EQ(second->Tracks[1]->Program, 40);
}

TEST(SaveFile, WithoutAFileReportsTheWriteError) {
  // Must exist before the save, since boxes are captured only while it is alive.
  MessageLog log;
  Song song;
  build(song.get(), {{}}, {0});
  EXPECT_FALSE(MIDI_SAVEFILE("/nonexistent-folder/x.mid", song.get(), 0));
  EXPECT_EQ(log.boxes(), std::vector<Box>{kWriteErrorBox});
}

}  // namespace
