// The artwork generator: the same bytes on every run, and the pack the program carries.
#include <gtest/gtest.h>

#include <resources/pdeck/layout.h>
#include <resources/pdeck/resources.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// Starts the generator as a separate process, writes packs into a temporary folder and compares
// their bytes with the pack linked into this test. The later tests skip the generator: they parse
// the linked pack into entries and check numbers, colour tables and the refusal of damaged input.
// A file that cannot be opened reads here as an empty vector, so callers must check for that
// before comparing.
std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The string goes through the shell, which splits it at spaces; that is how one argument can carry
// a path and "--sheets DIR" together.
int run_generator(const std::string& arguments) {
  return std::system((std::string(ORVANE_BIN_DIR) + "/pdeck_artwork " + arguments).c_str());
}

TEST(PdeckArtwork, TwoRunsWriteTheSameBytesAsTheBuildCompiledIn) {
  orv::testing::TempDir temp;
  const std::filesystem::path dir = temp.path();
  const auto first = dir / "first.pack";
  const auto second = dir / "second.pack";
  ASSERT_EQ(run_generator(first.string()), 0);
  // Only this run asks for sheets, so equal packs also show that drawing them leaves the pack
  // alone.
  ASSERT_EQ(run_generator(second.string() + " --sheets " + dir.string()), 0);
  const auto a = read_file(first);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, read_file(second));
  const auto built = orv::pdeck::resources::artwork_pack();
  // The form with both ends compares lengths too, so a pack that is merely a prefix fails.
  EXPECT_TRUE(std::equal(a.begin(), a.end(), built.begin(), built.end()));
  // The contact sheets: the catalogue and every panel, each at 1:1 and 2x.
  for (const char* name : {"pdeck-artwork", "pdeck-panel-empty", "pdeck-panel-cd", "pdeck-panel-song-text"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / (std::string(name) + ".png"))) << name;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / (std::string(name) + "-2x.png"))) << name;
  }
}

TEST(PdeckArtwork, ThePackHoldsEachPieceOnce) {
  const auto entries = orv::pdeck::resources::read_artwork_pack(orv::pdeck::resources::artwork_pack());
  std::set<int> bitmaps;
  std::set<int> icons;
  for (const auto& e : entries) {
    // The dialogs' list pictures (by name) and button faces keep colours of their own.
    if (e.kind == orv::pdeck::resources::kNamedBitmapEntry || e.kind == orv::pdeck::resources::kDialogFaceEntry) continue;
    auto& set = e.kind == orv::pdeck::resources::kBitmapEntry ? bitmaps : icons;
    EXPECT_TRUE(set.insert(e.number).second) << "twice: " << e.number;
  }
  EXPECT_EQ(bitmaps.size(), orv::pdeck::layout::bitmap_sizes().size());
  EXPECT_EQ(icons, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

TEST(PdeckArtwork, EveryBitmapSharesOnePaletteOf256Colours) {
  const auto entries = orv::pdeck::resources::read_artwork_pack(orv::pdeck::resources::artwork_pack());
  std::vector<std::uint8_t> palette;
  for (const auto& e : entries) {
    if (e.kind != orv::pdeck::resources::kBitmapEntry) continue;
    ASSERT_GE(e.bytes.size(), 40u + 1024u) << e.number;
    // Byte 14 of the 40-byte bitmap header is the low byte of its bit count, after three 4-byte
    // fields and the 2-byte plane count.
    EXPECT_EQ(e.bytes[14], 8) << "bits per pixel of " << e.number;
    const std::vector<std::uint8_t> table(e.bytes.begin() + 40, e.bytes.begin() + 40 + 1024);
    // The first bitmap sets the reference for the rest.
    if (palette.empty()) palette = table;
    EXPECT_EQ(table, palette) << "the colour table of " << e.number;
  }
  EXPECT_FALSE(palette.empty());
}

TEST(PdeckArtwork, AMalformedPackGivesNoEntries) {
  // Kind 1, number 10 and length 2, low bytes first, make a 7-byte header; two data bytes follow.
  const std::vector<std::uint8_t> good{1, 10, 0, 2, 0, 0, 0, 0xAA, 0xBB};
  ASSERT_EQ(orv::pdeck::resources::read_artwork_pack(good).size(), 1u);
  const std::vector<std::vector<std::uint8_t>> bad{
      {1, 10, 0, 3, 0, 0, 0, 0xAA, 0xBB},  // says three bytes, holds two
      {7, 10, 0, 2, 0, 0, 0, 0xAA, 0xBB},  // an unknown kind
      {1, 10, 0, 2, 0, 0, 0, 0xAA, 0xBB, 1, 11},  // a header cut short
  };
  // The last pack opens with a complete entry, yet even that one must not come back.
  for (const auto& pack : bad) EXPECT_TRUE(orv::pdeck::resources::read_artwork_pack(pack).empty());
}

}  // namespace
