#include <platform/kernel.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>

#include "support/kernel_fixture.h"

namespace {

using orv::dos::FileError;
using orv::testing_hooks::FileFault;
using orv::testing_hooks::FileOperation;

// _lread and _lwrite return an unsigned count, so their error value is HFILE_ERROR converted to
// UINT. It can never be mistaken for a count these small tests ask for.
constexpr UINT kError = static_cast<UINT>(HFILE_ERROR);

class FilesTest : public orv::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_TRUE(orv::dos::set_current_directory("C:\\"));
  }
};

TEST_F(FilesTest, CreateWriteSeekReadClose) {
  const HFILE file = _lcreat("C:\\NEW.BIN", 0);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_lwrite(file, "hello world", 11), 11u);
  EXPECT_EQ(_llseek(file, 6, 0), 6);
  char buffer[16] = {};
  EXPECT_EQ(_lread(file, buffer, sizeof buffer), 5u);  // fewer at the end of the file
  EXPECT_STREQ(buffer, "world");
  EXPECT_EQ(_lread(file, buffer, sizeof buffer), 0u);
  EXPECT_EQ(orv::dos::last_error(), FileError::none);
  // The last argument picks the origin: 0 is the start, 1 the current position, 2 the end. With 11
  // bytes in the file, -5 from the end gives 6, and -1 from there gives 5.
  EXPECT_EQ(_llseek(file, -5, 2), 6);
  EXPECT_EQ(_llseek(file, -1, 1), 5);
  EXPECT_EQ(_lwrite(file, "", 0), 0u);  // a write of nothing cuts the file here
  // The cut happens at position 5, so "hello world" is reduced to "hello".
  EXPECT_EQ(orv::dos::file_size(file), 5u);
  EXPECT_EQ(_lclose(file), 0);
  EXPECT_EQ(temp_.read("c/NEW.BIN"), "hello");

  // _lcreat empties an existing file; the name resolves ignoring case.
  const HFILE again = _lcreat("c:\\new.bin", 0);
  ASSERT_NE(again, HFILE_ERROR);
  EXPECT_EQ(orv::dos::file_size(again), 0u);
  EXPECT_EQ(_lclose(again), 0);
  // A second host file in lower case would mean that the create had missed the existing NEW.BIN.
  EXPECT_FALSE(std::filesystem::exists(c("new.bin")));
}

TEST_F(FilesTest, CreatingReadOnlyKeepsTheHandleWritable) {
  temp_.write("c/was.txt", "old content");
  for (const char* name : {"C:\\FRESH.TXT", "C:\\WAS.TXT"}) {
    // The read-only attribute binds later opens, not the handle that the create returns. Both ways
    // of creating are covered: FRESH.TXT is new, while WAS.TXT exists and must be emptied first,
    // so that only "new" remains.
    const HFILE file = _lcreat(name, FA_RDONLY);
    ASSERT_NE(file, HFILE_ERROR) << name;
    EXPECT_EQ(_lwrite(file, "new", 3), 3u) << name;
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(orv::dos::get_attributes(name), FA_RDONLY | FA_ARCH) << name;
    EXPECT_EQ(_lopen(name, OF_WRITE), HFILE_ERROR) << name;
  }
  EXPECT_EQ(temp_.read("c/was.txt"), "new");
}

TEST_F(FilesTest, AccessModesLimitTheHandle) {
  temp_.write("c/data.bin", "abc");
  char buffer[4];
  const HFILE reader = _lopen("DATA.BIN", OF_READ);
  ASSERT_NE(reader, HFILE_ERROR);
  // The host file itself is writable, so the refusal comes from the mode the handle was opened
  // with.
  EXPECT_EQ(_lwrite(reader, "x", 1), kError);
  EXPECT_EQ(orv::dos::last_error(), FileError::access_denied);
  _lclose(reader);
  const HFILE writer = _lopen("DATA.BIN", OF_WRITE);
  ASSERT_NE(writer, HFILE_ERROR);
  EXPECT_EQ(_lread(writer, buffer, 1), kError);
  EXPECT_EQ(orv::dos::last_error(), FileError::access_denied);
  // Opening with OF_WRITE does not empty the file and starts at offset 0, so one byte turns "abc"
  // into "Xbc".
  EXPECT_EQ(_lwrite(writer, "X", 1), 1u);
  _lclose(writer);
  EXPECT_EQ(temp_.read("c/data.bin"), "Xbc");
}

TEST_F(FilesTest, EachConditionIsReported) {
  temp_.write("c/exists.txt", "x");
  temp_.write("c/locked.txt", "x");
  temp_.make_dir("c/folder");
  std::filesystem::permissions(c("locked.txt"), std::filesystem::perms(0444));
  struct Case {
    const char* what;
    const char* path;
    int mode;
    FileError expected;
  };
  // A path that goes through a file counts as a missing folder, not a missing file. Mode 3 is none
  // of the three access modes 0, 1 and 2 and is refused as access_denied, although the file could
  // be read.
  const Case cases[] = {
      {"missing file", "C:\\MISSING.TXT", OF_READ, FileError::file_not_found},
      {"missing folder", "C:\\NOWHERE\\EXISTS.TXT", OF_READ, FileError::path_not_found},
      {"a file used as a folder", "C:\\EXISTS.TXT\\X", OF_READ, FileError::path_not_found},
      {"read-only file opened for writing", "C:\\LOCKED.TXT", OF_WRITE, FileError::access_denied},
      {"read-only file opened for both", "C:\\LOCKED.TXT", OF_READWRITE, FileError::access_denied},
      {"a folder", "C:\\FOLDER", OF_READ, FileError::access_denied},
      {"unmapped drive", "Q:\\EXISTS.TXT", OF_READ, FileError::invalid_drive},
      {"bad access mode", "C:\\EXISTS.TXT", 3, FileError::access_denied},
  };
  for (const auto& row : cases) {
    // Neighbouring rows often expect the same error, so it is cleared first; otherwise a leftover
    // value could let a row pass.
    orv::dos::clear_last_error();
    EXPECT_EQ(_lopen(row.path, row.mode), HFILE_ERROR) << row.what;
    EXPECT_EQ(orv::dos::last_error(), row.expected) << row.what;
  }
  // Creating over a read-only file is refused too; reading it is fine.
  EXPECT_EQ(_lcreat("C:\\LOCKED.TXT", 0), HFILE_ERROR);
  EXPECT_EQ(orv::dos::last_error(), FileError::access_denied);
  const HFILE reader = _lopen("C:\\LOCKED.TXT", OF_READ);
  EXPECT_NE(reader, HFILE_ERROR);
  _lclose(reader);
}

// Only files open as files: a FIFO without a writer would block the open for ever and /dev/zero
// would read without end. Character devices still take writing.
TEST_F(FilesTest, WhatIsNotAFileIsRefusedWithoutBlocking) {
  ASSERT_EQ(mkfifo(c("pipe").c_str(), 0644), 0);
  // The links place host devices inside the folder of drive C, where a DOS path can reach them.
  std::filesystem::create_symlink("/dev/zero", c("zero"));
  std::filesystem::create_symlink("/dev/null", c("null"));
  std::filesystem::create_symlink("/dev/full", c("full"));
  temp_.make_dir("c/folder");
  struct Case {
    const char* path;
    int mode;
  };
  // Reading is what rules out /dev/zero; /dev/null and /dev/full are character devices too, but
  // are opened for writing below. The pipe is refused in all three access modes.
  for (const Case& row : {Case{"C:\\PIPE", OF_READ}, Case{"C:\\PIPE", OF_WRITE}, Case{"C:\\PIPE", OF_READWRITE},
                          Case{"C:\\ZERO", OF_READ}, Case{"C:\\FOLDER", OF_READWRITE}}) {
    orv::dos::clear_last_error();
    EXPECT_EQ(_lopen(row.path, row.mode), HFILE_ERROR) << row.path << " " << row.mode;
    EXPECT_EQ(orv::dos::last_error(), FileError::access_denied) << row.path << " " << row.mode;
  }
  // Creating would open the pipe for writing, which can block just as _lopen can, so the check has
  // to cover _lcreat as well.
  EXPECT_EQ(_lcreat("C:\\PIPE", 0), HFILE_ERROR);
  EXPECT_EQ(orv::dos::last_error(), FileError::access_denied);

  const HFILE null = _lcreat("C:\\NULL", 0);
  ASSERT_NE(null, HFILE_ERROR);
  EXPECT_EQ(_lwrite(null, "abc", 3), 3u);
  _lclose(null);
  const HFILE full = _lopen("C:\\FULL", OF_WRITE);
  ASSERT_NE(full, HFILE_ERROR);
  EXPECT_EQ(_lwrite(full, "abc", 3), 0u);  // a full disk: nothing written
  _lclose(full);
}

TEST_F(FilesTest, HandlesThatAreNotOpenAreInvalid) {
  temp_.write("c/a.txt", "a");
  const HFILE first = _lopen("A.TXT", OF_READ);
  ASSERT_NE(first, HFILE_ERROR);
  ASSERT_EQ(_lclose(first), 0);
  const HFILE second = _lopen("A.TXT", OF_READ);  // reuses the slot
  ASSERT_NE(second, HFILE_ERROR);
  char byte;
  // The first handle is stale: its slot now belongs to the second one, so the two values must
  // differ for the stale one to be recognised. The others are made-up numbers that were never
  // handed out here.
  for (const HFILE bad : {first, HFILE(0), HFILE(-1), HFILE(1), HFILE(0x7FFFFFFF)}) {
    orv::dos::clear_last_error();
    EXPECT_EQ(_lread(bad, &byte, 1), kError) << bad;
    EXPECT_EQ(orv::dos::last_error(), FileError::invalid_handle) << bad;
    EXPECT_EQ(_lwrite(bad, &byte, 1), kError) << bad;
    EXPECT_EQ(_llseek(bad, 0, 0), HFILE_ERROR) << bad;
    EXPECT_EQ(_lclose(bad), HFILE_ERROR) << bad;
    EXPECT_EQ(orv::dos::last_error(), FileError::invalid_handle) << bad;
  }
  EXPECT_EQ(_lread(second, &byte, 1), 1u);  // the live handle is untouched
  EXPECT_EQ(_lclose(second), 0);
}

TEST_F(FilesTest, HostErrorsMapOntoTheOldConditions) {
  temp_.write("c/a.txt", "0123456789");
  struct Case {
    FileOperation operation;
    int error_number;
    FileError expected;
  };
  // The same host error can mean different things: EIO is a read fault when reading, but a write
  // fault when writing or closing. EPROTO has no matching old condition and ends up as
  // general_failure.
  const Case cases[] = {
      {FileOperation::open, EMFILE, FileError::too_many_open_files},
      {FileOperation::open, ENFILE, FileError::too_many_open_files},
      {FileOperation::open, EACCES, FileError::access_denied},
      {FileOperation::open, EROFS, FileError::access_denied},
      {FileOperation::open, ENXIO, FileError::drive_not_ready},
      {FileOperation::open, ENOMEDIUM, FileError::drive_not_ready},
      {FileOperation::open, EPROTO, FileError::general_failure},
      {FileOperation::read, EIO, FileError::read_fault},
      {FileOperation::write, EIO, FileError::write_fault},
      {FileOperation::seek, EINVAL, FileError::general_failure},
      {FileOperation::close, EIO, FileError::write_fault},
  };
  char buffer[4];
  for (const auto& row : cases) {
    // For rows that do not test opening, the file is opened before the fault is set, so that
    // preparing the row cannot run into it. Open rows need no handle beforehand.
    const HFILE file = row.operation == FileOperation::open ? HFILE_ERROR : _lopen("A.TXT", OF_READWRITE);
    // The 0 lets no bytes through before the failure, and the 1 limits the fault to a single call.
    orv::testing_hooks::set_file_fault({row.operation, row.error_number, 0, 1});
    bool failed = false;
    switch (row.operation) {
      case FileOperation::open: failed = _lopen("A.TXT", OF_READ) == HFILE_ERROR; break;
      case FileOperation::read: failed = _lread(file, buffer, 4) == kError; break;
      case FileOperation::write: failed = _lwrite(file, "x", 1) == kError; break;
      case FileOperation::seek: failed = _llseek(file, 0, 0) == HFILE_ERROR; break;
      case FileOperation::close: failed = _lclose(file) == HFILE_ERROR; break;
      case FileOperation::any: break;
    }
    EXPECT_TRUE(failed) << "errno " << row.error_number;
    EXPECT_EQ(orv::dos::last_error(), row.expected) << "errno " << row.error_number;
    // Open rows have no handle to release, and close rows have already made their one close call.
    if (row.operation != FileOperation::open && row.operation != FileOperation::close) _lclose(file);
  }
  // The fault was for one call only: the next one works again.
  const HFILE file = _lopen("A.TXT", OF_READ);
  EXPECT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_lread(file, buffer, 4), 4u);
  _lclose(file);
}

TEST_F(FilesTest, AFullDiskIsAShortWriteWithoutAnError) {
  const HFILE file = _lcreat("C:\\FULL.BIN", 0);
  ASSERT_NE(file, HFILE_ERROR);
  // The allowance of 40 bytes is shared by successive writes: 30 fit, the next 100 are cut to the
  // 10 that are left, and after that nothing is written. The -1 keeps the disk full across calls.
  orv::testing_hooks::set_file_fault({FileOperation::write, ENOSPC, 40, -1});
  const std::string block(100, 'x');
  EXPECT_EQ(_lwrite(file, block.data(), 30), 30u);  // within the room left
  EXPECT_EQ(_lwrite(file, block.data(), 100), 10u);
  // The count is the only sign of a full disk, so a caller has to compare it with the number of
  // bytes requested.
  EXPECT_EQ(orv::dos::last_error(), FileError::none);
  EXPECT_EQ(_lwrite(file, block.data(), 100), 0u);
  EXPECT_EQ(orv::dos::last_error(), FileError::none);
  orv::testing_hooks::clear_file_fault();
  _lclose(file);
  EXPECT_EQ(std::filesystem::file_size(c("FULL.BIN")), 40u);
}

TEST_F(FilesTest, AReadFaultPartWayFailsTheRead) {
  temp_.write("c/a.bin", std::string(64, 'a'));
  const HFILE file = _lopen("A.BIN", OF_READ);
  // Sixteen bytes may be read before the fault. The first read takes 8, and the second asks for 32
  // with 8 left, yet it must fail as a whole instead of returning those 8.
  orv::testing_hooks::set_file_fault({FileOperation::read, EIO, 16, 1});
  char buffer[64];
  EXPECT_EQ(_lread(file, buffer, 8), 8u);
  EXPECT_EQ(_lread(file, buffer, 32), kError);
  EXPECT_EQ(orv::dos::take_last_error(), FileError::read_fault);
  EXPECT_EQ(orv::dos::last_error(), FileError::none);  // taken means cleared
  _lclose(file);
}

TEST_F(FilesTest, SharingModesBetweenHandles) {
  temp_.write("c/shared.txt", "content");
  struct Case {
    int first;
    int second;
    bool second_opens;
  };
  // Sharing is checked in both directions: the new handle must not want what the earlier one
  // denies, nor deny what the earlier one already uses. Deny-read followed by OF_WRITE is
  // therefore allowed, and OF_READ followed by an exclusive open is not.
  const Case cases[] = {
      {OF_READ | OF_SHARE_EXCLUSIVE, OF_READ, false},
      {OF_READ, OF_READ | OF_SHARE_EXCLUSIVE, false},
      {OF_READ | OF_SHARE_DENY_WRITE, OF_READ, true},
      {OF_READ | OF_SHARE_DENY_WRITE, OF_WRITE, false},
      {OF_READ | OF_SHARE_DENY_WRITE, OF_READWRITE, false},
      {OF_READ | OF_SHARE_DENY_READ, OF_WRITE, true},
      {OF_READ | OF_SHARE_DENY_READ, OF_READ, false},
      {OF_WRITE, OF_READ | OF_SHARE_DENY_WRITE, false},  // the new one denies what the old one does
      {OF_READWRITE | OF_SHARE_DENY_NONE, OF_READWRITE | OF_SHARE_DENY_NONE, true},
      {OF_READ, OF_READ, true},
  };
  for (const auto& row : cases) {
    const HFILE first = _lopen("SHARED.TXT", row.first);
    ASSERT_NE(first, HFILE_ERROR);
    const HFILE second = _lopen("SHARED.TXT", row.second);
    EXPECT_EQ(second != HFILE_ERROR, row.second_opens) << std::hex << row.first << " then " << row.second;
    if (second != HFILE_ERROR) {
      _lclose(second);
    } else {
      EXPECT_EQ(orv::dos::last_error(), FileError::access_denied);
    }
    _lclose(first);
  }
  // A file held with deny-write is not emptied by a create.
  const HFILE holder = _lopen("SHARED.TXT", OF_READ | OF_SHARE_DENY_WRITE);
  // Creating needs write access, and the sharing check must come before the file is cut to zero
  // length, or the content would be lost despite the error.
  EXPECT_EQ(_lcreat("SHARED.TXT", 0), HFILE_ERROR);
  _lclose(holder);
  EXPECT_EQ(temp_.read("c/shared.txt"), "content");
}

TEST_F(FilesTest, TheLastErrorBelongsToEachThread) {
  EXPECT_EQ(_lopen("C:\\MISSING", OF_READ), HFILE_ERROR);
  // Starts with a value the other thread should not see, so reading none afterwards proves that
  // the thread really stored its own state. The join makes it safe to read the variable here.
  FileError seen_by_other = FileError::general_failure;
  std::thread([&] { seen_by_other = orv::dos::last_error(); }).join();
  EXPECT_EQ(seen_by_other, FileError::none);
  EXPECT_EQ(orv::dos::last_error(), FileError::file_not_found);
}

}  // namespace
