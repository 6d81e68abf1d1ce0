/*
 * The multimedia file calls are checked here on host files, memory files and devices. The broadest
 * test runs one random sequence of operations against both a handle and a plain byte vector and
 * demands agreement at each step. The others pin single rules with exact numbers: error codes of
 * failed opens, access and sharing modes, buffering, growth of memory files and refused handles. A
 * buffered write may reach the disk as late as the close, so tests that compare written contents
 * close the handle before they read the path.
 */
#include <platform/mmio.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the next call
// sees all the bytes.
void put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// mmioOpen wants a writable char pointer, hence the cast. The reason for a failure arrives in
// info->wErrorRet, so a caller that checks it must pass an info.
HMMIO open_path(const std::string& path, DWORD flags, MMIOINFO* info = nullptr) {
  return mmioOpen(const_cast<char*>(path.c_str()), info, flags);
}

// The same random sequence of reads, writes and seeks against a file and a plain byte vector;
// every result and every byte read must agree. Small buffers make the buffer edges frequent.
struct ModelCase {
  const char* name;
  bool memory;
  DWORD flags;
  LONG buffer;
};

void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class MmioAgainstModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(MmioAgainstModel, RandomOperationsMatchAPlainByteVector) {
  const ModelCase& c = GetParam();
  orv::testing::TempDir dir;
  MMIOINFO info{};
  info.cchBuffer = c.buffer;
  if (c.memory) {
    info.fccIOProc = FOURCC_MEM;
    info.adwInfo[0] = 7;  // grow in odd steps
  }
  HMMIO f = c.memory ? mmioOpen(nullptr, &info, c.flags) : open_path(dir.at("model.bin"), c.flags, &info);
  ASSERT_NE(f, nullptr) << info.wErrorRet;

  std::vector<char> model;
  LONG pos = 0;
  std::mt19937 rng(1234);
  for (int step = 0; step < 4000; ++step) {
    const int op = static_cast<int>(rng() % 3);
    // 0 to 39 bytes: zero-length calls are included, and many counts exceed the 16-byte buffer, so
    // one call can cross its edge more than once.
    const LONG count = static_cast<LONG>(rng() % 40);
    if (op == 0) {
      std::vector<char> data(static_cast<size_t>(count));
      for (auto& b : data) b = static_cast<char>(rng());
      ASSERT_EQ(mmioWrite(f, data.data(), count), count) << "step " << step;
      // Writing grows the model just by the part beyond its end: with 10 bytes, position 8 and
      // count 5 it becomes 13 long, and bytes 8 and 9 are overwritten.
      if (model.size() < static_cast<size_t>(pos + count)) model.resize(static_cast<size_t>(pos + count));
      // memcpy must not be given the null pointer that an empty vector may return, even for zero
      // bytes.
      if (!data.empty()) std::memcpy(model.data() + pos, data.data(), data.size());
      pos += count;
    } else if (op == 1) {
      std::vector<char> got(static_cast<size_t>(count));
      // A read near the end is short: with 10 bytes, position 8 and count 5 it returns 2, and at
      // position 10 it returns 0.
      const LONG expect = std::max<LONG>(0, std::min<LONG>(count, static_cast<LONG>(model.size()) - pos));
      ASSERT_EQ(mmioRead(f, got.data(), count), expect) << "step " << step;
      if (expect > 0) {
        ASSERT_EQ(0, std::memcmp(got.data(), model.data() + pos, static_cast<size_t>(expect))) << "step " << step;
      }
      pos += expect;
    } else {
      const int origin = static_cast<int>(rng() % 3);
      const LONG size = static_cast<LONG>(model.size());
      const LONG base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? pos : size;
      // Stay inside the data: holes are a file-only feature, tested separately.
      const LONG target = size == 0 ? 0 : static_cast<LONG>(rng() % static_cast<unsigned>(size + 1));
      // The same target is reached from three origins: with 20 bytes, position 12 and target 5,
      // the offsets are 5, -7 and -15, and the call must return 5 each time.
      ASSERT_EQ(mmioSeek(f, target - base, origin), target) << "step " << step;
      pos = target;
    }
  }
  ASSERT_EQ(mmioClose(f, 0), 0u);
  if (!c.memory) {
    EXPECT_EQ(slurp(dir.at("model.bin")), std::string(model.begin(), model.end()));
  }
}

// The names become part of the test names, so they have to be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, MmioAgainstModel,
                         ::testing::Values(ModelCase{"unbuffered", false, MMIO_CREATE | MMIO_READWRITE, 0},
                                           ModelCase{"buffer16", false, MMIO_CREATE | MMIO_READWRITE | MMIO_ALLOCBUF, 16},
                                           ModelCase{"buffer_default", false, MMIO_CREATE | MMIO_READWRITE | MMIO_ALLOCBUF, 0},
                                           ModelCase{"memory", true, MMIO_CREATE | MMIO_READWRITE, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Mmio, CreateReplacesAnExistingFileAndBufferedWritesLandAtClose) {
  orv::testing::TempDir dir;
  const std::string path = dir.at("song.mid");
  put(path, std::string(1000, 'x'));
  HMMIO f = open_path(path, MMIO_CREATE | MMIO_WRITE | MMIO_DENYWRITE | MMIO_ALLOCBUF);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(mmioWrite(f, "MThd", 4), 4);
  ASSERT_EQ(mmioWrite(f, "0123456789", 10), 10);
  // Patch a length field behind the cursor, as a writer does once it knows the size.
  ASSERT_EQ(mmioSeek(f, 4, SEEK_SET), 4);
  ASSERT_EQ(mmioWrite(f, "ab", 2), 2);
  ASSERT_EQ(mmioSeek(f, 0, SEEK_END), 14);
  ASSERT_EQ(mmioClose(f, 0), 0u);
  EXPECT_EQ(slurp(path), "MThdab23456789");
}

TEST(Mmio, SeekPastTheEndOfAHostFileLeavesAHoleOfZeros) {
  orv::testing::TempDir dir;
  const std::string path = dir.at("hole.bin");
  HMMIO f = open_path(path, MMIO_CREATE | MMIO_READWRITE | MMIO_ALLOCBUF);
  ASSERT_EQ(mmioSeek(f, 5, SEEK_SET), 5);
  ASSERT_EQ(mmioWrite(f, "z", 1), 1);
  char back[8] = {};
  ASSERT_EQ(mmioSeek(f, 0, SEEK_SET), 0);
  // The byte written at offset 5 makes the file 6 long, so a request for 8 comes back short.
  ASSERT_EQ(mmioRead(f, back, 8), 6);
  EXPECT_EQ(std::string(back, 6), std::string("\0\0\0\0\0z", 6));
  EXPECT_EQ(mmioSeek(f, -1, SEEK_SET), -1);
  EXPECT_EQ(mmioSeek(f, 0, 7), -1);
  mmioClose(f, 0);
}

TEST(Mmio, OpenFailuresNameTheirReason) {
  orv::testing::TempDir dir;
  const std::string existing = dir.at("there.bin");
  put(existing, "abc");
  struct Row {
    std::string path;
    DWORD flags;
    UINT error;
  };
  // A missing last component and a missing folder give different codes, and a regular file used as
  // a folder counts as a missing path. A folder itself exists but does not open as a file, hence
  // access denied.
  const Row rows[] = {
      {dir.at("missing.bin"), MMIO_READ, MMIOERR_FILENOTFOUND},
      {dir.at("no/such/folder.bin"), MMIO_CREATE | MMIO_WRITE, MMIOERR_PATHNOTFOUND},
      {existing + "/below", MMIO_READ, MMIOERR_PATHNOTFOUND},
      {dir.path(), MMIO_READ, MMIOERR_ACCESSDENIED},
      {"", MMIO_READ, MMIOERR_FILENOTFOUND},
  };
  for (const Row& row : rows) {
    MMIOINFO info{};
    EXPECT_EQ(open_path(row.path, row.flags, &info), nullptr) << row.path;
    EXPECT_EQ(info.wErrorRet, row.error) << row.path;
  }
  if (::geteuid() != 0) {  // root reads everything
    const std::string locked = dir.at("locked.bin");
    put(locked, "x");
    ::chmod(locked.c_str(), 0);
    MMIOINFO info{};
    EXPECT_EQ(open_path(locked, MMIO_READ, &info), nullptr);
    EXPECT_EQ(info.wErrorRet, MMIOERR_ACCESSDENIED);
  }
}

TEST(Mmio, AccessModeIsEnforcedPerCall) {
  orv::testing::TempDir dir;
  const std::string path = dir.at("a.bin");
  put(path, "abcdef");
  char buf[4];
  HMMIO reader = open_path(path, MMIO_READ | MMIO_ALLOCBUF);
  EXPECT_EQ(mmioWrite(reader, "zz", 2), -1);
  EXPECT_EQ(mmioRead(reader, buf, 4), 4);
  EXPECT_EQ(mmioRead(reader, buf, 4), 2);
  EXPECT_EQ(mmioRead(reader, buf, 4), 0);  // the end is 0, not an error
  EXPECT_EQ(mmioRead(reader, buf, -1), -1);
  mmioClose(reader, 0);
  HMMIO writer = open_path(path, MMIO_WRITE);
  EXPECT_EQ(mmioRead(writer, buf, 1), -1);
  EXPECT_EQ(mmioWrite(writer, "XY", 2), 2);  // without MMIO_CREATE the rest is kept
  mmioClose(writer, 0);
  EXPECT_EQ(slurp(path), "XYcdef");
}

TEST(Mmio, SharingModesBetweenOpensOfThisProcess) {
  orv::testing::TempDir dir;
  const std::string path = dir.at("film.flm");
  put(path, "keep me");
  HMMIO first = open_path(path, MMIO_READ | MMIO_DENYWRITE);
  ASSERT_NE(first, nullptr);

  struct Row {
    DWORD flags;
    bool opens;
  };
  // A further open passes when the first handle does not deny what it asks for and it denies
  // nothing the first handle is using. Writing fails on the first condition, denying reads on the
  // second.
  const Row rows[] = {
      {MMIO_READ | MMIO_DENYWRITE, true},
      {MMIO_READ, true},
      {MMIO_WRITE, false},
      {MMIO_CREATE | MMIO_WRITE, false},  // and must not have truncated (checked below)
      {MMIO_READWRITE | MMIO_DENYNONE, false},
      {MMIO_READ | MMIO_DENYREAD, false},  // would deny the reader already there
      {MMIO_READ | MMIO_EXCLUSIVE, false},
  };
  for (const Row& row : rows) {
    MMIOINFO info{};
    HMMIO other = open_path(path, row.flags, &info);
    EXPECT_EQ(other != nullptr, row.opens) << std::hex << row.flags;
    if (other) {
      mmioClose(other, 0);
    } else {
      EXPECT_EQ(info.wErrorRet, MMIOERR_SHARINGVIOLATION) << std::hex << row.flags;
    }
  }
  EXPECT_EQ(slurp(path), "keep me");
  EXPECT_EQ(open_path(path, MMIO_DELETE), nullptr);
  mmioClose(first, 0);
  HMMIO writer = open_path(path, MMIO_WRITE);
  EXPECT_NE(writer, nullptr);
  mmioClose(writer, 0);
  // Non-null means yes here: the file exists, then it has been deleted; the last query returns
  // null because it is gone.
  EXPECT_NE(open_path(path, MMIO_EXIST), nullptr);
  EXPECT_NE(open_path(path, MMIO_DELETE), nullptr);
  EXPECT_EQ(open_path(path, MMIO_EXIST), nullptr);
}

TEST(Mmio, AFullDiskIsReportedNotSwallowed) {
  struct stat st {};
  if (::stat("/dev/full", &st) != 0) GTEST_SKIP() << "no /dev/full on this machine";
  // /dev/full answers writes with ENOSPC. Without a buffer the write itself fails; with one the
  // write succeeds and the error first appears at the close, so a caller has to check that result
  // too.
  HMMIO unbuffered = open_path("/dev/full", MMIO_WRITE);
  ASSERT_NE(unbuffered, nullptr);
  EXPECT_EQ(mmioWrite(unbuffered, "abc", 3), -1);
  mmioClose(unbuffered, 0);

  HMMIO buffered = open_path("/dev/full", MMIO_WRITE | MMIO_ALLOCBUF);
  ASSERT_NE(buffered, nullptr);
  EXPECT_EQ(mmioWrite(buffered, "abc", 3), 3);  // still in the buffer
  EXPECT_EQ(mmioClose(buffered, 0), MMIOERR_CANNOTWRITE);
}

TEST(Mmio, MemoryFileOverTheCallersBlock) {
  char block[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  MMIOINFO info{};
  info.fccIOProc = FOURCC_MEM;
  info.pchBuffer = block;
  info.cchBuffer = sizeof block;
  HMMIO f = mmioOpen(nullptr, &info, MMIO_READWRITE);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(info.hmmio, f);
  char got[16] = {};
  EXPECT_EQ(mmioRead(f, got, 16), 8);
  EXPECT_EQ(std::string(got, 8), "abcdefgh");
  EXPECT_EQ(mmioSeek(f, 2, SEEK_SET), 2);
  EXPECT_EQ(mmioWrite(f, "XY", 2), 2);
  EXPECT_EQ(std::string(block, 8), "abXYefgh");  // written in place
  // The caller's block never grows, and a refused write changes nothing.
  EXPECT_EQ(mmioWrite(f, "12345", 5), -1);
  EXPECT_EQ(std::string(block, 8), "abXYefgh");
  EXPECT_EQ(mmioSeek(f, 9, SEEK_SET), -1);
  EXPECT_EQ(mmioSeek(f, 0, SEEK_END), 8);
  EXPECT_EQ(mmioClose(f, 0), 0u);
}

TEST(Mmio, AllocatedMemoryFileGrowsOnlyWhenAllowed) {
  MMIOINFO fixed{};
  fixed.fccIOProc = FOURCC_MEM;
  // adwInfo[0] stays 0, so the block keeps its 4 bytes and the fifth is refused; the model test
  // sets it to 7 to allow growth.
  fixed.cchBuffer = 4;
  HMMIO f = mmioOpen(nullptr, &fixed, MMIO_CREATE | MMIO_READWRITE);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(mmioSeek(f, 0, SEEK_END), 0);  // created empty
  EXPECT_EQ(mmioWrite(f, "abcd", 4), 4);
  EXPECT_EQ(mmioWrite(f, "e", 1), -1);
  mmioClose(f, 0);
}

TEST(Mmio, ClosedAndUnknownHandlesAreRefused) {
  MMIOINFO info{};
  info.fccIOProc = FOURCC_MEM;
  info.cchBuffer = 4;
  HMMIO f = mmioOpen(nullptr, &info, MMIO_READ);
  ASSERT_EQ(mmioClose(f, 0), 0u);
  char c;
  // The file behind the handle is closed by now, so each call has to recognise that and answer
  // with its own error value: -1 here, non-zero from mmioClose.
  EXPECT_EQ(mmioRead(f, &c, 1), -1);
  EXPECT_EQ(mmioWrite(f, &c, 1), -1);
  EXPECT_EQ(mmioSeek(f, 0, SEEK_SET), -1);
  EXPECT_NE(mmioClose(f, 0), 0u);
  EXPECT_EQ(mmioRead(nullptr, &c, 1), -1);
  // The markers of MMIO_EXIST are not files either.
  orv::testing::TempDir dir;
  put(dir.at("e"), "e");
  HMMIO marker = open_path(dir.at("e"), MMIO_EXIST);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(mmioRead(marker, &c, 1), -1);
}

}  // namespace

namespace {

// Only files open as files, without blocking on a FIFO; a character device takes writing.
TEST(MmioOpen, WhatIsNotAFileIsRefusedWithoutBlocking) {
  orv::testing::TempDir dir;
  // With no writer at the other end, a plain blocking open for reading would not return.
  ASSERT_EQ(mkfifo(dir.at("pipe").c_str(), 0644), 0);
  // Going through a link makes the type of the target decide, not that of the directory entry.
  ASSERT_EQ(symlink("/dev/zero", dir.at("zero").c_str()), 0);
  dir.make_dir("folder");
  for (const std::string name : {"pipe", "zero", "folder"}) {
    for (DWORD flags : {DWORD{MMIO_READ}, DWORD{MMIO_READWRITE}, DWORD{MMIO_WRITE}}) {
      // Character devices may be opened for writing, as /dev/null is below, so just plain reading
      // is checked for this one.
      if (name == "zero" && flags != MMIO_READ) continue;
      MMIOINFO info{};
      EXPECT_EQ(open_path(dir.at(name), flags, &info), nullptr) << name << " " << flags;
      EXPECT_EQ(info.wErrorRet, MMIOERR_ACCESSDENIED) << name << " " << flags;
    }
  }
  HMMIO null = open_path("/dev/null", MMIO_WRITE);
  ASSERT_NE(null, nullptr);
  EXPECT_EQ(mmioWrite(null, "abc", 3), 3);
  EXPECT_EQ(mmioClose(null, 0), 0u);
}

}  // namespace
