/*
 * Installs files with VerInstallFile and looks them up with VerFindFile inside a temporary drive
 * tree, then checks the returned bits and the files on disk. The fixture supplies a source folder,
 * DISK1, and a destination, ORVANE; tests prepare files there through host paths and call the API
 * with DOS paths. Failure tests also check that an old target keeps its contents, and several end
 * with leftovers() to see that no temporary file stays behind.
 */
#include <platform/kernel.h>
#include <platform/ver.h>

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/kernel_fixture.h"
#include "szdd_peer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class VerInstallTest : public orv::testing::KernelTest {
 protected:
  VerInstallTest() {
    temp_.make_dir("c/DISK1");
    temp_.make_dir("c/ORVANE");
  }

  // Fixes both folders so that a test gives just the names, flags and current directory. Whatever
  // the call puts in `temporary` is dropped, so callers judge by the returned bits and the files
  // on disk.
  DWORD install(const char* source, const char* target, UINT flags = VIFF_FORCEINSTALL, const char* cur = "") {
    char temporary[256] = {};
    UINT length = 255;
    return VerInstallFile(flags, source, target, "C:\\DISK1\\", "C:\\ORVANE\\", cur, temporary, &length);
  }
  // What the destination folder holds besides the expected files: no temporary may stay.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    // Matches TMP or tmp anywhere in a name, so a test that uses leftovers() must not install a
    // file whose own name contains either.
    for (const auto& entry : fs::directory_iterator(c("ORVANE"))) {
      const std::string name = entry.path().filename().string();
      if (name.find("TMP") != std::string::npos || name.find("tmp") != std::string::npos) names.push_back(name);
    }
    return names;
  }
};

TEST_F(VerInstallTest, ExpandsMscompressOutputByteForByte) {
  if (!orv::testing::have_program("mscompress")) GTEST_SKIP() << "mscompress is not installed";
  orv::testing::TempDir work;
  for (const auto& row : orv::testing::peer_cases()) {
    const auto compressed = orv::testing::mscompress(work, row.name, row.content);
    ASSERT_TRUE(compressed.has_value()) << row.name;
    std::string packed_name = std::string(row.name);
    // The source name ends in an underscore in place of its last letter, so TEXT.TXT becomes
    // TEXT.TX_. The peer's own output is called TEXT.TXT_, which is why its bytes are written
    // again under the new name.
    packed_name.back() = '_';
    temp_.write("c/DISK1/" + packed_name, std::string(compressed->begin(), compressed->end()));
    ASSERT_EQ(install(packed_name.c_str(), row.name), 0u) << row.name;
    EXPECT_TRUE(orv::testing::file_bytes(c("ORVANE/") + row.name) == orv::testing::peer_expected(work, row.name, row.content))
        << row.name;
  }
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(VerInstallTest, CopiesPlainFilesWithTheirTimeStampOverAnOldCopy) {
  const std::string source = temp_.write("c/DISK1/readme.txt", "new text");
  // The old text is longer on purpose: overwriting it in place without truncating would leave its
  // tail behind the new text.
  temp_.write("c/ORVANE/README.TXT", "old text, longer than the new one");
  // Moves the source 40 days back, so a target stamped with the time of the install could not pass
  // the comparison below.
  fs::last_write_time(source, fs::file_time_type::clock::now() - std::chrono::hours(24 * 40));
  ASSERT_EQ(install("README.TXT", "README.TXT"), 0u);
  EXPECT_EQ(temp_.read("c/ORVANE/README.TXT"), "new text");
  EXPECT_EQ(orv::dos::get_file_time("C:\\ORVANE\\README.TXT"), orv::dos::get_file_time("C:\\DISK1\\README.TXT"));
  // The target keeps the spelling README.TXT; a second file that differs just in case would show
  // that the source's host name had been used.
  EXPECT_FALSE(fs::exists(c("ORVANE/readme.txt")));
}

TEST_F(VerInstallTest, FailuresReportTheirBitAndLeaveTheTargetAlone) {
  temp_.write("c/DISK1/A.TXT", "new");
  // The header is whole and claims 64 bytes, but the data stops after two literals, so the fault
  // lies in the data and not in the signature.
  temp_.write("c/DISK1/CUT.TX_", std::string("SZDD\x88\xF0\x27\x33" "A\0\x40\0\0\0\xFF" "ab", 17));
  temp_.write("c/ORVANE/RO.TXT", "old");
  fs::permissions(c("ORVANE/RO.TXT"), fs::perms(0444));
  temp_.write("c/ORVANE/HELD.TXT", "old");
  // The handle only reads, but it denies writing to others, which is what must turn the install
  // into a sharing violation. It has to stay open until the table has run.
  const HFILE held = _lopen("C:\\ORVANE\\HELD.TXT", OF_READ | OF_SHARE_DENY_WRITE);
  ASSERT_NE(held, HFILE_ERROR);
  temp_.write("c/ORVANE/CUT.TXT", "old");

  struct Case {
    const char* source;
    const char* target;
    DWORD expected;
  };
  const Case cases[] = {
      {"MISSING.TXT", "A.TXT", VIF_CANNOTREADSRC},
      {"CUT.TX_", "CUT.TXT", VIF_CANNOTREADSRC},
      {"A.TXT", "RO.TXT", VIF_WRITEPROT},
      {"A.TXT", "HELD.TXT", VIF_SHARINGVIOLATION},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(install(row.source, row.target), row.expected) << row.source << " -> " << row.target;
    // The row with the missing source has no target beforehand, so there is nothing to compare
    // unless the file exists.
    if (fs::exists(c("ORVANE/") + row.target)) {
      EXPECT_EQ(temp_.read("c/ORVANE/" + std::string(row.target)), "old") << row.target;
    }
  }
  _lclose(held);
  EXPECT_EQ(install("A.TXT", "HELD.TXT"), 0u);  // free again
  char temporary[256];
  UINT length = 255;
  // Called directly because install() always names C:\ORVANE, while this case needs a destination
  // folder that was never made.
  EXPECT_EQ(VerInstallFile(VIFF_FORCEINSTALL, "A.TXT", "A.TXT", "C:\\DISK1\\", "C:\\NOWHERE\\", "", temporary, &length),
            VIF_CANNOTCREATE);
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(VerInstallTest, AFullDiskIsOutOfSpaceAndKeepsTheOldFile) {
  temp_.write("c/DISK1/BIG.DAT", std::string(100000, 'n'));
  temp_.write("c/ORVANE/BIG.DAT", "old");
  orv::testing_hooks::set_file_fault({orv::testing_hooks::FileOperation::write, ENOSPC, 40000, -1});
  EXPECT_EQ(install("BIG.DAT", "BIG.DAT"), VIF_OUTOFSPACE);
  // The hook is cleared before the checks, so the fault touches nothing but the install. The check
  // above is an EXPECT, so this line is reached even when it fails.
  orv::testing_hooks::clear_file_fault();
  EXPECT_EQ(temp_.read("c/ORVANE/BIG.DAT"), "old");
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(VerInstallTest, ARunningProgramIsInUse) {
  const std::string program = c("ORVANE/SLEEPER");
  // A real executable is needed here: the system refuses writes to a program file while a process
  // is running it.
  fs::copy_file("/bin/sleep", program);
  temp_.write("c/DISK1/SLEEPER", "new");
  pid_t child = 0;
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("30"), nullptr};
  ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
  // posix_spawn returns once the child runs the program, so the file is busy from here on.
  EXPECT_EQ(install("SLEEPER", "SLEEPER"), VIF_FILEINUSE);
  // The child must be killed and waited for before the next install, because the program file
  // stays busy until the process has ended.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(install("SLEEPER", "SLEEPER"), 0u);
  EXPECT_EQ(temp_.read("c/ORVANE/SLEEPER"), "new");
}

TEST_F(VerInstallTest, TheCopyInTheCurrentDirectoryGoesUnlessKept) {
  temp_.write("c/DISK1/LIB.DLL", "new");
  temp_.make_dir("c/OLD");
  temp_.write("c/OLD/LIB.DLL", "old");
  // The same old copy serves three calls in a row: kept by the flag, then held open so that it
  // can't be deleted, then removed. Changing their order would take the file away too early.
  EXPECT_EQ(install("LIB.DLL", "LIB.DLL", VIFF_FORCEINSTALL | VIFF_DONTDELETEOLD, "C:\\OLD"), 0u);
  EXPECT_TRUE(fs::exists(c("OLD/LIB.DLL")));
  const HFILE held = _lopen("C:\\OLD\\LIB.DLL", OF_READ);
  EXPECT_EQ(install("LIB.DLL", "LIB.DLL", VIFF_FORCEINSTALL, "C:\\OLD"), VIF_CANNOTDELETECUR);
  _lclose(held);
  EXPECT_EQ(install("LIB.DLL", "LIB.DLL", VIFF_FORCEINSTALL, "C:\\OLD"), 0u);
  EXPECT_FALSE(fs::exists(c("OLD/LIB.DLL")));
  // The current directory written another way is still the destination: nothing is deleted.
  EXPECT_EQ(install("LIB.DLL", "LIB.DLL", VIFF_FORCEINSTALL, "c:\\orvane\\"), 0u);
  // Would fail if the file just installed were taken for an old copy in the current directory and
  // removed.
  EXPECT_EQ(temp_.read("c/ORVANE/LIB.DLL"), "new");
}

TEST_F(VerInstallTest, FindFileNamesTheDestinationAndTheCurrentCopy) {
  char windows[256];
  ASSERT_GT(GetWindowsDirectory(windows, sizeof windows), 0u);
  char system[256];
  ASSERT_GT(GetSystemDirectory(system, sizeof system), 0u);
  temp_.write("c/WINDOWS/SHARED.DLL", "x");
  temp_.write("c/ORVANE/PDECK.EXE", "x");

  char cur[256];
  char dest[256];
  // The lengths go in as buffer sizes and come back as the sizes used, so they are set again
  // before each call.
  UINT cur_len = sizeof cur;
  UINT dest_len = sizeof dest;
  // The file lies in the Windows directory, but as a shared file its destination is the system
  // directory. The two differ, hence VFF_CURNEDEST.
  EXPECT_EQ(VerFindFile(VFFF_ISSHAREDFILE, "shared.dll", nullptr, "C:\\ORVANE", cur, &cur_len, dest, &dest_len),
            VFF_CURNEDEST);
  EXPECT_STREQ(cur, windows);
  EXPECT_STREQ(dest, system);
  EXPECT_EQ(dest_len, std::string(system).size() + 1);

  cur_len = sizeof cur;
  dest_len = sizeof dest;
  EXPECT_EQ(VerFindFile(0, "PDECK.EXE", nullptr, "C:\\ORVANE", cur, &cur_len, dest, &dest_len), 0u);
  EXPECT_STREQ(cur, "C:\\ORVANE");
  EXPECT_STREQ(dest, "C:\\ORVANE");

  cur_len = 4;
  dest_len = sizeof dest;
  EXPECT_EQ(VerFindFile(0, "PDECK.EXE", nullptr, "C:\\ORVANE", cur, &cur_len, dest, &dest_len), VFF_BUFFTOOSMALL);
  // The needed size comes back even though the buffer was too small: C:\ORVANE has 9 characters,
  // plus 1 for the terminator.
  EXPECT_EQ(cur_len, 10u);

  const HFILE held = _lopen("C:\\ORVANE\\PDECK.EXE", OF_READ | OF_SHARE_EXCLUSIVE);
  cur_len = sizeof cur;
  dest_len = sizeof dest;
  EXPECT_EQ(VerFindFile(0, "PDECK.EXE", nullptr, "C:\\ORVANE", cur, &cur_len, dest, &dest_len), VFF_FILEINUSE);
  _lclose(held);
  cur_len = sizeof cur;
  dest_len = sizeof dest;
  // A file that exists nowhere yet is not an error: no bit is set and the current directory comes
  // back empty.
  EXPECT_EQ(VerFindFile(0, "NEW.EXE", nullptr, "C:\\ORVANE", cur, &cur_len, dest, &dest_len), 0u);
  EXPECT_STREQ(cur, "");
}

}  // namespace
