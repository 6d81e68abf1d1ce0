// The CUE sheet reader on its own: what it takes from a sheet, and each way a sheet is refused.
#include <gtest/gtest.h>

#include <string>

#include "mci/cue_sheet.h"

namespace {

using orv::mci::parse_cue;

// Hands sheet text from memory to parse_cue and checks both outcomes. One sheet in deliberately
// mixed spelling must give the expected files, track numbers and start frames, and a table of
// damaged sheets must each give one exact error text. The text goes in as a pointer and a size,
// and both tests keep the string alive until they are done with the result.
orv::base::Bytes bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(CueSheet, ReadsFilesTracksAndStartsAndSkipsWhatDoesNotPlay) {
  // Besides the lines that do not play, this mixes a byte order mark, lower-case keywords, quoted
  // and bare file names, both kinds of line end, and a jump from track 2 to track 5.
  const std::string text =
      "\xEF\xBB\xBFREM GENRE Test\n"
      "PERFORMER \"Some One\"\n"
      "file \"Side A.bin\" binary\n"
      "  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
      "  TRACK 02 AUDIO\n    PREGAP 00:02:00\n    INDEX 00 01:00:00\n    INDEX 01 01:02:10\n"
      "FILE b.bin BINARY\r\n"
      "  TRACK 05 AUDIO\r\n    INDEX 01 00:00:00";  // no newline at the end
  auto sheet = parse_cue(bytes(text));
  ASSERT_TRUE(sheet) << sheet.error();
  EXPECT_EQ(sheet->files, (std::vector<std::string>{"Side A.bin", "b.bin"}));
  ASSERT_EQ(sheet->tracks.size(), 3u);
  EXPECT_FALSE(sheet->tracks[0].audio);
  EXPECT_EQ(sheet->tracks[1].number, 2);
  // Starts count in frames, 75 to the second: 01:02:10 is 62 * 75 + 10 = 4660. Neither the PREGAP
  // nor INDEX 00 changes that.
  EXPECT_EQ(sheet->tracks[1].start, (62u * 75) + 10);
  EXPECT_EQ(sheet->tracks[2].number, 5);
  // The file is an index into files, and the start counts within that file, so it may fall back to
  // 0 after 4660.
  EXPECT_EQ(sheet->tracks[2].file, 1u);
  EXPECT_EQ(sheet->tracks[2].start, 0u);
}

TEST(CueSheet, RefusesDamagedSheetsSayingWhere) {
  const std::string file = "FILE a.bin BINARY\n";
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"", "the sheet has no tracks"},
      {"TRACK 01 AUDIO\nINDEX 01 00:00:00\n", "line 1: TRACK before FILE"},
      {file + "INDEX 01 00:00:00\n", "line 2: INDEX before TRACK"},
      {file + "TRACK 01 AUDIO\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n", "line 3: track without INDEX 01"},
      {file + "TRACK 01 AUDIO\n", "line 2: track without INDEX 01"},
      {file + "TRACK 02 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n", "line 4: track numbers must rise"},
      {file + "TRACK 100 AUDIO\n", "line 2: bad track number 100"},
      {file + "TRACK 01 AUDIO\nINDEX 01 00:60:00\n", "line 3: bad INDEX"},
      {file + "TRACK 01 AUDIO\nINDEX 01 00:00:75\n", "line 3: bad INDEX"},
      {file + "TRACK 01 AUDIO\nINDEX 01 00:02:00\nTRACK 02 AUDIO\nINDEX 01 00:01:00\n",
       "line 5: INDEX 01 before the previous track's"},
      {file + "TRACK 01 AUDIO\nINDEX 01 00:00:00\nINDEX 01 00:01:00\n", "line 4: two INDEX 01 in one track"},
      {"FILE a.wav WAVE\n", "line 1: only BINARY files are read, not WAVE"},
      {"FILE \"a.bin BINARY\n", "line 1: a quote is not closed"},
      {file + "JUNK\n", "line 2: unknown command JUNK"},
      {file + std::string(5000, 'x'), "line 2: line too long"},
      {std::string(orv::mci::kMaxCueBytes + 1, ' '), "the sheet is larger than 1 MiB"},
  };
  for (const auto& c : cases) {
    auto sheet = parse_cue(bytes(c.text));
    ASSERT_FALSE(sheet) << c.error;
    EXPECT_EQ(sheet.error(), c.error);
  }
}

}  // namespace
