/*
 * Runs the DOS-style calls for deleting, renaming, directories, attributes, time stamps, disk
 * space and copying against real files in a temporary tree. Drives C and D stand for its folders c
 * and d, while Q is left unmapped to provoke drive errors. A failing call reports so through its
 * result and leaves the reason in last_error, so the tests read that straight after the call.
 * Several tests also look at the host file, to show that a refused call changed nothing.
 */
#include <platform/kernel.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>

#include "support/kernel_fixture.h"

namespace {

using orv::dos::FileError;
namespace fs = std::filesystem;

class FileOpsTest : public orv::testing::KernelTest {};

TEST_F(FileOpsTest, DeleteRefusesWhatTheOldPlatformRefused) {
  temp_.write("c/a.txt", "");
  temp_.write("c/ro.txt", "");
  temp_.write("c/open.txt", "");
  temp_.make_dir("c/dir");
  fs::permissions(c("ro.txt"), fs::perms(0444));
  // This handle has to stay open through the whole table, because it is what makes the delete of
  // OPEN.TXT fail. The same delete succeeds after _lclose.
  const HFILE held = _lopen("C:\\OPEN.TXT", OF_READ);
  struct Case {
    const char* path;
    FileError expected;
  };
  // The order of the first two rows matters: the first removes A.TXT, so the second finds it gone.
  // A missing folder in the path is a different error from a missing file.
  const Case cases[] = {
      {"C:\\A.TXT", FileError::none},
      {"C:\\A.TXT", FileError::file_not_found},
      {"C:\\NOWHERE\\A.TXT", FileError::path_not_found},
      {"C:\\RO.TXT", FileError::access_denied},
      {"C:\\DIR", FileError::access_denied},
      {"C:\\OPEN.TXT", FileError::access_denied},
      {"Q:\\A.TXT", FileError::invalid_drive},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(orv::dos::delete_file(row.path), row.expected == FileError::none) << row.path;
    EXPECT_EQ(orv::dos::last_error(), row.expected) << row.path;
  }
  EXPECT_TRUE(fs::exists(c("ro.txt")));
  // Clearing the read-only attribute first lets the delete through.
  ASSERT_TRUE(orv::dos::set_attributes("C:\\RO.TXT", FA_ARCH));
  EXPECT_TRUE(orv::dos::delete_file("C:\\RO.TXT"));
  _lclose(held);
  EXPECT_TRUE(orv::dos::delete_file("C:\\OPEN.TXT"));
}

TEST_F(FileOpsTest, RenameNeverReplacesAndStaysOnItsDrive) {
  temp_.write("c/old.txt", "old");
  temp_.write("c/taken.txt", "taken");
  EXPECT_FALSE(orv::dos::rename_file("C:\\OLD.TXT", "C:\\TAKEN.TXT"));
  EXPECT_EQ(orv::dos::last_error(), FileError::access_denied);
  EXPECT_EQ(temp_.read("c/taken.txt"), "taken");
  // The error names the change of drive: a rename does not fall back to copying the file across.
  EXPECT_FALSE(orv::dos::rename_file("C:\\OLD.TXT", "D:\\OLD.TXT"));
  EXPECT_EQ(orv::dos::last_error(), FileError::not_same_device);
  EXPECT_FALSE(orv::dos::rename_file("C:\\MISSING.TXT", "C:\\X.TXT"));
  EXPECT_EQ(orv::dos::last_error(), FileError::file_not_found);

  // The old name is found whatever its case, while the new name is stored on the host exactly as
  // spelled, here "New.Txt".
  ASSERT_TRUE(orv::dos::rename_file("C:\\OLD.TXT", "C:\\New.Txt"));
  EXPECT_EQ(temp_.read("c/New.Txt"), "old");
  // Changing only the case of a name is a rename of the file onto itself.
  ASSERT_TRUE(orv::dos::rename_file("C:\\NEW.TXT", "C:\\NEW.TXT"));
  EXPECT_EQ(temp_.read("c/NEW.TXT"), "old");
  EXPECT_FALSE(fs::exists(c("New.Txt")));
}

TEST_F(FileOpsTest, MakeAndRemoveDirectories) {
  EXPECT_TRUE(orv::dos::make_directory("C:\\Songs"));
  EXPECT_TRUE(fs::is_directory(c("Songs")));
  struct Case {
    const char* what;
    bool make;
    const char* path;
    FileError expected;
  };
  temp_.write("c/full/file", "");
  temp_.make_dir("c/current");
  // CURRENT becomes the current directory of C before D becomes the current drive. The last row
  // thus shows that a drive's current directory is protected even while another drive is in use.
  ASSERT_TRUE(orv::dos::set_current_directory("C:\\CURRENT"));
  ASSERT_TRUE(orv::dos::set_current_drive('D'));
  // Removing a directory that is missing gives path_not_found, unlike deleting a missing file,
  // which gives file_not_found.
  const Case cases[] = {
      {"existing", true, "C:\\SONGS", FileError::access_denied},
      {"missing parent", true, "C:\\A\\B", FileError::path_not_found},
      {"not empty", false, "C:\\FULL", FileError::access_denied},
      {"missing", false, "C:\\NONE", FileError::path_not_found},
      {"a drive's current directory", false, "C:\\CURRENT", FileError::current_directory},
  };
  for (const auto& row : cases) {
    const bool done = row.make ? orv::dos::make_directory(row.path) : orv::dos::remove_directory(row.path);
    EXPECT_FALSE(done) << row.what;
    EXPECT_EQ(orv::dos::last_error(), row.expected) << row.what;
  }
  EXPECT_TRUE(orv::dos::remove_directory("c:\\songs"));
  EXPECT_FALSE(fs::exists(c("Songs")));
}

TEST_F(FileOpsTest, AttributesFollowTheHostFile) {
  temp_.write("c/plain.txt", "");
  temp_.write("c/.hidden", "");
  temp_.make_dir("c/sub");
  EXPECT_EQ(orv::dos::get_attributes("C:\\PLAIN.TXT"), FA_ARCH);
  EXPECT_EQ(orv::dos::get_attributes("C:\\.HIDDEN"), FA_ARCH | FA_HIDDEN);
  EXPECT_EQ(orv::dos::get_attributes("C:\\SUB"), FA_DIREC);
  EXPECT_FALSE(orv::dos::get_attributes("C:\\NONE").has_value());
  EXPECT_EQ(orv::dos::last_error(), FileError::file_not_found);

  ASSERT_TRUE(orv::dos::set_attributes("C:\\PLAIN.TXT", FA_RDONLY | FA_ARCH));
  EXPECT_EQ(orv::dos::get_attributes("C:\\PLAIN.TXT"), FA_RDONLY | FA_ARCH);
  // Setting FA_RDONLY has to clear the host's write bits for owner, group and others; the mask
  // keeps just those three for the comparison.
  EXPECT_EQ(fs::status(c("plain.txt")).permissions() & fs::perms::all & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write), fs::perms::none);
  // FA_NORMAL lifts the read-only state, but the file still reads back as FA_ARCH, as an untouched
  // plain file does.
  ASSERT_TRUE(orv::dos::set_attributes("C:\\PLAIN.TXT", FA_NORMAL));
  EXPECT_EQ(orv::dos::get_attributes("C:\\PLAIN.TXT"), FA_ARCH);
  const HFILE writable = _lopen("C:\\PLAIN.TXT", OF_WRITE);
  EXPECT_NE(writable, HFILE_ERROR);
  _lclose(writable);
}

TEST_F(FileOpsTest, DosDateAndTime) {
  std::tm local{};
  local.tm_year = 1994 - 1900;
  local.tm_mon = 5;  // June
  local.tm_mday = 17;
  local.tm_hour = 13;
  local.tm_min = 45;
  local.tm_sec = 31;
  // A negative value lets mktime work out daylight saving itself. Building the time from local
  // fields keeps the expected stamp the same in whichever time zone the test runs.
  local.tm_isdst = -1;
  const auto stamp = orv::dos::dos_date_time_from_unix(std::mktime(&local));
  // The date packs years since 1980 above bit 9, the month from bit 5 and the day below: 1994 is
  // stored as 14, giving 7168 + 192 + 17 = 7377.
  EXPECT_EQ(stamp.date, (14 << 9) | (6 << 5) | 17);
  EXPECT_EQ(stamp.time, (13 << 11) | (45 << 5) | 15);  // seconds in steps of two
  // Time 0 lies in 1970, which the year field cannot hold, so the result is the earliest date:
  // year 0, month 1, day 1, at midnight.
  EXPECT_EQ(orv::dos::dos_date_time_from_unix(0), (orv::dos::DosDateTime{(1 << 5) | 1, 0}));  // before 1980

  temp_.write("c/stamped.txt", "x");
  const HFILE file = _lopen("C:\\STAMPED.TXT", OF_READWRITE);
  // The stamp already has its seconds rounded from 31 down to 30, so it can be written and read
  // back without further loss.
  ASSERT_TRUE(orv::dos::set_file_time(file, stamp));
  EXPECT_EQ(orv::dos::get_file_time(file), stamp);
  _lclose(file);
  EXPECT_EQ(orv::dos::get_file_time("C:\\STAMPED.TXT"), stamp);
  EXPECT_FALSE(orv::dos::get_file_time(file).has_value());
  EXPECT_EQ(orv::dos::last_error(), FileError::invalid_handle);
}

TEST_F(FileOpsTest, DiskSpace) {
  EXPECT_GT(orv::dos::disk_size('C').value_or(0), 0u);
  EXPECT_TRUE(orv::dos::disk_free('c').has_value());
  // The hook replaces the free space figure for D and for the current drive, yet the unmapped Q
  // still fails: the drive is checked regardless of the hook.
  orv::testing_hooks::set_disk_free(4096);
  EXPECT_EQ(orv::dos::disk_free('D'), 4096u);
  EXPECT_EQ(orv::dos::disk_free(), 4096u);
  EXPECT_FALSE(orv::dos::disk_free('Q').has_value());
  EXPECT_EQ(orv::dos::last_error(), FileError::invalid_drive);
}

TEST_F(FileOpsTest, CopyKeepsContentAndStampAndLeavesNothingHalfDone) {
  // The size is far above the 1000 bytes that the fault further down lets through, so that copy
  // breaks off part way instead of finishing.
  const std::string content(200000, 'z');
  temp_.write("c/src.bin", content);
  // Stands for 4 March 1990, 08:30:00: 10 years after 1980, month 3, day 4.
  const orv::dos::DosDateTime stamp{(10 << 9) | (3 << 5) | 4, (8 << 11) | (30 << 5)};
  const HFILE source = _lopen("C:\\SRC.BIN", OF_READWRITE);
  orv::dos::set_file_time(source, stamp);
  _lclose(source);

  ASSERT_TRUE(orv::dos::copy_file("C:\\SRC.BIN", "D:\\COPY.BIN"));
  EXPECT_EQ(temp_.read("d/COPY.BIN"), content);
  EXPECT_EQ(orv::dos::get_file_time("D:\\COPY.BIN"), stamp);

  // Writing stops with ENOSPC after 1000 bytes, and -1 keeps the fault in force until it is
  // cleared. The copy has to remove its partial target, so FULL.BIN must not exist afterwards.
  orv::testing_hooks::set_file_fault({orv::testing_hooks::FileOperation::write, ENOSPC, 1000, -1});
  EXPECT_FALSE(orv::dos::copy_file("C:\\SRC.BIN", "D:\\FULL.BIN"));
  EXPECT_EQ(orv::dos::last_error(), FileError::disk_full);
  EXPECT_FALSE(fs::exists(d("FULL.BIN")));
  orv::testing_hooks::clear_file_fault();
  EXPECT_FALSE(orv::dos::copy_file("C:\\NONE.BIN", "D:\\X.BIN"));
  EXPECT_EQ(orv::dos::last_error(), FileError::file_not_found);
}

TEST_F(FileOpsTest, FreeSystemResources) {
  EXPECT_EQ(GetFreeSystemResources(GFSR_SYSTEMRESOURCES), 90u);
  // One value serves both kinds of resource, so the user figure follows the same setting.
  orv::testing_hooks::set_free_system_resources(10);
  EXPECT_EQ(GetFreeSystemResources(GFSR_SYSTEMRESOURCES), 10u);
  EXPECT_EQ(GetFreeSystemResources(GFSR_USERRESOURCES), 10u);
}

}  // namespace
