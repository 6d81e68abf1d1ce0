// Loading wavetable files: the instruments a song needs, the reuse test, malformed files and
// their messages, and the collections that hold the samples.
#include <gtest/gtest.h>
#include <platform/global_memory.h>

#include <cstring>
#include <filesystem>

#include "model/kinds.h"
#include "support/temp_dir.h"
#include "synth_rig.h"
#include "wavetable/bank.h"
#include "wavetable/needs.h"
#include "wavetable/wtb_reader.h"

namespace {

using namespace synthtest;
namespace kind = orv::seqlib::kind;
using orv::seqlib::Message;
using orv::seqlib::wavetable::Bank;

// 256 entries, entry k: k + 1 bytes of value k, root key k % 128, named "I<k>".
std::vector<wtb::Instrument> numbered_table() {
  // Each entry gets its own length, value, rate and name, so a test can tell which entry it was
  // given and whether the data came with it.
  std::vector<wtb::Instrument> table;
  for (int k = 0; k < 256; ++k) {
    // The length is k + 1 so that entry 0 also has data, and the last byte, at index k, holds k:
    // entry 48 is 49 bytes of 48. Root keys wrap at 128 to stay in the MIDI key range, so entries
    // 0 and 128 share root key 0.
    auto ins = instrument(dc(static_cast<std::uint8_t>(k), static_cast<std::size_t>(k) + 1), static_cast<std::uint8_t>(k % 128),
                          11025 + static_cast<std::uint32_t>(k));
    ins.name = "I" + std::to_string(k);
    table.push_back(ins);
  }
  return table;
}

// Programs 0 and 48 on channel 0, drum keys 36 and 38; a drum note of velocity 0 and the drum
// track's own Program mark nothing.
void needy_song(Song& song) {
  // Program 0 comes from the track itself, and 48 from the change at tick 20, which has to take
  // effect for the note of that same tick. Had the track no change, only entry 0 would be marked
  // on the melodic side.
  const int melodic = song.add_track(0, 0);
  song.note(melodic, 0, 10, 60);
  song.add(melodic, 20, kind::kProgramChange, 48);
  song.note(melodic, 20, 30, 60);
  const int drums = song.add_track(9, 5);
  song.note(drums, 0, 10, 36);
  song.note(drums, 10, 20, 38);
  // A note on with velocity 0 is a note off in MIDI, so key 40 is never struck and entry 168 (128
  // + 40) has to stay without data.
  song.add(drums, 30, kind::kNoteOn, 40, 0);
  song.finish();
}

class Wavetable : public ::testing::Test {
 protected:
  // The free memory figure is set through a free function and outlives the fixture, so it is put
  // back here; a small figure left over would make loads in later tests fail.
  void TearDown() override { orv::seqlib::wavetable::set_free_memory_for_testing(std::nullopt); }
  std::string file(const std::string& name, const std::vector<std::uint8_t>& image) {
    const std::string path = dir_.at(name);
    write_file(path, image);
    return path;
  }
  orv::testing::TempDir dir_;
  MessageLog log_;
  Bank bank_;
};

TEST_F(Wavetable, LoadsTheDataOfOnlyTheInstrumentsTheSongPlays) {
  const auto table = numbered_table();
  const std::string path = file("genmidi.wtb", wtb::write(table));
  Song song;
  needy_song(song);
  ASSERT_TRUE(bank_.load_file(path.c_str(), song.get(), true));
  const auto* samples = bank_.samples();
  // Every entry gets a record with its name, root key and rate, needed or not. What the song
  // decides is whether the data is read.
  ASSERT_EQ(samples->Count(), 256);
  for (int k = 0; k < 256; ++k) {
    SCOPED_TRACE(k);
    const TWaveSample* s = samples->Sample(k);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->Name, table[static_cast<std::size_t>(k)].name.c_str());
    EXPECT_EQ(+s->RootKey, k % 128);
    EXPECT_EQ(+s->SampleRate, 11025u + static_cast<unsigned>(k));
    // Drum sounds sit at 128 + key: 36 gives 164 and 38 gives 166. Entry 5 (the drum track's
    // program) and entry 168 (the silent note) must land in the other branch.
    if (k == 0 || k == 48 || k == 164 || k == 166) {
      ASSERT_EQ(+s->Length, k + 1);
      ASSERT_TRUE(s->Data != nullptr);
      EXPECT_EQ(s->Data[k], k);
    } else {
      EXPECT_EQ(+s->Length, 0);
      EXPECT_TRUE(s->Data == nullptr);
    }
  }
  EXPECT_TRUE(log_.boxes().empty());
}

TEST_F(Wavetable, WithoutASongEveryInstrumentIsLoaded) {
  const std::string path = file("all.wtb", wtb::write(numbered_table()));
  // A null song means there is nothing to select by, so no entry is left without its data.
  ASSERT_TRUE(bank_.load_file(path.c_str(), nullptr, true));
  for (int k = 0; k < 256; ++k) EXPECT_EQ(+bank_.samples()->Sample(k)->Length, k + 1) << k;
}

TEST_F(Wavetable, ReusesTheLoadedFileOnlyWhenItHoldsEverythingTheSongNeeds) {
  const std::string path = file("GenMidi.WTB", wtb::write(numbered_table()));
  Song song;
  needy_song(song);
  ASSERT_TRUE(bank_.load_file(path.c_str(), song.get(), true));
  std::string other_case = path;
  // The last 11 characters are exactly the file name, so the folder stays as it was and only the
  // case of the name differs. The match must ignore that.
  other_case.replace(other_case.size() - 11, 11, "GENMIDI.wtb");
  EXPECT_TRUE(bank_.holds(other_case.c_str(), song.get()));
  // The song's needs are met here, so the different file name alone must refuse the reuse.
  EXPECT_FALSE(bank_.holds(dir_.at("other.wtb").c_str(), song.get()));

  Song wants_program_1;
  // Entry 1 has a record in the bank but no data, since the first song did not play it. A reuse
  // test that only looked for the record would wrongly accept it.
  wants_program_1.note(wants_program_1.add_track(0, 1), 0, 10, 60);
  wants_program_1.finish();
  EXPECT_FALSE(bank_.holds(path.c_str(), wants_program_1.get()));
  // A load replaces the collection and does not add to it: afterwards entry 1 has data and entries
  // 0, 48, 164 and 166 have none.
  ASSERT_TRUE(bank_.load_file(path.c_str(), wants_program_1.get(), true));
  EXPECT_TRUE(bank_.holds(path.c_str(), wants_program_1.get()));
  EXPECT_FALSE(bank_.holds(path.c_str(), song.get()));  // program 0 was left out this time
}

TEST_F(Wavetable, AnEmptyFileLoadsAnEmptyCollection) {
  const std::string path = file("empty.wtb", wtb::write({}));
  ASSERT_TRUE(bank_.load_file(path.c_str(), nullptr, true));
  // An empty collection is a successful load, unlike a refused file, which leaves samples() null
  // and the name empty.
  EXPECT_EQ(bank_.samples()->Count(), 0);
  EXPECT_EQ(bank_.file_name(), path);
}

TEST_F(Wavetable, MalformedFilesAreRefusedWithTheirMessages) {
  const auto good = wtb::write(table_of({{0, instrument(dc(200, 100))}}));
  // Overwrites bytes in a copy of the good image without changing its size, so `at` plus the
  // number of bytes must stay within the image.
  auto with = [&good](std::size_t at, std::vector<std::uint8_t> bytes) {
    auto image = good;
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<long>(at));
    return image;
  };
  const Message kRead{31048, 31045}, kFormat{31044, 31045};
  struct Row {
    const char* name;
    std::vector<std::uint8_t> image;
    Message message;
  };
  // Rows that run out of file expect the read message, those with wrong header values the format
  // message. The last row keeps 340 bytes, ending inside the data of instrument 0, so data that is
  // skipped must still be checked against the file's size.
  const std::vector<Row> rows = {
      {"wrong signature", with(0, {'Z', '&', 'Q', 'W', 'T', 'X'}), kFormat},
      {"value at offset 6 is 257", with(6, {0x01, 0x01}), kFormat},
      {"header cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 200), kRead},
      {"pointer to the first entry outside the file", with(266, {0xFF, 0xFF, 0xFF, 0x00}), kRead},
      {"entry pointer outside the file", with(270, {0xFF, 0xFF, 0xFF, 0x00}), kRead},
      {"last entry cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 1), kRead},
      {"data of an unneeded entry cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 274 + 12 + 4 + 50), kRead},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row compares the whole log, so boxes of the row before must go first.
    log_.clear();
    const std::string path = file("bad.wtb", row.image);
    // Only instrument 1 needed: instrument 0's data is skipped, not read.
    Song song;
    song.note(song.add_track(0, 1), 0, 10, 60);
    song.finish();
    EXPECT_FALSE(bank_.load_file(path.c_str(), song.get(), true));
    EXPECT_EQ(bank_.samples(), nullptr);
    EXPECT_TRUE(bank_.file_name().empty());
    EXPECT_EQ(log_.boxes(), expected({row.message}));
  }
  log_.clear();
  // A file that cannot be opened gives the same message as one that ends too early.
  EXPECT_FALSE(bank_.load_file(dir_.at("missing.wtb").c_str(), nullptr, true));
  EXPECT_EQ(log_.boxes(), expected({kRead}));
}

TEST_F(Wavetable, ShowErrorsFalseKeepsQuiet) {
  // The load still has to report failure through its result; only the box is left out.
  const std::string path = file("bad.wtb", {'n', 'o'});
  EXPECT_FALSE(bank_.load_file(path.c_str(), nullptr, false));
  EXPECT_TRUE(log_.boxes().empty());
}

TEST_F(Wavetable, StopsWhenFreeMemoryRunsShortAndKeepsNothing) {
  // Room for the first entries only: each takes its record, name and data off the free figure.
  const auto table = table_of({{0, instrument(dc(1, 60000))}, {1, instrument(dc(2, 60000))}, {2, instrument(dc(3, 60000))}});
  const std::string path = file("big.wtb", wtb::write(table));
  // The three data blocks take 180000 bytes together. A figure of 198000 stops the load partway,
  // while 328000 further down lets the same file through, which shows that the figure and not the
  // file caused the failure.
  orv::seqlib::wavetable::set_free_memory_for_testing(128000 + 70000);
  EXPECT_FALSE(bank_.load_file(path.c_str(), nullptr, true));
  EXPECT_EQ(log_.boxes(), expected({{31042, 31043}}));
  EXPECT_EQ(bank_.samples(), nullptr);
  EXPECT_TRUE(bank_.file_name().empty());

  orv::seqlib::wavetable::set_free_memory_for_testing(128000 + 200000);
  EXPECT_TRUE(bank_.load_file(path.c_str(), nullptr, true));
}

TEST_F(Wavetable, ACallersListIsFreedOnlyWhenOwnedAndMarked) {
  for (const bool owned : {false, true}) {
    for (const WORD marker : {WORD{0}, MIDI_COLLECTIONMARKER}) {
      SCOPED_TRACE(testing::Message() << "owned " << owned << " marker " << marker);
      TWaveSample* a = new_sample(instrument(dc(1, 10)));
      TWaveSample* b = new_sample(instrument(dc(2, 20)));
      void* items[] = {a, b};
      const TCollectionList list{marker, items, 2};
      bank_.adopt(list, owned);
      ASSERT_EQ(bank_.samples()->Count(), 2);
      // The bank hands back the caller's own record and not a copy, which is why it matters who
      // frees it.
      EXPECT_EQ(bank_.samples()->Sample(1), b);
      EXPECT_TRUE(bank_.file_name().empty());
      const bool freed = owned && marker == MIDI_COLLECTIONMARKER;
      // The data pointer is read before release(), because the record it is read from may be gone
      // afterwards.
      BYTE* data = a->Data;
      bank_.release();
      EXPECT_EQ(GlobalHandle(data) == nullptr, freed);
      // In three of the four combinations the records are still the test's to free. Freeing them
      // in the fourth, owned and marked, would free them twice.
      if (!freed) {
        orv::seqlib::TSampleCollection::FreeSample(a);
        orv::seqlib::TSampleCollection::FreeSample(b);
      }
    }
  }
}

TEST_F(Wavetable, TheExportReusesTheLoadedFileWithoutOpeningIt) {
  const std::string path = file("genmidi.wtb", wtb::write(numbered_table()));
  Song song;
  needy_song(song);
  {
    Seqlib no_wave_device(-2);
    EXPECT_FALSE(MIDI_LOADWAVETABLE(path.c_str(), song.get(), TRUE, TRUE, TRUE));
  }
  EXPECT_FALSE(MIDI_LOADWAVETABLE(path.c_str(), song.get(), TRUE, TRUE, TRUE));  // not initialised
  Seqlib seqlib;
  ASSERT_TRUE(MIDI_LOADWAVETABLE(path.c_str(), song.get(), TRUE, TRUE, TRUE));
  // With the file gone, the next load can succeed only from what is already in memory.
  std::filesystem::remove(path);
  EXPECT_TRUE(MIDI_LOADWAVETABLE(path.c_str(), song.get(), TRUE, TRUE, TRUE));
  EXPECT_TRUE(log_.boxes().empty());

  Song wants_program_1;
  wants_program_1.note(wants_program_1.add_track(0, 1), 0, 10, 60);
  wants_program_1.finish();
  // Program 1 has no data in the bank, so the file must be read again and that fails. The old
  // collection is not kept as a fallback: the bank ends up empty.
  EXPECT_FALSE(MIDI_LOADWAVETABLE(path.c_str(), wants_program_1.get(), TRUE, TRUE, TRUE));
  EXPECT_EQ(log_.boxes(), expected({{31048, 31045}}));
  EXPECT_EQ(orv::seqlib::wavetable::bank().samples(), nullptr);
}

TEST(Collections, AtFreeClosesTheGapAndIndexesOutsideGiveNil) {
  orv::seqlib::TPCharCollection texts;
  for (const char* t : {"one", "two", "three"}) {
    char* copy = static_cast<char*>(orv::seqlib::global_block::allocate(std::strlen(t) + 1));
    std::strcpy(copy, t);
    texts.Add(copy);
  }
  // The pointer is taken before AtFree, since index 1 gives "three" once the gap has closed.
  void* two = texts.At(1);
  texts.AtFree(1);
  EXPECT_EQ(GlobalHandle(two), nullptr);
  ASSERT_EQ(texts.Count(), 2);
  EXPECT_STREQ(texts.Text(1), "three");
  EXPECT_EQ(texts.At(2), nullptr);
  EXPECT_EQ(texts.At(-1), nullptr);
  // Freeing at an index past the end leaves the collection alone.
  texts.AtFree(5);
  EXPECT_EQ(texts.Count(), 2);
}

}  // namespace
