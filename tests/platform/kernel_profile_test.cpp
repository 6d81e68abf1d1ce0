/*
 * These tests drive the INI profile calls against real files in a temporary tree, where c/ and d/
 * stand for the drives. Many are tables: a row is written out as PROFILE.INI, one call is made,
 * and its return value and the buffer or file text are compared. The remaining tests cover what a
 * table cannot show, such as leftover temporaries, failing writes, permissions, concurrent writers
 * and the mapping of file names. Rows of one table share the same tree, so the file a row leaves
 * behind is still there for the next one.
 */
#include <platform/kernel.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/kernel_fixture.h"

namespace {

using namespace std::string_literals;

class ProfileTest : public orv::testing::KernelTest {
 protected:
  // Writes PROFILE.INI in the Windows directory.
  void profile(const std::string& text) { temp_.write("c/WINDOWS/PROFILE.INI", text); }
  std::string profile_text() { return temp_.read("c/WINDOWS/PROFILE.INI").value_or("<missing>"); }

  // Reads with a buffer of `size`: a value up to its NUL, a list up to its double NUL.
  struct Read {
    std::string text;
    int result = 0;
  };
  static Read read(const char* section, const char* key, const char* fallback, int size, bool list) {
    // The extra 8 bytes lie behind the size told to the call, and the '#' filling makes both an
    // overrun and a missing NUL visible.
    std::string buffer(static_cast<std::size_t>(size) + 8, '#');
    const int result = GetPrivateProfileString(section, key, fallback, buffer.data(), size, "PROFILE.INI");
    EXPECT_EQ(buffer[static_cast<std::size_t>(size)], '#') << "wrote past the buffer";
    const std::string_view filled(buffer.data(), static_cast<std::size_t>(size));
    // The s suffix matters: a plain literal would be taken as a C string ending at its first NUL,
    // and an empty needle matches at 0.
    const std::size_t end = list ? filled.find("\0\0"s) : filled.find('\0');
    // A missing terminator yields the whole buffer, '#' included, which shows up in the
    // comparison. For a list the two NULs are kept: a, NUL, B, NUL, c, NUL, NUL has its pair at
    // index 5 and gives 7 characters.
    return {std::string(filled.substr(0, end == std::string_view::npos ? filled.size() : end + (list ? 2 : 0))), result};
  }
};

struct ValueCase {
  const char* rule;
  const char* file;
  const char* section;
  const char* key;
  int size;
  const char* expected;
};

TEST_F(ProfileTest, ValueLookupRules) {
  // A size of 4 leaves three characters and the NUL, so abcdef becomes abc and the fallback
  // default becomes def. Quotes come off after the outer blanks, which is why the blanks inside "
  // padded " survive.
  const ValueCase cases[] = {
      {"names ignore case", "[Desktop]\nTimeMode=2\n", "DESKTOP", "timemode", 256, "2"},
      {"first matching section wins", "[a]\nk=1\n[A]\nk=2\n", "a", "k", 256, "1"},
      {"a later section of the same name is not searched", "[a]\nk=1\n[A]\nj=3\n", "a", "j", 256, "default"},
      {"first matching key wins", "[a]\nk=1\nK=2\n", "a", "k", 256, "1"},
      {"blanks around names and values go", "  [ a ]  \n\t k \t=  v  x \t\n", "a", "k", 256, "v  x"},
      {"blanks in the caller's names go", "[a]\nk=1\n", " a ", " k\t", 256, "1"},
      {"double quotes go", "[a]\nk=\" padded \"\n", "a", "k", 256, " padded "},
      {"single quotes go", "[a]\nk='x'\n", "a", "k", 256, "x"},
      {"only one pair of quotes goes", "[a]\nk=\"\"x\"\"\n", "a", "k", 256, "\"x\""},
      {"unmatched quotes stay", "[a]\nk=\"x'\n", "a", "k", 256, "\"x'"},
      {"a lone quote stays", "[a]\nk=\"\n", "a", "k", 256, "\""},
      {"an empty value is not the default", "[a]\nk=\n", "a", "k", 256, ""},
      {"missing section gives the default", "[a]\nk=1\n", "b", "k", 256, "default"},
      {"missing key gives the default", "[a]\nk=1\n", "a", "j", 256, "default"},
      {"comment lines are no keys", "[a]\n;k=1\n  ; k=2\nk=3\n", "a", "k", 256, "3"},
      {"keys before the first section belong to none", "k=1\n[a]\n", "a", "k", 256, "default"},
      {"a line without '=' is no key", "[a]\nk\nk=2\n", "a", "k", 256, "2"},
      {"an unclosed bracket is no section", "[a]\n[b\nj=2\n", "a", "j", 256, "2"},
      {"CRLF line ends are not part of values", "[a]\r\nk=v\r\n", "a", "k", 256, "v"},
      {"a stray carriage return is a blank", "[a]\nk=v\r\r\n", "a", "k", 256, "v"},
      {"the last line needs no line end", "[a]\nk=v", "a", "k", 256, "v"},
      {"the value keeps later '=' signs", "[a]\nk=x=y\n", "a", "k", 256, "x=y"},
      {"a value is cut to size - 1", "[a]\nk=abcdef\n", "a", "k", 4, "abc"},
      {"the default is cut too", "[a]\n", "a", "k", 4, "def"},
      {"a buffer of one byte gets the NUL", "[a]\nk=abc\n", "a", "k", 1, ""},
  };
  for (const auto& c : cases) {
    profile(c.file);
    const Read got = read(c.section, c.key, "default", c.size, false);
    EXPECT_EQ(got.text, c.expected) << c.rule;
    EXPECT_EQ(got.result, static_cast<int>(std::string(c.expected).size())) << c.rule;
  }
}

struct ListCase {
  const char* rule;
  const char* file;
  const char* section;  // null lists the sections
  int size;
  std::string expected;  // with its NULs
  // Counts the names with the NUL behind each, but not the closing one: a, B and c give 6. A list
  // that had to be cut gives size - 2.
  int result;
};

// Opening a FIFO for reading normally waits for a writer, and none comes here, so a plain open
// would hang the test instead of failing it.
TEST_F(ProfileTest, AProfileThatIsNotAFileReadsAsEmptyWithoutBlocking) {
  temp_.make_dir("c/WINDOWS");
  ASSERT_EQ(mkfifo(temp_.at("c/WINDOWS/PROFILE.INI").c_str(), 0644), 0);
  EXPECT_EQ(read("a", "k", "fallback", 32, false).text, "fallback");
}

// A writer killed part-way leaves its temporary behind: the next write removes it, and only it.
TEST_F(ProfileTest, AWriteRemovesTheTemporariesOfWritersThatAreGone) {
  // A child that has already ended supplies a process id that was real a moment ago and belongs to
  // no running writer.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  // Until it is waited for, an ended child still occupies its process id, so this has to come
  // before the write under test.
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  profile("[a]\nk=1\n");
  const std::string gone = "c/WINDOWS/.PROFILE.INI." + std::to_string(child) + ".tmp";
  const std::string alive = "c/WINDOWS/.PROFILE.INI.1.tmp";  // init runs as long as the machine
  temp_.write(gone, "[a]\nk=half");
  temp_.write(alive, "[a]\nk=half");
  ASSERT_TRUE(WritePrivateProfileString("a", "k", "2", "PROFILE.INI"));
  EXPECT_FALSE(std::filesystem::exists(temp_.at(gone)));
  EXPECT_TRUE(std::filesystem::exists(temp_.at(alive)));
  EXPECT_EQ(profile_text(), "[a]\nk=2\n");
}

TEST_F(ProfileTest, NameListRules) {
  // With size 7, abc and defg leave room for five characters before the two NULs: abc, its NUL and
  // d. With size 5, abc and de are cut to abc, and the result 3 counts no NUL behind it.
  const ListCase cases[] = {
      {"sections in file order, each once", "[a]\n[B]\n[A]\n[c]\n", nullptr, 256, "a\0B\0c\0\0"s, 6},
      {"keys of the first matching section, each once", "[a]\nx=1\ny=2\nX=3\n;z=4\n[A]\nw=5\n", "A", 256, "x\0y\0\0"s, 4},
      {"no sections", "; nothing\n", nullptr, 256, "\0\0"s, 0},
      {"keys of a missing section", "[a]\nx=1\n", "b", 256, "\0\0"s, 0},
      {"a list that just fits", "[a]\n[b]\n", nullptr, 5, "a\0b\0\0"s, 4},
      {"the last name is cut, the result is size - 2", "[abc]\n[defg]\n", nullptr, 7, "abc\0d\0\0"s, 5},
      {"a cut right after a name", "[abc]\n[de]\n", nullptr, 5, "abc\0\0"s, 3},
      {"the first name cut", "[abcdef]\n", nullptr, 4, "ab\0\0"s, 2},
      {"a buffer of two bytes", "[abc]\n", nullptr, 2, "\0\0"s, 0},
  };
  for (const auto& c : cases) {
    profile(c.file);
    // The null key asks for names instead of a value. The fallback text plays no part then: a
    // missing section reads as an empty list, not as "default".
    const Read got = read(c.section, nullptr, "default", c.size, true);
    EXPECT_EQ(got.result, c.result) << c.rule;
    EXPECT_EQ(got.text, c.expected) << c.rule;
  }
}

TEST_F(ProfileTest, IntegerRules) {
  struct Case {
    const char* value;
    UINT expected;
  };
  // Blanks and quotes go first, then digits are taken up to the first other character, so 0x1F
  // stops at x and gives 0. A number too large for UINT ends at UINT_MAX. An empty value gives the
  // fallback 77, unlike the string read, which returns it as empty.
  const Case cases[] = {
      {"123", 123},  {"  42abc", 42}, {"-5", 0},        {"+7", 7},      {"abc", 0},
      {"0x1F", 0},   {"'12'", 12},    {"", 77},         {"007", 7},     {"99999999999", UINT_MAX},
  };
  for (const auto& c : cases) {
    profile("[a]\nk="s + c.value + "\n");
    EXPECT_EQ(GetPrivateProfileInt("a", "k", 77, "PROFILE.INI"), c.expected) << "value \"" << c.value << "\"";
  }
  EXPECT_EQ(GetPrivateProfileInt("a", "missing", 77, "PROFILE.INI"), 77u);
  EXPECT_EQ(GetPrivateProfileInt("a", "missing", -1, "PROFILE.INI"), static_cast<UINT>(-1));
}

struct WriteCase {
  const char* rule;
  const char* before;  // null: no file
  const char* section;
  const char* key;
  const char* value;
  const char* after;   // "<missing>": no file
};

TEST_F(ProfileTest, WriteRules) {
  // Replacing touches the first matching key, while deleting takes all of them. A replaced line
  // loses the blanks around '=', so Key = old becomes Key=new. A last line without a line end gets
  // one before the blank line and the new section follow.
  const WriteCase cases[] = {
      {"a new key goes after the section's last key", "[a]\nx=1\n\n; b follows\n[b]\ny=2\n", "a", "z", "3",
       "[a]\nx=1\nz=3\n\n; b follows\n[b]\ny=2\n"},
      {"a key into an empty section", "[a]\n[b]\n", "A", "k", "v", "[a]\nk=v\n[b]\n"},
      {"a key is replaced in place with the file's spelling", "; top\n[a]\nKey = old\nz=1\n", "A", "key", "new",
       "; top\n[a]\nKey=new\nz=1\n"},
      {"only the first matching key is replaced", "[a]\nk=1\nk=2\n", "a", "k", "3", "[a]\nk=3\nk=2\n"},
      {"the value is written as given", "[a]\n", "a", "k", " spaced ", "[a]\nk= spaced \n"},
      {"a new section goes at the end after a blank line", "[a]\nx=1", "b", "y", "2", "[a]\nx=1\n\n[b]\ny=2\n"},
      {"a new file", nullptr, "a", "x", "1", "[a]\nx=1\n"},
      {"CRLF files stay CRLF", "[a]\r\nx=1\r\n", "a", "y", "2", "[a]\r\nx=1\r\ny=2\r\n"},
      {"a null value deletes every such key of the section", "[a]\nx=1\ny=2\nX=3\n", "a", "x", nullptr,
       "[a]\ny=2\n"},
      {"a null key deletes every such section", "[a]\nx=1\n[b]\ny=2\n[A]\nz=3\n", "a", nullptr, nullptr,
       "[b]\ny=2\n"},
      {"deleting what is not there changes nothing", "[a]\nx=1\n", "a", "y", nullptr, "[a]\nx=1\n"},
      {"deleting from no file creates none", nullptr, "a", "x", nullptr, "<missing>"},
  };
  for (const auto& c : cases) {
    // Rows with a null "before" need the directory without the profile of the previous row;
    // removing a file that is not there is no error.
    std::filesystem::remove(win("PROFILE.INI"));
    if (c.before != nullptr) profile(c.before);
    EXPECT_EQ(WritePrivateProfileString(c.section, c.key, c.value, "PROFILE.INI"), TRUE) << c.rule;
    EXPECT_EQ(profile_text(), c.after) << c.rule;
  }
}

TEST_F(ProfileTest, WritesThatWouldBreakTheFileAreRefused) {
  const char* original = "[a]\nx=1\n";
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // Written out, these would read back as something else: k=j with v gives the line k=j=v, which
  // is key k with value j=v; ;k would be a comment; a line end in a value would start a further
  // line.
  const Case cases[] = {{"a", "k=j", "v"}, {"a", "k", "v\nx=2"}, {"a]", "k", "v"}, {"a\n[b", "k", "v"},
                        {"a", "", "v"},     {"a", "[k", "v"},     {"a", ";k", "v"}, {nullptr, "k", "v"}};
  for (const auto& c : cases) {
    profile(original);
    EXPECT_EQ(WritePrivateProfileString(c.section, c.key, c.value, "PROFILE.INI"), FALSE)
        << (c.section ? c.section : "(null)") << " / " << c.key;
    EXPECT_EQ(profile_text(), original);
  }
}

TEST_F(ProfileTest, WriteLeavesNoTemporaryFileAndKeepsPermissions) {
  profile("[a]\nx=1\n");
  // 0640 differs from the 0644 that a new file commonly gets under umask 022, so a replaced file
  // that did not take over the old mode is noticed.
  std::filesystem::permissions(win("PROFILE.INI"), std::filesystem::perms(0640));
  ASSERT_TRUE(WritePrivateProfileString("a", "y", "2", "PROFILE.INI"));
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(win())) {
    ++entries;
    EXPECT_EQ(entry.path().filename(), "PROFILE.INI");
  }
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(std::filesystem::status(win("PROFILE.INI")).permissions(), std::filesystem::perms(0640));
}

TEST_F(ProfileTest, AWriteThatFailsPartWayLeavesTheOldFile) {
  profile("[a]\nx=1\n");
  // Set after the profile is on disk, so the injected ENOSPC, the error of a full disk, meets the
  // write under test and not the preparation.
  orv::testing_hooks::set_file_fault({orv::testing_hooks::FileOperation::write, ENOSPC, 5, 1});
  EXPECT_EQ(WritePrivateProfileString("a", "y", "2", "PROFILE.INI"), FALSE);
  EXPECT_EQ(profile_text(), "[a]\nx=1\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(win()), std::filesystem::directory_iterator()), 1);
  EXPECT_EQ(GetPrivateProfileInt("a", "y", 0, "PROFILE.INI"), 0u);
}

TEST_F(ProfileTest, ReadOnlyProfileIsNotWritten) {
  profile("[a]\nx=1\n");
  // The mode itself has to bring the refusal: putting a new file in place by rename needs write
  // permission on the directory, not on the old file.
  std::filesystem::permissions(win("PROFILE.INI"), std::filesystem::perms(0444));
  EXPECT_EQ(WritePrivateProfileString("a", "x", "2", "PROFILE.INI"), FALSE);
  EXPECT_EQ(profile_text(), "[a]\nx=1\n");
}

// Reads have to look at the contents: anything remembered by size and time stamp could still
// answer 1 after the second write, as both texts have 8 bytes.
TEST_F(ProfileTest, ReadsSeeEveryChangeOfTheFile) {
  char buffer[32];
  profile("[a]\nk=1\n");
  GetPrivateProfileString("a", "k", "", buffer, sizeof buffer, "PROFILE.INI");
  EXPECT_STREQ(buffer, "1");
  profile("[a]\nk=2\n");  // same size, written within the same clock tick
  GetPrivateProfileString("a", "k", "", buffer, sizeof buffer, "PROFILE.INI");
  EXPECT_STREQ(buffer, "2");
  ASSERT_TRUE(WritePrivateProfileString("a", "k", "3", "PROFILE.INI"));
  EXPECT_EQ(GetPrivateProfileInt("a", "k", 0, "PROFILE.INI"), 3u);
}

TEST_F(ProfileTest, WritersInSeveralThreadsLoseNothing) {
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([t] {
      for (int k = 0; k < 25; ++k) {
        // The thread number makes the 4 x 25 names distinct, so a count below 100 means a lost
        // update: two writers start from the same old text and the later one drops the other's
        // key.
        const std::string key = "k" + std::to_string(t) + "_" + std::to_string(k);
        WritePrivateProfileString("s", key.c_str(), "1", "PROFILE.INI");
      }
    });
  }
  for (auto& writer : writers) writer.join();
  // The longest names, such as k3_24, take 6 bytes with their NUL, so 100 names need at most 600
  // and the list is not cut.
  std::vector<char> keys(4096);
  GetPrivateProfileString("s", nullptr, "", keys.data(), static_cast<int>(keys.size()), "PROFILE.INI");
  int count = 0;
  for (const char* name = keys.data(); *name != '\0'; name += std::strlen(name) + 1) ++count;
  EXPECT_EQ(count, 100);
}

TEST_F(ProfileTest, FileNamesWithAPathAreDosPaths) {
  temp_.write("d/Config/Player.ini", "[a]\nk=on d\n");
  char buffer[32];
  EXPECT_EQ(GetPrivateProfileString("a", "k", "", buffer, sizeof buffer, "D:\\CONFIG\\PLAYER.INI"), 4);
  EXPECT_STREQ(buffer, "on d");
  // A bare name is looked up in the Windows directory, also ignoring case.
  temp_.write("c/WINDOWS/pdeck.ini", "[a]\nk=in windows\n");
  GetPrivateProfileString("a", "k", "", buffer, sizeof buffer, "PDECK.INI");
  EXPECT_STREQ(buffer, "in windows");
  ASSERT_TRUE(WritePrivateProfileString("a", "j", "2", "PDECK.INI"));
  // The write goes to the existing file under its own spelling; a second file named PDECK.INI
  // would leave this one without j.
  EXPECT_EQ(temp_.read("c/WINDOWS/pdeck.ini"), "[a]\nk=in windows\nj=2\n");
}

TEST_F(ProfileTest, WinIniLivesInTheWindowsDirectory) {
  ASSERT_TRUE(WriteProfileString("Desktop", "Wallpaper", "\"deck.bmp\""));
  EXPECT_EQ(temp_.read("c/WINDOWS/WIN.INI"), "[Desktop]\nWallpaper=\"deck.bmp\"\n");
  char buffer[32];
  EXPECT_EQ(GetProfileString("desktop", "wallpaper", "", buffer, sizeof buffer), 8);
  EXPECT_STREQ(buffer, "deck.bmp");
  ASSERT_TRUE(WriteProfileString("Desktop", "Tile", "1"));
  EXPECT_EQ(GetProfileInt("DESKTOP", "TILE", 0), 1u);
}

TEST_F(ProfileTest, NullArgumentsAreSafe) {
  char buffer[8] = "xxxxxxx";
  EXPECT_EQ(GetPrivateProfileString("a", "k", nullptr, buffer, sizeof buffer, "PROFILE.INI"), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(GetPrivateProfileString("a", "k", "d", nullptr, 8, "PROFILE.INI"), 0);
  EXPECT_EQ(GetPrivateProfileString("a", "k", "d", buffer, 0, "PROFILE.INI"), 0);
  EXPECT_EQ(WritePrivateProfileString("a", "k", "v", nullptr), FALSE);
  EXPECT_EQ(WritePrivateProfileString(nullptr, nullptr, nullptr, "PROFILE.INI"), TRUE);
}

}  // namespace
