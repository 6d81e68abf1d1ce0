/*
 * Tests the DOS wildcard rules on their own and then the directory search built from find_first,
 * find_next and find_close. The fixture creates a small tree with mixed case, hidden names and
 * nested folders, and its helper runs a complete search and returns the names in the order found.
 * A search fills the caller's FindData one match at a time and ends with no_more_files. Failures
 * to start are told apart through last_error.
 */
#include <platform/kernel.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/kernel_fixture.h"

namespace {

using orv::dos::FileError;

TEST(WildcardTest, OldPatternRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // A pattern's name and extension are matched so that a missing extension counts as empty:
  // "SONG.*" accepts "SONG" but not "SONGS". "*.MID" still needs a dot, so plain "mid" fails. An
  // empty pattern or an empty name gives no match.
  const Case cases[] = {
      {"*.*", "song.mid", true},
      {"*.*", "README", true},  // also names without a dot
      {"*", "song.mid", true},
      {"*.MID", "song.mid", true},
      {"*.mid", "SONG.MID", true},
      {"*.MID", "song.midi", false},
      {"*.MID", "song.mid.bak", false},
      {"*.MID", "mid", false},
      {"SONG?.MID", "SONG1.MID", true},
      {"SONG?.MID", "SONG.MID", true},  // '?' may stand for nothing where a part ends
      {"SONG?.MID", "SONG12.MID", false},
      {"SONG??", "SONG1", true},
      {"?.TXT", "AB.TXT", false},
      {"SONG.*", "SONG", true},
      {"SONG.*", "SONG.MID", true},
      {"SONG.*", "SONGS", false},
      {"*.", "README", true},  // a trailing dot asks for no extension
      {"*.", "README.TXT", false},
      {"A*B*C", "AxxBxxC", true},
      {"A*B*C", "AxxBxx", false},
      {"readme", "README", true},
      {"", "README", false},
      {"*.*", "", false},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(orv::dos::wildcard_match(row.pattern, row.name), row.matches) << row.pattern << " vs " << row.name;
  }
}

class FindTest : public orv::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    // The mix is deliberate: capitals show the sort order, leading dots show the hidden filter,
    // and inner.mid shows that a search does not descend into subfolders. The five bytes written
    // to each file are the size expected later.
    for (const char* name : {"x/a.mid", "x/B.MID", "x/c.txt", "x/noext", "x/.hidden.mid", "x/sub/inner.mid",
                             "x/.hdir/inner.mid", "top.mid"}) {
      temp_.write(std::string("c/") + name, "12345");
    }
    temp_.make_dir("c/WINDOWS");
  }

  static std::vector<std::string> names(const char* pattern, UINT attributes) {
    std::vector<std::string> found;
    orv::dos::FindData data;
    orv::dos::FindHandle search = orv::dos::find_first(pattern, attributes, data);
    if (search == nullptr) return found;
    // find_first has already stored the first match in data, so it is recorded before find_next
    // overwrites it.
    do {
      found.push_back(data.name);
    } while (orv::dos::find_next(search, data));
    // Checks that the loop stopped because the matches ran out and not through another error. It
    // is read before find_close so that closing cannot influence it.
    EXPECT_EQ(orv::dos::last_error(), FileError::no_more_files);
    orv::dos::find_close(search);
    return found;
  }
};

TEST_F(FindTest, AttributeFiltersAndOrder) {
  using V = std::vector<std::string>;
  const UINT files = FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_ARCH;
  // Names sort by character code, so the capital B comes before the small a. The hidden file is
  // left out because FA_HIDDEN was not asked for.
  EXPECT_EQ(names("C:\\X\\*.MID", FA_NORMAL), (V{"B.MID", "a.mid"}));
  EXPECT_EQ(names("c:\\x\\*.mid", files), (V{".hidden.mid", "B.MID", "a.mid"}));
  // FA_DIREC adds directories to the ordinary files instead of selecting directories alone. The
  // hidden folder .hdir needs FA_HIDDEN as well, as the next search shows.
  EXPECT_EQ(names("C:\\X\\*.*", FA_DIREC), (V{".", "..", "B.MID", "a.mid", "c.txt", "noext", "sub"}));
  EXPECT_EQ(names("C:\\X\\*.*", FA_DIREC | FA_HIDDEN),
            (V{".", "..", ".hdir", ".hidden.mid", "B.MID", "a.mid", "c.txt", "noext", "sub"}));
  EXPECT_EQ(names("C:\\*.*", FA_DIREC), (V{"WINDOWS", "top.mid", "x"}));  // no dot entries at a root
  EXPECT_EQ(names("C:\\X\\NOEXT", FA_ANYFILE), (V{"noext"}));
  EXPECT_EQ(names("C:\\X\\*.*", FA_LABEL), V{});  // no volume labels on the host
}

TEST_F(FindTest, ReportsSizeStampAndAttributes) {
  orv::dos::FindData data;
  auto search = orv::dos::find_first("C:\\X\\C.TXT", FA_NORMAL, data);
  ASSERT_NE(search, nullptr);
  // The result is read only after the search is closed, so FindData has to stay valid without its
  // handle.
  orv::dos::find_close(search);
  EXPECT_EQ(data.name, "c.txt");
  EXPECT_EQ(data.size, 5u);
  EXPECT_EQ(data.attributes, FA_ARCH);
  EXPECT_EQ(data.stamp, orv::dos::get_file_time("C:\\X\\C.TXT"));
  search = orv::dos::find_first("C:\\X\\SUB", FA_DIREC, data);
  ASSERT_NE(search, nullptr);
  orv::dos::find_close(search);
  EXPECT_EQ(data.attributes, FA_DIREC);
  EXPECT_EQ(data.size, 0u);
}

TEST_F(FindTest, PatternsRelativeToTheCurrentDirectory) {
  ASSERT_TRUE(orv::dos::set_current_directory("C:\\X"));
  EXPECT_EQ(names("*.txt", FA_NORMAL), std::vector<std::string>{"c.txt"});
  // With no backslash after the colon, the path continues from the current directory of C, so this
  // searches C:\X\SUB.
  EXPECT_EQ(names("C:SUB\\*.*", FA_NORMAL), std::vector<std::string>{"inner.mid"});
  EXPECT_EQ(names("C:*.MID", FA_NORMAL), (std::vector<std::string>{"B.MID", "a.mid"}));
}

TEST_F(FindTest, FailuresSayWhy) {
  orv::dos::FindData data;
  // No match at the start is file_not_found, whereas running out after at least one match is
  // no_more_files.
  EXPECT_EQ(orv::dos::find_first("C:\\X\\*.WAV", FA_ANYFILE, data), nullptr);
  EXPECT_EQ(orv::dos::last_error(), FileError::file_not_found);
  EXPECT_EQ(orv::dos::find_first("C:\\NONE\\*.*", FA_ANYFILE, data), nullptr);
  EXPECT_EQ(orv::dos::last_error(), FileError::path_not_found);
  EXPECT_EQ(orv::dos::find_first("Q:\\*.*", FA_ANYFILE, data), nullptr);
  EXPECT_EQ(orv::dos::last_error(), FileError::invalid_drive);
  // A failed find_first yields a null handle, so both follow-up calls have to tolerate one.
  EXPECT_FALSE(orv::dos::find_next(nullptr, data));
  orv::dos::find_close(nullptr);
}

}  // namespace
