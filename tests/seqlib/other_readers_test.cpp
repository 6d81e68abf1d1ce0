/*
 * Builds SND, ROL and CMF images byte by byte and checks the songs that the readers make of them.
 * The three image functions hold the file layouts; a test passes their bytes to expand, or to
 * read_with when the reader has to know a file name or ask for a bank. FakeBank stands in for the
 * bank file and logs what was asked of it. In the resulting songs the notes start at Tracks[1],
 * and a channel or voice without events gets no track, so a track's index does not tell its
 * channel.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "readers/readers.h"
#include "song_helpers.h"

using namespace seqtest;
using Lines = std::vector<std::string>;
using orv::seqlib::ImageOrigin;

namespace {

// ---- SND

struct SndEvent {
  // Counted from the start of the song and not from the event before: 10 becomes tick 130 and 12
  // becomes 156, at 13 ticks a unit.
  std::uint16_t time;
  // Stored in the top three bits of a byte: 0 is note off, 1 program, 2 volume and 3 note on. The
  // channel has the five bits below, so it can go up to 31.
  std::uint8_t type;
  std::uint8_t channel;
  std::uint8_t value;
};

// The signature byte has the beats in its high half and the beat note in its low half. 0x34 is
// read as 0x0302: three beats, and a 2 because 4 is two to the power of 2.
Bytes snd_image(std::uint16_t divisor, std::uint8_t signature, const std::string& bank, const std::vector<SndEvent>& events,
                bool terminated = true) {
  Bytes image = cat({text("Z&QSND"), le16(divisor), {signature, static_cast<std::uint8_t>(bank.size())}, text(bank)});
  image.resize(86, 0);
  for (const auto& e : events) {
    image = cat({image, le16(e.time), {static_cast<std::uint8_t>(e.type << 5 | e.channel), e.value}});
  }
  if (terminated) image = cat({image, {0xFF, 0xFF, 0, 0}});
  return image;
}

// Bank names at their file offset: entry p is "Instr<p>".
struct FakeBank {
  std::vector<std::string> asked;
  bool present = true;
  // The callback keeps a pointer to this object, so the FakeBank has to outlive each read that
  // uses the origin.
  ImageOrigin origin(const char* file_name) {
    return ImageOrigin{file_name, [this](const std::string& name, std::uint32_t offset, std::uint32_t length)
                                      -> std::optional<std::vector<std::uint8_t>> {
                         asked.push_back(name + "@" + std::to_string(offset) + "+" + std::to_string(length));
                         if (!present) return std::nullopt;
                         // The loop fills 128 entries of 13 bytes, so the length asked for must be
                         // at least 1664.
                         Bytes names(length, 0);
                         for (int p = 0; p < 128; ++p) {
                           // Entry 5 claims 20 characters: only 12 fit.
                           const std::string n = p == 5 ? "ABCDEFGHIJKLMNOPQRST" : "Instr" + std::to_string(p);
                           names[p * 13] = static_cast<std::uint8_t>(n.size());
                           std::memcpy(&names[p * 13 + 1], n.data(), std::min<std::size_t>(n.size(), 12));
                         }
                         return names;
                       }};
  }
};

struct Read {
  bool ok = false;
  BYTE kind = 0xEE;
};

Read read_with(const Bytes& image, TMidiSong* song, const ImageOrigin& origin) {
  MessageLog log;
  Read r;
  r.ok = orv::seqlib::expand_image(image, *song, &r.kind, true, origin) != FALSE;
  return r;
}

TEST(SndReader, HeaderValuesEventsAndVolumes) {
  // A channel's slot is its number plus one. A volume changes only the notes that follow it, so
  // key 64 on channel 18 still has velocity 100 while key 65 gets 62. Both volumes fit value * 127
  // / 63: 63 gives 127, and 31 gives 62.49, stored as 62.
  const Bytes image = snd_image(19886, 0x34, "BANK.BNK",
                                {{0, 1, 0, 19},     // initial program of slot 1
                                 {0, 2, 2, 63},     // channel 2 at full volume
                                 {10, 3, 2, 60},    // note on at 130
                                 {12, 0, 2, 60},    // note off at 156
                                 {12, 1, 2, 7},     // a later program change is an event
                                 {14, 3, 18, 64},   // channel 18 plays MIDI channel 2 in slot 19
                                 {15, 2, 18, 31},   // volume 31 -> 62
                                 {16, 3, 18, 65},
                                 {20, 5, 0, 1}});   // type 5 carries nothing
  Song song;
  FakeBank bank;
  const auto r = read_with(image, song.get(), bank.origin("C:\\MUSIC\\SONGS\\TUNE.SND"));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.kind, MIDI_KIND_SND);
  EXPECT_STREQ(song->Title, "TUNE.SND");
  EXPECT_EQ(bank.asked, Lines{"C:\\MUSIC\\SONGS\\BANK.BNK@2056+1664"});
  EXPECT_EQ(+song->Division, 48);
  // The tempo is the PC timer's rate of about 1,193,182 a second divided by the divisor: 19886
  // gives 60, 1193 gives 1000, and 65536 gives 18.2, stored as 18.
  EXPECT_EQ(+song->Tempo, 60);
  EXPECT_EQ(+song->TimeSigA, 0x0302);
  EXPECT_EQ(+song->TimeSigB, 0x1808);
  // Slot 1 held only its initial program, which is no event, so it has no track.
  ASSERT_EQ(song->TrackCount, 3);
  // Empty slots are closed up, so channel 2 moved from slot 3 to 1 and channel 18 from slot 19 to
  // 2.
  EXPECT_EQ(describe(song->Tracks[1]), (Lines{"130 90 60 127", "156 90 60 0", "156 c0 7 0", "end"}));
  EXPECT_EQ(song->Tracks[1]->Channel, 2);
  // Channel 2 had no program at time 0, so it keeps program 0 and that name; the later change to 7
  // does not rename the track.
  EXPECT_STREQ(song->Tracks[1]->Name, "Instr0");
  EXPECT_EQ(describe(song->Tracks[2]), (Lines{"182 90 64 100", "208 90 65 62", "end"}));
  EXPECT_EQ(song->Tracks[2]->Channel, 2);
}

TEST(SndReader, InitialProgramNamesTheTrackFromTheBank) {
  const Bytes image = snd_image(1193, 0x44, "GM.BNK", {{0, 1, 0, 19}, {0, 1, 1, 5}, {1, 3, 0, 60}, {1, 3, 1, 61}});
  struct Case {
    const char* file;
    bool bank_present;
    const char* bank_path;
    const char* name0;
    const char* name1;
  };
  // The bank is looked for in the song's own directory, with either kind of slash, and by its bare
  // name when the song's path has no directory.
  const std::vector<Case> cases = {
      {"C:\\SONGS\\A.SND", true, "C:\\SONGS\\GM.BNK", "Instr19", "ABCDEFGHIJKL"},
      {"C:\\A.SND", true, "C:\\GM.BNK", "Instr19", "ABCDEFGHIJKL"},
      {"/home/u/a.snd", true, "/home/u/GM.BNK", "Instr19", "ABCDEFGHIJKL"},
      {"A.SND", false, "GM.BNK", "", ""},
  };
  for (const auto& c : cases) {
    Song song;
    FakeBank bank;
    bank.present = c.bank_present;
    ASSERT_TRUE(read_with(image, song.get(), bank.origin(c.file)).ok) << c.file;
    EXPECT_EQ(bank.asked.at(0), std::string(c.bank_path) + "@2056+1664") << c.file;
    ASSERT_EQ(song->TrackCount, 3) << c.file;
    EXPECT_EQ(+song->Tempo, 1000) << c.file;
    EXPECT_EQ(+song->TimeSigA, 0x0402) << c.file;
    EXPECT_EQ(song->Tracks[1]->Program, 19) << c.file;
    EXPECT_STREQ(song->Tracks[1]->Name, c.name0) << c.file;
    EXPECT_EQ(song->Tracks[2]->Program, 5) << c.file;
    EXPECT_STREQ(song->Tracks[2]->Name, c.name1) << c.file;
  }
}

TEST(SndReader, FromMemoryAndDamagedImages) {
  Song song;
  // In memory: no title, no bank. A divisor of 0 counts as 65536, as the PC timer takes it.
  ASSERT_TRUE(expand(snd_image(0, 0x40, "X", {{1, 3, 0, 60}}), song.get()).ok);
  EXPECT_STREQ(song->Title, "");
  EXPECT_EQ(+song->Tempo, 18);
  EXPECT_EQ(+song->TimeSigA, 0x0401) << "a beat note of 0 takes the smallest power";
  // Expanding zero-fills the record, so the tracks have to be released before it is used again or
  // their pointers would be lost.
  MIDI_DELETEFILE(song.get());

  // Without its terminator the events end with the image, and a cut event is dropped.
  Bytes cut = snd_image(1193, 0x44, "", {{1, 3, 0, 60}, {2, 0, 0, 60}}, false);
  cut.pop_back();
  ASSERT_TRUE(expand(cut, song.get()).ok);
  EXPECT_EQ(describe(song->Tracks[1]), (Lines{"13 90 60 100", "end"}));
  MIDI_DELETEFILE(song.get());

  const Bytes whole = snd_image(1193, 0x44, "", {});
  const auto header_cut = expand(Bytes(whole.begin(), whole.begin() + 40), song.get());
  EXPECT_FALSE(header_cut.ok);
  EXPECT_EQ(header_cut.boxes, std::vector<Box>{kCorruptBox});
  EXPECT_EQ(song->TrackCount, 0);
}

// ---- ROL

struct RolNote {
  // Note 0 is a rest: it makes no event, but its duration moves the time on.
  std::uint16_t note;
  std::uint16_t duration;
};
struct RolVoice {
  std::vector<RolNote> notes;
  // An instrument at time 0 names the track, the last one if there are several; one that comes
  // later does not change the name.
  std::vector<std::pair<std::uint16_t, std::string>> instruments;
};

Bytes le32(std::uint32_t v) { return cat({le16(static_cast<std::uint16_t>(v)), le16(static_cast<std::uint16_t>(v >> 16))}); }

Bytes rol_image(std::uint16_t ticks_per_beat, std::uint16_t beats_per_measure, bool nine_voices, float tempo,
                const std::vector<RolVoice>& voices, int voice_count) {
  Bytes image(203, 0);
  image[2] = 4;
  image[44] = static_cast<std::uint8_t>(ticks_per_beat);
  image[45] = static_cast<std::uint8_t>(ticks_per_beat >> 8);
  image[46] = static_cast<std::uint8_t>(beats_per_measure);
  image[53] = nine_voices ? 1 : 0;
  const Bytes t = le32(std::bit_cast<std::uint32_t>(tempo));
  std::copy(t.begin(), t.end(), image.begin() + 197);
  image[201] = 2;  // two tempo events, skipped
  image = cat({image, Bytes(12, 0x55)});
  for (int v = 0; v < voice_count; ++v) {
    const RolVoice voice = v < static_cast<int>(voices.size()) ? voices[v] : RolVoice{};
    std::uint16_t total = 0;
    // The image stores no note count. The sum of the durations is all that tells a reader where
    // the notes end.
    for (const auto& n : voice.notes) total = static_cast<std::uint16_t>(total + n.duration);
    image = cat({image, Bytes(15, 'n'), le16(total)});
    for (const auto& n : voice.notes) image = cat({image, le16(n.note), le16(n.duration)});
    image = cat({image, Bytes(15, 'i'), le16(static_cast<std::uint16_t>(voice.instruments.size()))});
    for (const auto& [time, name] : voice.instruments) {
      Bytes field(9, 0);
      std::memcpy(field.data(), name.data(), std::min<std::size_t>(name.size(), 9));
      image = cat({image, le16(time), field, {0}, le16(0)});
    }
    // The volume and pitch parts that close each voice take 15 + 2 + 6 + 15 + 2 = 40 bytes.
    image = cat({image, Bytes(15, 'v'), le16(1), Bytes(6, 0), Bytes(15, 'p'), le16(0)});
  }
  return image;
}

TEST(RolReader, VoicesBecomeTracksOfNotesWithInstrumentNames) {
  const std::vector<RolVoice> voices = {
      {{{0, 4}, {60, 2}, {62, 3}}, {{0, "PIANO1"}, {0, "PIANO2"}, {5, "LATER"}}},
      {},
      {{{48, 1}}, {{0, "NINECHARS"}}},  // a name that fills its 9 bytes
  };
  Song song;
  FakeBank none;
  const auto r = read_with(rol_image(4, 3, false, 119.6f, voices, 11), song.get(), none.origin("C:\\ROL\\DEMO.ROL"));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.kind, MIDI_KIND_ROL);
  EXPECT_TRUE(none.asked.empty());
  EXPECT_STREQ(song->Title, "DEMO.ROL");
  EXPECT_EQ(+song->Division, 48);
  EXPECT_EQ(+song->Tempo, 120);
  EXPECT_EQ(+song->TimeSigA, 0x0302);
  ASSERT_EQ(song->TrackCount, 3);
  // Four units a beat become 48 ticks, so a unit is 12. The rest of 4 ends at 48, key 60 lasts
  // until 48 + 24 = 72 and key 62 until 72 + 36 = 108.
  EXPECT_EQ(describe(song->Tracks[1]), (Lines{"48 90 60 100", "72 90 60 0", "72 90 62 100", "108 90 62 0", "end"}));
  EXPECT_EQ(song->Tracks[1]->Channel, 0);
  EXPECT_STREQ(song->Tracks[1]->Name, "PIANO2");
  EXPECT_EQ(describe(song->Tracks[2]), (Lines{"0 90 48 100", "12 90 48 0", "end"}));
  // The silent second voice has no track, but the channel remains the voice's own number.
  EXPECT_EQ(song->Tracks[2]->Channel, 2);
  EXPECT_STREQ(song->Tracks[2]->Name, "NINECHARS");
}

TEST(RolReader, NineVoiceModeAndTruncatedImages) {
  std::vector<RolVoice> voices(11, RolVoice{{{60, 1}}, {}});
  Song song;
  ASSERT_TRUE(expand(rol_image(16, 4, true, 90.0f, voices, 11), song.get()).ok);
  EXPECT_EQ(song->TrackCount, 10) << "nine voices read; the rest of the image is not";
  EXPECT_EQ(+song->Division, 192);
  // The low byte is 4 because 16 ticks a beat are two to the power of 4; the test above has 4
  // ticks and gets 2.
  EXPECT_EQ(+song->TimeSigA, 0x0404);
  MIDI_DELETEFILE(song.get());

  const Bytes whole = rol_image(4, 4, true, 120.0f, voices, 9);
  // The 40 bytes cut off are exactly the last voice's volume and pitch parts.
  ASSERT_TRUE(expand(Bytes(whole.begin(), whole.end() - 40), song.get()).ok) << "a cut image keeps its voices";
  EXPECT_EQ(song->TrackCount, 10) << "the last voice's notes come before the cut";
  MIDI_DELETEFILE(song.get());

  const auto cut_header = expand(Bytes(whole.begin(), whole.begin() + 100), song.get());
  EXPECT_FALSE(cut_header.ok);
  EXPECT_EQ(cut_header.boxes, std::vector<Box>{kCorruptBox});

  ASSERT_TRUE(expand(rol_image(4, 4, true, std::bit_cast<float>(0x7FC00000u), {}, 9), song.get()).ok);
  EXPECT_EQ(+song->Tempo, 120) << "a tempo that is no number";
}

// ---- CMF

Bytes cmf_image(std::uint16_t division, std::uint16_t tempo, const std::string& title, const std::string& composer,
                const Bytes& music) {
  Bytes image(40, 0);
  std::memcpy(image.data(), "CTMF", 4);
  auto put16 = [&](std::size_t at, std::uint16_t v) {
    image[at] = static_cast<std::uint8_t>(v);
    image[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  put16(12, division);
  put16(38, tempo);
  if (!title.empty()) {
    put16(14, static_cast<std::uint16_t>(image.size()));
    image = cat({image, text(title), {0}});
  }
  if (!composer.empty()) {
    put16(16, static_cast<std::uint16_t>(image.size()));
    image = cat({image, text(composer), {0}});
  }
  // This offset is set last, because the music starts behind whatever strings were added. It has
  // 16 bits, so the strings must end below 65536.
  put16(8, static_cast<std::uint16_t>(image.size()));
  return cat({image, music});
}

TEST(CmfReader, MusicByChannelWithTitleAndComposer) {
  // 0x18 is the only time step, so what follows it is at tick 24. The program change at time 0
  // becomes the track's Program and not an event. Of the tempo event's data, describe shows the
  // first two bytes, 0x07 and 0xA1, which is 161.
  const Bytes music = {0x00, 0xC1, 0x0B, 0x00, 0x91, 60, 100, 0x18, 0x81, 60, 0, 0x00, 0x90, 48, 90,
                       0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00,
                       0x00, 0x92, 1, 1};  // after the end of the track: not read
  Song song;
  const auto r = expand(cmf_image(120, 100, "Cmf Tune", "Composer", music), song.get());
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.kind, MIDI_KIND_CMF);
  EXPECT_STREQ(song->Title, "Cmf Tune");
  EXPECT_STREQ(song->Notice, "Composer");
  EXPECT_EQ(+song->Division, 120);
  EXPECT_EQ(+song->Tempo, 100);
  ASSERT_EQ(song->TrackCount, 3);
  // Tracks are ordered by channel number, so channel 0 comes first although channel 1 plays first.
  EXPECT_EQ(describe(song->Tracks[1]), (Lines{"24 90 48 90", "24 51 7 161", "end"}));
  EXPECT_EQ(describe(song->Tracks[2]), (Lines{"0 90 60 100", "24 80 60 0", "end"}));
  EXPECT_EQ(song->Tracks[2]->Program, 11);
  EXPECT_EQ(song->Tracks[2]->Channel, 1);
}

TEST(CmfReader, TitleFromTheFileNameAndOffsetsOutsideTheImage) {
  const Bytes music = {0x00, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00};
  Song song;
  FakeBank none;
  ASSERT_TRUE(read_with(cmf_image(96, 120, "", "", music), song.get(), none.origin("D:\\ANY\\SONG.CMF")).ok);
  EXPECT_STREQ(song->Title, "SONG.CMF");
  MIDI_DELETEFILE(song.get());

  Bytes bad_title = cmf_image(96, 120, "", "", music);
  bad_title[14] = 0xF0;
  bad_title[15] = 0xFF;  // title offset far outside
  bad_title[16] = 0xFF;
  bad_title[17] = 0xFF;
  ASSERT_TRUE(expand(bad_title, song.get()).ok);
  // A title offset outside the image counts as no title, and expand gives no file name to use
  // instead. Only the music offset makes the read fail when it is out of range.
  EXPECT_STREQ(song->Title, "");
  EXPECT_STREQ(song->Notice, "");
  MIDI_DELETEFILE(song.get());

  Bytes bad_music = cmf_image(96, 120, "", "", music);
  bad_music[8] = 0xFF;
  bad_music[9] = 0x7F;
  const auto r = expand(bad_music, song.get());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.boxes, std::vector<Box>{kCorruptBox});
  EXPECT_EQ(song->TrackCount, 0);
  EXPECT_FALSE(expand(Bytes{'C', 'T', 'M', 'F', 0, 0}, song.get()).ok);
}

TEST(CmfReader, LongTitlesAreCutToTheField) {
  const std::string long_title(300, 'T');
  Song song;
  ASSERT_TRUE(expand(cmf_image(96, 120, long_title, long_title, {0x00, 0xFF, 0x2F, 0x00}), song.get()).ok);
  // The field has 130 bytes, which hold 129 characters and the closing zero.
  EXPECT_EQ(std::string(song->Title), std::string(129, 'T'));
  EXPECT_EQ(std::string(song->Notice), std::string(129, 'T'));
}

}  // namespace
