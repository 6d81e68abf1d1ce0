/*
 * Checks the SZDD compressor from three sides: its output must expand back to the input with the
 * project's own expander, with msexpand and through the pdtool commands. One list of inputs feeds
 * both the round trip and the comparison with mscompress, which also bounds how much larger the
 * output may be. The comparison is skipped where the two programs are not installed. The rule for
 * naming compressed files is checked on its own table.
 */
#include <platform/ver.h>
#include <szdd/compress.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/pdtool_runner.h"
#include "support/temp_dir.h"
#include "szdd_peer.h"

namespace {

using Data = std::vector<std::uint8_t>;

// Inputs that reach the coder's limits: the shortest match, the longest, matches that overlap
// what they write, repeats just inside and just outside the window, and the peer's own table.
std::vector<orv::testing::PeerCase> cases() {
  std::vector<orv::testing::PeerCase> all = orv::testing::peer_cases();
  all.push_back({"TWO.BIN", {'a', 'b'}});
  all.push_back({"THREE.BIN", {'a', 'b', 'c', 'a', 'b', 'c'}});
  all.push_back({"RUN.BIN", Data(100000, 'x')});  // overlapping matches of 18
  all.push_back({"BLANKS.TXT", Data(5000, ' ')});
  static const char* const kPeriods[] = {"P4077.BIN", "P4078.BIN", "P4079.BIN", "P4095.BIN", "P4096.BIN", "P4097.BIN"};
  // The periods lie on both sides of 4096, the window size, and of 4078, which is 4096 less the
  // longest match of 18. Both arrays are read with the same index, so they must keep the same
  // order and length.
  const std::size_t periods[] = {4077, 4078, 4079, 4095, 4096, 4097};
  for (std::size_t n = 0; n < std::size(periods); ++n) {
    const std::size_t period = periods[n];
    // Seeding with the period gives the same bytes on every run. Random bytes hold hardly any long
    // repeats of their own, so the matches to be found are those exactly one period back, in the
    // second and third copy.
    std::mt19937 random(static_cast<unsigned>(period));
    Data block(period);
    for (auto& byte : block) byte = static_cast<std::uint8_t>(random());
    Data data;
    for (int copy = 0; copy < 3; ++copy) data.insert(data.end(), block.begin(), block.end());
    all.push_back({kPeriods[n], data});
  }
  return all;
}

TEST(SzddCompress, RoundTripsThroughTheExpander) {
  for (const auto& row : cases()) {
    const Data packed = orv::szdd::compress(row.content, 'E');
    ASSERT_TRUE(orv::ver::is_szdd(packed)) << row.name;
    EXPECT_EQ(orv::ver::szdd_missing_char(packed), 'E');
    const auto expanded = orv::ver::expand_szdd(packed);
    ASSERT_TRUE(expanded.has_value()) << row.name;
    EXPECT_TRUE(*expanded == row.content) << row.name;
  }
}

TEST(SzddCompress, MsexpandAgreesAndTheRatioIsThePeers) {
  if (!orv::testing::have_program("mscompress") || !orv::testing::have_program("msexpand")) {
    GTEST_SKIP() << "mscompress is not installed";
  }
  orv::testing::TempDir dir;
  for (const auto& row : cases()) {
    const std::string name = row.name;
    const Data ours = orv::szdd::compress(row.content);
    dir.write(name + ".ours", std::string(ours.begin(), ours.end()));
    const std::string command = "msexpand < '" + dir.at(name + ".ours") + "' > '" + dir.at(name + ".back") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << name;
    Data back = orv::testing::file_bytes(dir.at(name + ".back"));
    if (row.content.empty()) back.clear();  // msexpand emits one item even for a length of 0
    EXPECT_TRUE(back == row.content) << name;

    const auto theirs = orv::testing::mscompress(dir, name, row.content);
    ASSERT_TRUE(theirs.has_value()) << name;
    std::printf("%-16s %8zu bytes: ours %8zu, mscompress %8zu (%.3f)\n", row.name, row.content.size(), ours.size(),
                theirs->size(), static_cast<double>(ours.size()) / static_cast<double>(theirs->size()));
    // Both search the same window; ours may choose other matches but must not fall far behind.
    EXPECT_LE(ours.size(), theirs->size() + theirs->size() / 50 + 16) << name;
  }
}

TEST(SzddCompress, CompressedNames) {
  struct Case {
    const char* name;
    const char* compressed;
    char missing;
  };
  // A three-letter extension loses its last letter to the underscore, and that letter is returned.
  // A shorter one gets the underscore appended, so nothing is missing and the character is 0. A
  // leading dot does not start an extension, so ".hidden" is treated like a name without one.
  const Case table[] = {
      {"PDECK.EXE", "PDECK.EX_", 'E'},
      {"GENMIDI.WTB", "GENMIDI.WT_", 'B'},
      {"libseqlib.so", "libseqlib.so_", 0},
      {"pdeck", "pdeck._", 0},
      {".hidden", ".hidden._", 0},
      {"README.md", "README.md_", 0},
  };
  for (const Case& c : table) {
    const auto got = orv::szdd::compressed_name(c.name);
    EXPECT_EQ(got.name, c.compressed) << c.name;
    EXPECT_EQ(got.missing_char, c.missing) << c.name;
  }
}

TEST(PdtoolCompress, KeepsTheMissingCharacterAndExpandsBack) {
  orv::testing::TempDir dir;
  const std::string text(3000, 'q');
  const std::string in = dir.write("NOTES.TXT", text + "tail");
  auto run = orv::testing::run_pdtool("compress '" + in + "' '" + dir.at("NOTES.TX_") + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  const Data packed = orv::testing::file_bytes(dir.at("NOTES.TX_"));
  EXPECT_EQ(orv::ver::szdd_missing_char(packed), 'T');
  // 3000 equal bytes need about 167 matches of 18 at two bytes each, some 334 bytes, and the flag
  // bytes, header and tail still fit under 400.
  EXPECT_LT(packed.size(), 400u);
  run = orv::testing::run_pdtool("expand '" + dir.at("NOTES.TX_") + "' '" + dir.at("BACK.TXT") + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(dir.read("BACK.TXT").value_or(""), text + "tail");

  // The option takes a single character. Two must be refused with status 2 before an output file
  // is left behind.
  run = orv::testing::run_pdtool("compress '" + in + "' '" + dir.at("OTHER") + "' --missing XY");
  EXPECT_EQ(run.status, 2);
  EXPECT_FALSE(dir.read("OTHER").has_value());
}

}  // namespace
