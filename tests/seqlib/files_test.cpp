// Songs read from and written to files through the multimedia file services.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "song_helpers.h"
#include "support/temp_dir.h"
#include "writer/smf_writer.h"

using namespace seqtest;
using Lines = std::vector<std::string>;

namespace {

Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// An SND song on channel 0 with program 2 at time 0, naming its bank.
Bytes snd_song(const std::string& bank = "INSTR.BNK") {
  // The name starts at byte 10, behind six magic bytes, the divisor, the signature byte and the
  // name's length.
  Bytes image = cat({text("Z&QSND"), le16(19886), {0x44, static_cast<std::uint8_t>(bank.size())}, text(bank)});
  // Events start at byte 86 whatever the length of the bank name; a name over 76 characters would
  // be cut here.
  image.resize(86, 0);
  // An event has four bytes: 0x20 is type 1 (program 2) and 0x60 is type 3 (note on, key 60), both
  // on channel 0. The time 0xFFFF ends the list.
  return cat({image, {0, 0, 0x20, 2}, {1, 0, 0x60, 60}, {0xFF, 0xFF, 0, 0}});
}

// Each of the 128 names has 13 bytes, a length and up to 12 characters, which makes the 1664. The
// prefix can have at most 9 characters, because the highest numbers add three. The 0xAA left
// behind each name shows up if a reader ignores the length.
Bytes bank_file(const std::string& prefix = "Voice") {
  Bytes bank(2056 + 1664, 0xAA);  // the part before the names is not read
  for (int p = 0; p < 128; ++p) {
    const std::string name = prefix + std::to_string(p);
    bank[2056 + p * 13] = static_cast<std::uint8_t>(name.size());
    std::memcpy(&bank[2056 + p * 13 + 1], name.data(), name.size());
  }
  return bank;
}

struct Loaded {
  bool ok;
  BYTE kind;
  std::vector<Box> boxes;
};

Loaded load(const std::string& path, TMidiSong* song) {
  MessageLog log;
  // A start value that lets a test see whether the call wrote a kind at all.
  BYTE kind = 0xEE;
  const bool ok = MIDI_EXPANDFILE(path.c_str(), 0, song, &kind, TRUE) != FALSE;
  return {ok, kind, log.boxes()};
}

TEST(SongFiles, SndSongFindsItsBankBesideIt) {
  orv::testing::TempDir dir;
  write_file(dir.at("TUNE.SND"), snd_song());
  {
    Song song;
    const auto r = load(dir.at("TUNE.SND"), song.get());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.kind, MIDI_KIND_SND);
    EXPECT_STREQ(song->Title, "TUNE.SND");
    ASSERT_EQ(song->TrackCount, 2);
    EXPECT_EQ(song->Tracks[1]->Program, 2);
    EXPECT_STREQ(song->Tracks[1]->Name, "") << "no bank file: no names";
  }
  write_file(dir.at("INSTR.BNK"), bank_file());
  Song song;
  ASSERT_TRUE(load(dir.at("TUNE.SND"), song.get()).ok);
  EXPECT_STREQ(song->Tracks[1]->Name, "Voice2");
  // Song time 1 becomes tick 13, and the velocity is 100 because the song sets no volume.
  EXPECT_EQ(describe(song->Tracks[1]), (Lines{"13 90 60 100", "end"}));
}

TEST(SongFiles, SndBankIsFoundWhateverTheCaseOfItsName) {
  orv::testing::TempDir dir;
  dir.make_dir("Songs");
  write_file(dir.at("Songs/TUNE.SND"), snd_song("stdbank.snb"));
  write_file(dir.at("Songs/STDBANK.SNB"), bank_file("Upper"));
  // The second path differs in case from the directory and file on disk, so the song itself has to
  // be found that way too.
  for (const char* song_name : {"Songs/TUNE.SND", "SONGS/tune.snd"}) {
    Song song;
    ASSERT_TRUE(load(dir.at(song_name), song.get()).ok) << song_name;
    ASSERT_EQ(song->TrackCount, 2) << song_name;
    EXPECT_STREQ(song->Tracks[1]->Name, "Upper2") << song_name;
  }
  // A bank in the very case the song gives wins over the other.
  write_file(dir.at("Songs/stdbank.snb"), bank_file("Lower"));
  Song song;
  ASSERT_TRUE(load(dir.at("Songs/TUNE.SND"), song.get()).ok);
  EXPECT_STREQ(song->Tracks[1]->Name, "Lower2");
}

TEST(SongFiles, UnreadableFilesLeaveTheSongAlone) {
  orv::testing::TempDir dir;
  Song song;
  std::strcpy(song->Title, "untouched");
  const auto missing = load(dir.at("missing.mid"), song.get());
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.kind, 0xEE) << "no format was recognised";
  EXPECT_EQ(missing.boxes, std::vector<Box>{kReadErrorBox});
  EXPECT_STREQ(song->Title, "untouched");

  // A file of no bytes can still be read, so the failure comes from recognising the format and
  // shows a different box.
  write_file(dir.at("empty.mid"), {});
  const auto empty = load(dir.at("empty.mid"), song.get());
  EXPECT_FALSE(empty.ok);
  EXPECT_EQ(empty.boxes, std::vector<Box>{kUnknownBox});
  EXPECT_STREQ(song->Title, "") << "the image was there, so the record was zero-filled";
}

TEST(SongFiles, SaveWritesTheSameBytesAsTheWriterAndReplacesTheFile) {
  orv::testing::TempDir dir;
  const Bytes source = cat({smf_header(0, 1, 96), smf_track(cat({meta(0, 0x03, text("Saved")), {0x00, 0x90, 60, 100},
                                                                  {0x60, 0x80, 60, 0}, end_of_track()}))});
  Song song;
  ASSERT_TRUE(expand(source, song.get()).ok);
  write_file(dir.at("out.mid"), Bytes(100000, 0x55));  // longer than the song: must not survive
  MessageLog log;
  ASSERT_TRUE(MIDI_SAVEFILE(dir.at("out.mid").c_str(), song.get(), 0));
  EXPECT_TRUE(log.boxes().empty());
  Bytes expected;
  // The writer hands its output over in pieces; joined in order they are the bytes the saved file
  // has to match.
  ASSERT_TRUE(orv::seqlib::write_smf(song.record, [&](std::span<const std::uint8_t> b) {
    expected.insert(expected.end(), b.begin(), b.end());
    return true;
  }));
  EXPECT_EQ(read_file(dir.at("out.mid")), expected);

  Song again;
  ASSERT_TRUE(load(dir.at("out.mid"), again.get()).ok);
  EXPECT_STREQ(again->Title, "Saved");
  // The note off went in as status 0x80 and comes back as 0x90 with velocity 0, so a round trip
  // keeps the meaning but not the status byte.
  EXPECT_EQ(describe(again->Tracks[1]), (Lines{"0 90 60 100", "96 90 60 0", "end"}));
}

}  // namespace
