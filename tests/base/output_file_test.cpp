// Output files appear complete or not at all, report every failed write, and clean up after
// writers that were killed.
#include <base/output_file.h>
#include <base/png_writer.h>
#include <base/wav_writer.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using orv::base::Bytes;
using orv::base::OutputFile;

// A file that cannot be opened gives an empty vector, just as an empty file does, so callers that
// need to tell them apart must check for existence.
std::vector<std::uint8_t> slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts every entry in the folder, temporaries included; the tests use it to notice leftovers.
std::size_t entries(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

const std::uint8_t kSome[] = {1, 2, 3, 4, 5};

TEST(OutputFile, TheNameHoldsTheOldFileUntilCommit) {
  orv::testing::TempDir dir;
  const fs::path path = dir.at("out.bin");
  // The unnamed stream is destroyed at the end of the statement, so the old content is on disk
  // before the writer is created.
  std::ofstream(path) << "old";
  {
    auto file = OutputFile::create(path);
    ASSERT_TRUE(file) << file.error();
    ASSERT_TRUE(file->write(kSome));
    // The five bytes are written but not committed, so the name still gives the three bytes of the
    // old file.
    EXPECT_EQ(slurp(path).size(), 3u);
    ASSERT_TRUE(file->commit()) << file->error();
  }
  EXPECT_EQ(slurp(path), std::vector<std::uint8_t>(std::begin(kSome), std::end(kSome)));
  // A single entry shows that commit left no temporary beside the finished file.
  EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(OutputFile, AnAbandonedWriteLeavesNothingBehind) {
  orv::testing::TempDir dir;
  {
    auto file = OutputFile::create(dir.at("out.bin"));
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->write(kSome));
  }
  // The writer went out of scope without commit, and its destruction has to remove the temporary
  // as well.
  EXPECT_EQ(entries(dir.path()), 0u);
}

TEST(OutputFile, AKilledWritersTemporaryIsRemovedByTheNextWriter) {
  orv::testing::TempDir dir;
  const fs::path path = dir.at("out.bin");
  // A real second process is needed, so that the temporary belongs to a writer that no longer runs
  // when the next one starts.
  const pid_t child = fork();
  // The child may leave only through _exit. Otherwise it would carry on with the remaining tests
  // and destroy the TempDir that the parent still uses.
  if (child == 0) {
    auto file = OutputFile::create(path);
    if (file && file->write(kSome)) _exit(0);  // ends without commit or clean-up, as a kill would
    _exit(1);
  }
  int status = 0;
  // Waiting makes sure the child has ended before its leftovers are counted.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(entries(dir.path()), 1u);  // the dead writer's temporary
  EXPECT_FALSE(fs::exists(path));

  auto file = OutputFile::create(path);
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->commit());
  // One entry means the dead writer's temporary is gone and only the committed file is left.
  EXPECT_EQ(entries(dir.path()), 1u);
  EXPECT_TRUE(fs::exists(path));
}

TEST(OutputFile, FailuresNameThePathAndTheReason) {
  orv::testing::TempDir dir;
  auto folder = OutputFile::create(dir.path());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), "cannot create " + dir.path() + ": Is a directory");

  auto missing = OutputFile::create(dir.at("no/such/out.bin"));
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("No such file or directory"), std::string::npos);

  // This device opens normally and fails each write with a full-disk error, which makes the write
  // failure repeatable.
  auto full = OutputFile::create("/dev/full");
  ASSERT_TRUE(full) << full.error();
  std::vector<std::uint8_t> block(1 << 16, 0);
  // The error may come from write or only from commit, depending on buffering, so either one may
  // report it.
  EXPECT_FALSE(full->write(block) && full->commit());
  EXPECT_EQ(full->error(), "cannot write /dev/full: No space left on device");
  EXPECT_FALSE(full->write(kSome));  // the first failure stays
}

TEST(WavWriter, AFinishedFileHasItsSizesAndPadByte) {
  orv::testing::TempDir dir;
  // The format is channels, sample rate and bits per sample: 2 x 16 bits make frames of 4 bytes,
  // hence 22050 * 4 bytes a second.
  auto wav = orv::base::WavWriter::create(dir.at("a.wav"), {2, 22050, 16});
  ASSERT_TRUE(wav);
  const std::uint8_t sound[] = {1, 2, 3};
  ASSERT_TRUE(wav->write(sound));
  ASSERT_TRUE(wav->finish());
  const auto bytes = slurp(dir.at("a.wav"));
  // The file is a 44-byte header, 3 bytes of sound and one pad byte that makes the length even.
  // The outer size counts the pad (36 + 4), while the data size at offset 40 stays 3.
  ASSERT_EQ(bytes.size(), 44u + 4u);
  auto at32 = [&](std::size_t o) { return *orv::base::le32_at(bytes, o); };
  EXPECT_EQ(at32(4), 36u + 4u);
  EXPECT_EQ(at32(24), 22050u);
  EXPECT_EQ(at32(28), 22050u * 4u);
  EXPECT_EQ(*orv::base::le16_at(bytes, 32), 4u);
  EXPECT_EQ(at32(40), 3u);
}

// A recording written in place keeps its sizes current, so what was written before a kill plays.
TEST(WavWriter, InPlaceSizesFollowTheSoundEverySecond) {
  orv::testing::TempDir dir;
  const orv::base::WavFormat format{1, 8000, 8};
  auto wav = orv::base::WavWriter::create(dir.at("r.wav"), format, OutputFile::Mode::in_place);
  ASSERT_TRUE(wav);
  // At 8000 one-byte mono samples a second, this block is exactly one second of sound.
  const std::vector<std::uint8_t> second(8000, 0x80);
  ASSERT_TRUE(wav->write(second));
  ASSERT_TRUE(wav->write(Bytes(second).first(100)));
  // The file is read while the writer is still open. All 8100 sound bytes are there, but the size
  // field stands at the last full second, 8000.
  const auto bytes = slurp(dir.at("r.wav"));
  EXPECT_EQ(bytes.size(), 44u + 8100u);
  EXPECT_EQ(*orv::base::le32_at(bytes, 40), 8000u);
}

TEST(PngWriter, WritesAPictureLibpngReadsBack) {
  orv::testing::TempDir dir;
  const std::uint8_t rows[2][6] = {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 9, 8, 7}};
  auto written = orv::base::write_png(dir.at("p.png"), 2, 2, 3, [&](std::uint32_t y) { return rows[y]; });
  ASSERT_TRUE(written) << written.error();
  // libpng's simplified interface needs the structure zeroed and its version set before the first
  // call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, dir.at("p.png").c_str()));
  // The format must be set before PNG_IMAGE_SIZE, which computes the buffer size from it: 2 x 2
  // pixels of 3 bytes are 12.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  EXPECT_EQ(pixels, std::vector<std::uint8_t>(&rows[0][0], &rows[0][0] + 12));

  // The same picture sent to the full device has to return the write error with its path and
  // reason.
  auto refused = orv::base::write_png("/dev/full", 2, 2, 3, [&](std::uint32_t y) { return rows[y]; });
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "cannot write /dev/full: No space left on device");
}

}  // namespace
