/*
 * Checks that files are found on a case-sensitive host when a name is given in another case. Each
 * test lays out files below the folder that stands for drive C:, then names them both as DOS paths
 * and as native paths built with c(). The same rule is followed through plain file calls, mmio,
 * wildcard searches and profiles. Results are read back under the exact host name, which shows
 * which file was really used.
 */
#include <platform/kernel.h>
#include <platform/mmio.h>
#include <platform/profile.h>

#include <gtest/gtest.h>

#include <string>

#include "support/kernel_fixture.h"

namespace {

class CasePathTest : public orv::testing::KernelTest {
 protected:
  // The content of `name` read through _lopen, or "(none)".
  static std::string lopen_text(const std::string& name) {
    const HFILE file = _lopen(name.c_str(), 0);
    if (file == HFILE_ERROR) return "(none)";
    char buffer[64] = {};
    // Reads at most 63 bytes, enough for the short texts used here.
    const UINT got = _lread(file, buffer, sizeof buffer - 1);
    _lclose(file);
    // _lread returns an unsigned count, so its failure value has to be cast before it can be
    // compared.
    return got == static_cast<UINT>(HFILE_ERROR) ? "(error)" : std::string(buffer, got);
  }
  static std::string mmio_text(const std::string& name) {
    // mmioOpen takes a pointer to writable characters, hence the copy.
    std::string copy = name;
    HMMIO file = mmioOpen(copy.data(), nullptr, MMIO_READ);
    if (file == nullptr) return "(none)";
    char buffer[64] = {};
    const LONG got = mmioRead(file, buffer, sizeof buffer - 1);
    mmioClose(file, 0);
    return got < 0 ? "(error)" : std::string(buffer, static_cast<std::size_t>(got));
  }
};

TEST_F(CasePathTest, FilesOpenWhateverTheCaseOfTheirNameExactCaseFirst) {
  temp_.write("c/Songs/Jazz/Take5.MID", "take5");
  temp_.write("c/Songs/both.txt", "lower");
  temp_.write("c/Songs/BOTH.TXT", "upper");
  struct Case {
    std::string name;
    const char* content;
  };
  const Case cases[] = {
      {"C:\\SONGS\\JAZZ\\TAKE5.MID", "take5"},
      {"c:\\songs\\jazz\\take5.mid", "take5"},
      {"C:\\sOnGs\\Jazz\\tAkE5.Mid", "take5"},
      {c("SONGS/JAZZ/TAKE5.MID"), "take5"},  // native paths too
      {c("songs/jazz/take5.mid"), "take5"},
      {c("Songs/Jazz/Take5.MID"), "take5"},
      {c("songs/./JAZZ/../jazz/TAKE5.mid"), "take5"},
      {"C:\\SONGS\\both.txt", "lower"},  // the exact case wins over another
      {"C:\\SONGS\\BOTH.TXT", "upper"},
      {c("songs/both.txt"), "lower"},
      {c("SONGS/BOTH.TXT"), "upper"},
      {"C:\\SONGS\\MISSING\\TAKE5.MID", "(none)"},
      {c("songs/missing/take5.mid"), "(none)"},
      {c("songs/jazz/take6.mid"), "(none)"},
  };
  // Both ways of opening must agree on each name.
  for (const auto& row : cases) {
    EXPECT_EQ(lopen_text(row.name), row.content) << row.name;
    EXPECT_EQ(mmio_text(row.name), row.content) << row.name;
  }
}

TEST_F(CasePathTest, ANewFileGoesIntoTheExistingFolderKeepingItsOwnName) {
  temp_.make_dir("c/Out/Deep");
  // The folders are given in the wrong case and the file names in mixed case: the first must be
  // matched, the second kept.
  for (const std::string& name : {std::string("C:\\OUT\\DEEP\\New.Txt"), c("out/deep/Native.Txt")}) {
    const HFILE file = _lcreat(name.c_str(), 0);
    ASSERT_NE(file, HFILE_ERROR) << name;
    EXPECT_EQ(_lwrite(file, "x", 1), 1u);
    _lclose(file);
  }
  // Reading by exact host name fails if a second folder such as OUT/DEEP was made or the file name
  // was changed.
  EXPECT_EQ(temp_.read("c/Out/Deep/New.Txt"), "x");
  EXPECT_EQ(temp_.read("c/Out/Deep/Native.Txt"), "x");

  std::string created = c("OUT/Deep/made.wav");
  HMMIO file = mmioOpen(created.data(), nullptr, MMIO_CREATE | MMIO_WRITE);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(mmioWrite(file, "ab", 2), 2);
  mmioClose(file, 0);
  EXPECT_EQ(temp_.read("c/Out/Deep/made.wav"), "ab");
  // A folder that is missing in every case is not made up.
  EXPECT_EQ(_lcreat(c("nowhere/x.txt").c_str(), 0), HFILE_ERROR);
}

TEST_F(CasePathTest, SearchesAndProfilesFindFoldersAndFilesIgnoringCase) {
  temp_.write("c/Games/Level1.DAT", "");
  temp_.write("c/Games/level2.dat", "");
  temp_.write("c/Games/Setup.Ini", "[Video]\nMode=VGA\n");
  // The two patterns cover both wildcards and both path styles, and neither matches Setup.Ini.
  for (const std::string& pattern : {std::string("C:\\GAMES\\LEVEL*.DAT"), c("GAMES/level?.dat")}) {
    orv::dos::FindData found;
    auto search = orv::dos::find_first(pattern, 0, found);
    ASSERT_NE(search, nullptr) << pattern;
    std::string names = found.name;
    while (orv::dos::find_next(search, found)) names += "," + found.name;
    orv::dos::find_close(search);
    EXPECT_EQ(names, "Level1.DAT,level2.dat") << pattern;
  }
  for (const std::string& profile : {std::string("C:\\games\\SETUP.INI"), c("GAMES/setup.ini")}) {
    char value[16] = {};
    // The section and key are in another case too: "video" and "mode" find [Video] and Mode.
    GetPrivateProfileString("video", "mode", "", value, sizeof value, profile.c_str());
    EXPECT_STREQ(value, "VGA") << profile;
  }
  // Writing a profile named in another case updates the existing file.
  ASSERT_TRUE(WritePrivateProfileString("Video", "Depth", "8", c("games/SETUP.INI").c_str()));
  // The new key joins the existing section, and the text already there is unchanged.
  EXPECT_EQ(temp_.read("c/Games/Setup.Ini"), "[Video]\nMode=VGA\nDepth=8\n");
}

}  // namespace
