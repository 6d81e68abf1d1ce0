// Program files: the exact bytes, what a damaged file gives, saving that never leaves a partial
// file under the user's name, the entry labels and the random order.
#include <platform/testing/kernel_hooks.h>

#include <cerrno>
#include <fstream>
#include <random>
#include <set>

#include "app/program/program.h"
#include "pdeck_fixture.h"

namespace orv::pdeck::testing {
namespace {

using program::LoadResult;
using program::Program;

// Checks the program file format and its load and save functions against real files in a temporary
// folder. header() builds the expected leading bytes by hand, so the format is tested apart from
// the encoder, and each entry follows as a length byte and its text. Tests write or save a file,
// load it back and compare bytes or entries, while boxes_ records the messages shown and supplies
// the answers. Disk errors come from a fault set just before a save. The last two tests touch no
// file and check the entry labels and the random order.
class ProgramFileTest : public PdeckTest {
 protected:
  std::string dos(const std::string& relative) const { return orv::dos::to_dos_path(temp_.at(relative)); }
  // A missing file gives a text no program file can hold, so a comparison fails readably. Tests
  // that expect no file ask temp_ directly.
  std::string bytes(const std::string& relative) const { return temp_.read(relative).value_or("<missing>"); }
  void write(const std::string& relative, const std::string& content) const {
    // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
    // statement, so the content is on disk before a load.
    std::ofstream(temp_.at(relative), std::ios::binary) << content;
  }
  static std::string header(int count) {
    std::string h = "Z&QPGM";
    // The length is given because the literal starts with a zero byte, at which the string would
    // otherwise end.
    h += std::string("\x00\x01", 2);
    // The count is stored low byte first: 5 gives 05 00, and -2 gives FE FF.
    h += static_cast<char>(count & 0xFF);
    h += static_cast<char>((count >> 8) & 0xFF);
    h += std::string("\x0E\x00\x00\x00", 4);
    return h;
  }
};

TEST_F(ProgramFileTest, AProgramIsSavedByteForByteAndLoadsBackTheSame) {
  ASSERT_TRUE(program::SaveProgramFile(dos("one.pgm"), {"FILE^C:\\A.WAV"}));
  // The literal is split after \x0D because the F of FILE is a hex digit and would be read as part
  // of the escape. The size is 14 header bytes, one length byte of 13 and 13 characters: 28.
  EXPECT_EQ(bytes("one.pgm"), header(1) + "\x0D" "FILE^C:\\A.WAV");
  EXPECT_EQ(bytes("one.pgm").size(), 28u);

  const Program several{"FILE^C:\\MUSIC\\SONG1.MID", "cdaudio^3", "file^/home/u/drop.flc", "VCR^1"};
  ASSERT_TRUE(program::SaveProgramFile(dos("four.pgm"), several));
  // Filled beforehand, to show that loading replaces the entries and does not add to them.
  Program back{"stale"};
  EXPECT_EQ(program::LoadProgramFile(nullptr, dos("four.pgm"), back), LoadResult::loaded);
  EXPECT_EQ(back, several);
  EXPECT_TRUE(boxes_.boxes().empty());
  // Nothing is left beside it.
  EXPECT_FALSE(temp_.read("~four.pgm").has_value());
}

// Once the signature is right, damage is no error: the load succeeds, shows no box and keeps the
// entries that are complete. A count of 5 with two entries gives two, and a length of 9 with three
// bytes left drops that entry. A count of -2 gives none, although two entries follow.
TEST_F(ProgramFileTest, DamagedFilesGiveTheEntriesReadInFull) {
  const std::string a = std::string("\x03") + "A^1";
  const std::string b = std::string("\x03") + "B^2";
  struct Case {
    const char* what;
    std::string content;
    Program expected;
  };
  const Case cases[] = {
      {"no entries", header(0), {}},
      {"count larger than its entries", header(5) + a + b, {"A^1", "B^2"}},
      {"an entry cut by the end", header(2) + a + "\x09" "B^2", {"A^1"}},
      {"a length byte and nothing after", header(2) + a + "\x09", {"A^1"}},
      {"a negative count", header(-2) + a + b, {}},
      {"header cut after the signature", "Z&QPGM\x00", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("bad.pgm", c.content);
    Program p{"old"};
    EXPECT_EQ(program::LoadProgramFile(nullptr, dos("bad.pgm"), p), LoadResult::loaded);
    EXPECT_EQ(p, c.expected);
  }
  EXPECT_TRUE(boxes_.boxes().empty());
}

// The three contents are another format, a signature cut short and an empty file. Unlike a damaged
// program, these must leave the caller's entries as they were.
TEST_F(ProgramFileTest, AFileThatIsNoProgramIsRefusedByNameAndTheProgramStays) {
  for (const std::string& content : {std::string("RIFF....WAVEfmt "), std::string("Z&Q"), std::string()}) {
    // Cleared in each round, so that exactly one box and one beep belong to each file.
    boxes_.clear();
    write("Song.Mid", content);
    Program p{"FILE^C:\\KEEP.MID"};
    EXPECT_EQ(program::LoadProgramFile(nullptr, dos("Song.Mid"), p), LoadResult::not_a_program);
    EXPECT_EQ(p, Program{"FILE^C:\\KEEP.MID"});
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text, "File Song.Mid is not a valid Orvane Program file.");
    EXPECT_EQ(boxes_.boxes()[0].caption, "Unknown File Format");
    EXPECT_EQ(boxes_.boxes()[0].style, static_cast<UINT>(MB_ICONHAND));
    EXPECT_EQ(boxes_.beeps(), std::vector<UINT>{MB_ICONHAND});
  }
}

TEST_F(ProgramFileTest, AnEntryLongerThanALengthByteIsCutSoTheFileStaysReadable) {
  // This makes 8 + 300 = 308 characters, more than a byte can count. Stored unchecked, the length
  // would wrap to 52 and the reader would take an X for the next length. The short second entry
  // proves that the reader still finds its place after the cut to 255.
  const std::string long_entry = "FILE^C:\\" + std::string(300, 'X');
  ASSERT_TRUE(program::SaveProgramFile(dos("long.pgm"), {long_entry, "cdaudio^2"}));
  Program back;
  ASSERT_EQ(program::LoadProgramFile(nullptr, dos("long.pgm"), back), LoadResult::loaded);
  EXPECT_EQ(back, (Program{long_entry.substr(0, 255), "cdaudio^2"}));
}

// A failed save must leave the old content whole and no "~list.pgm" behind, so the user's file may
// be replaced only once the new one is complete.
TEST_F(ProgramFileTest, AFullDiskKeepsTheOldFileAndNamesTheUsersFile) {
  write("list.pgm", "the old program");
  const Program big(40, "FILE^C:\\MUSIC\\A-RATHER-LONG-NAME.MID");
  orv::testing_hooks::set_file_fault({orv::testing_hooks::FileOperation::write, ENOSPC, 100, -1});
  EXPECT_FALSE(program::SaveProgramFile(dos("list.pgm"), big));
  orv::testing_hooks::clear_file_fault();
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_NE(boxes_.boxes()[0].text.find("LIST.PGM"), std::string::npos) << boxes_.boxes()[0].text;
  EXPECT_EQ(bytes("list.pgm"), "the old program");
  EXPECT_FALSE(temp_.read("~list.pgm").has_value());
}

TEST_F(ProgramFileTest, RetryAfterAWriteFaultSavesTheWholeProgram) {
  const Program p{"FILE^C:\\A.WAV", "cdaudio^7"};
  // This fault strikes once, so the attempt after Retry succeeds. The file must then equal a fresh
  // encoding, with nothing left from the first attempt.
  orv::testing_hooks::set_file_fault({orv::testing_hooks::FileOperation::write, EIO, 0, 1});
  boxes_.answer_next(IDRETRY);
  EXPECT_TRUE(program::SaveProgramFile(dos("retry.pgm"), p));
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "An error occured writing file retry.pgm.");
  EXPECT_EQ(bytes("retry.pgm"), program::EncodeProgram(p));
}

TEST_F(ProgramFileTest, AWriteProtectedPlaceIsReportedByNameAndRetryTriesAgain) {
  // The create refused as by a read-only folder: Abort leaves the old file, Retry saves.
  write("p.pgm", "old");
  orv::testing_hooks::set_file_fault({orv::testing_hooks::FileOperation::open, EACCES, 0, 1});
  boxes_.answer_next(IDABORT);
  EXPECT_FALSE(program::SaveProgramFile(dos("p.pgm"), {"A^1"}));
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "File p.pgm is used by another application or the disk is write protected.");
  EXPECT_EQ(bytes("p.pgm"), "old");
  // Set again because the aborted save used up the first fault.
  orv::testing_hooks::set_file_fault({orv::testing_hooks::FileOperation::open, EACCES, 0, 1});
  boxes_.answer_next(IDRETRY);
  EXPECT_TRUE(program::SaveProgramFile(dos("p.pgm"), {"A^1"}));
  EXPECT_EQ(bytes("p.pgm"), program::EncodeProgram({"A^1"}));
}

// FILE is recognised in either case, and its label keeps what follows the last backslash or slash.
// Device names keep their spelling, as in CDAudio, but waveaudio gets the unknown picture. Without
// a caret the label is empty.
TEST_F(ProgramFileTest, EntriesAreLabelledByTheirPrefix) {
  const std::pair<const char*, const char*> cases[] = {
      {"FILE^C:\\MUSIC\\SONG1.MID", "@BMCI_FILE@T SONG1.MID"},
      {"file^/home/u/a.flc", "@BMCI_FILE@T a.flc"},
      {"CDAudio^4", "@BCDAudio@T Track 4"},
      {"videodisc^12", "@Bvideodisc@T Track 12"},
      {"waveaudio^1", "@BMCI_UNKNOWN@T Track 1"},
      {"no caret", ""},
  };
  for (const auto& [entry, label] : cases) EXPECT_EQ(program::EntryLabel(entry), label) << entry;
}

// Each call makes a fresh generator, so equal seeds must give equal orders.
TEST_F(ProgramFileTest, TheRandomOrderTakesEveryItemOnceAndFollowsTheSeed) {
  auto order_for = [](unsigned seed, int n) {
    std::mt19937 gen(seed);
    return program::RandomOrder(n, [&](int k) { return std::uniform_int_distribution<int>(0, k - 1)(gen); });
  };
  for (int n : {1, 3, 50}) {
    const std::vector<int> order = order_for(7, n);
    // Both sizes are needed: n different values in a list of n leave no room for a repeat.
    EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), static_cast<std::size_t>(n));
    EXPECT_EQ(order.size(), static_cast<std::size_t>(n));
  }
  EXPECT_EQ(order_for(7, 50), order_for(7, 50));
  // Fifty items make a chance match between two seeds practically impossible; with one item the
  // orders would always agree.
  EXPECT_NE(order_for(7, 50), order_for(8, 50));
  EXPECT_TRUE(program::RandomOrder(0, [](int) { return 0; }).empty());
}

}  // namespace
}  // namespace orv::pdeck::testing
