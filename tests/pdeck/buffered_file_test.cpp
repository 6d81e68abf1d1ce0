// The buffered file: reads cut at the end, texts in both forms, blocks larger than the buffer,
// and failures that stop it for good.
#include <platform/testing/kernel_hooks.h>

#include <cerrno>
#include <fstream>

#include "app/ui/buffered_file.h"
#include "pdeck_fixture.h"

namespace orv::pdeck::testing {
namespace {

using ui::BufferedFile;

// Runs BufferedFile against real files in the fixture's temporary directory and checks one side
// with the other: what the object writes is read back as raw host bytes, and what the host wrote
// is read through the object. Writing objects live in an inner block, so they are destroyed before
// the file is inspected or opened again. Failures come from using the wrong mode, from a fault set
// under the write call and from an absent file; the message boxes they raise are recorded in
// boxes_.
class BufferedFileTest : public PdeckTest {
 protected:
  std::string dos(const std::string& relative) const { return orv::dos::to_dos_path(temp_.at(relative)); }
  // The fallback text keeps a file that was never created apart from one that exists but is empty.
  std::string host_bytes(const std::string& relative) const { return temp_.read(relative).value_or("<missing>"); }
};

TEST_F(BufferedFileTest, AReadIsCutAtTheEndOfTheFile) {
  std::ofstream(temp_.at("ten.bin"), std::ios::binary) << "0123456789";
  BufferedFile f(dos("ten.bin"), BufferedFile::read_mode);
  ASSERT_FALSE(f.Failed());
  char buffer[14] = {};
  // Starts at a value no read here can return, so the check shows that Read stored the count
  // itself.
  std::uint32_t got = 99;
  f.Read(buffer, 14, got);
  EXPECT_EQ(got, 10u);
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
  // The position is already at the end, so the count is 0, and reaching the end does not count as
  // a failure.
  f.Read(buffer, 14, got);
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(f.Failed());
  EXPECT_FALSE(f.ReadString(BufferedFile::Form::short_text).has_value());
}

TEST_F(BufferedFileTest, TextsComeBackInBothFormsAndAnEmptyTextIsOneZeroByte) {
  const std::string long_text(300, 'L');
  {
    BufferedFile f(dos("texts.pgm"), BufferedFile::write_mode);
    f.WriteString("first", BufferedFile::Form::short_text);
    f.WriteString("", BufferedFile::Form::short_text);
    f.WriteString("third", BufferedFile::Form::short_text);
    f.WriteString(long_text, BufferedFile::Form::long_text);
    EXPECT_FALSE(f.Failed());
  }
  const std::string bytes = host_bytes("texts.pgm");
  // The 13 bytes are 1+5, 1 and 1+5. The length is given because the zero byte would otherwise end
  // the literal, and "\x05" stands apart because the f of "first" would be read as another hex
  // digit.
  EXPECT_EQ(bytes.substr(0, 13), std::string("\x05" "first" "\x00" "\x05" "third", 13));
  EXPECT_EQ(bytes.substr(13, 2), std::string("\x2C\x01", 2));  // 300 little-endian
  BufferedFile f(dos("texts.pgm"), BufferedFile::read_mode);
  EXPECT_EQ(f.ReadString(BufferedFile::Form::short_text), "first");
  EXPECT_EQ(f.ReadString(BufferedFile::Form::short_text), "");
  EXPECT_EQ(f.ReadString(BufferedFile::Form::short_text), "third");
  EXPECT_EQ(f.ReadString(BufferedFile::Form::long_text), long_text);
  EXPECT_FALSE(f.ReadString(BufferedFile::Form::short_text).has_value());
}

TEST_F(BufferedFileTest, SmallAndLargeBlocksAcrossASmallBufferKeepTheirOrder) {
  std::string expected;
  {
    BufferedFile f(dos("blocks.bin"), BufferedFile::write_mode, 16);
    for (int i = 0; i < 40; ++i) {
      // Six pieces of 37 bytes (i = 0, 7, 14, 21, 28, 35) and 34 of 3 bytes give 324 bytes in all.
      const std::string piece(static_cast<std::size_t>(i % 7 == 0 ? 37 : 3), static_cast<char>('a' + i % 26));
      f.Write(piece.data(), static_cast<std::uint32_t>(piece.size()));
      expected += piece;
    }
    EXPECT_EQ(f.Size(), expected.size());
  }
  EXPECT_EQ(host_bytes("blocks.bin"), expected);
  BufferedFile f(dos("blocks.bin"), BufferedFile::read_mode, 16);
  std::string back;
  // The first six requests take 164 bytes, so the last one asks for 1000 and gets the remaining
  // 160.
  for (std::uint32_t n : {1u, 5u, 40u, 2u, 16u, 100u, 1000u}) {
    std::string part(n, '\0');
    std::uint32_t got = 0;
    f.Read(part.data(), n, got);
    back += part.substr(0, got);
  }
  EXPECT_EQ(back, expected);
}

TEST_F(BufferedFileTest, WritingToAReadingObjectFailsAndWritesNothing) {
  std::ofstream(temp_.at("keep.bin"), std::ios::binary) << "keep";
  {
    BufferedFile f(dos("keep.bin"), BufferedFile::read_mode);
    f.Write("xx", 2);
    EXPECT_TRUE(f.Failed());
    std::uint32_t got = 7;
    char c[4];
    f.Read(c, 4, got);
    EXPECT_EQ(got, 4u);  // the count is still told, but nothing is read after the failure
  }
  EXPECT_EQ(host_bytes("keep.bin"), "keep");
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(BufferedFileTest, AFullDiskFailsTheFileOnceAndTheEndWritesNothingMore) {
  {
    BufferedFile f(dos("full.pgm"), BufferedFile::write_mode, 16);
    orv::testing_hooks::set_file_fault({orv::testing_hooks::FileOperation::write, ENOSPC, 8, -1});
    const std::string data(40, 'z');
    f.Write(data.data(), 10);
    f.Write(data.data(), 10);  // does not fit: the pending 10 go out and meet the full disk
    EXPECT_TRUE(f.Failed());
    // Larger than the whole buffer, yet it must not raise a second box after the failure.
    f.Write(data.data(), 30);
  }
  // Cleared only after the block, so the object is also destroyed under the fault.
  orv::testing_hooks::clear_file_fault();
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].caption, "Drive Full");
  EXPECT_EQ(boxes_.boxes()[0].text.substr(boxes_.boxes()[0].text.size() - 9), "FULL.PGM!");
}

TEST_F(BufferedFileTest, AMissingFileFailsAtOpeningAfterItsMessage) {
  // Queued before the object exists, because the constructor itself opens the file and shows the
  // box.
  boxes_.answer_next(IDABORT);
  BufferedFile f(dos("absent.pgm"), BufferedFile::read_mode);
  EXPECT_TRUE(f.Failed());
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "File absent.pgm could not be found.");
}

}  // namespace
}  // namespace orv::pdeck::testing
