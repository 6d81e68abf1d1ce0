/*
 * Runs the pdtool program's expand command and checks its exit status, its output and the file it
 * writes. One test packs sample contents with mscompress and compares the expansion with what the
 * peer says is right; the other feeds a plain file, a truncated one and an incomplete command
 * line.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/pdtool_runner.h"
#include "support/temp_dir.h"
#include "szdd_peer.h"

namespace {

using orv::testing::run_pdtool;

TEST(PdtoolExpand, ExpandsWhatMscompressWrites) {
  if (!orv::testing::have_program("mscompress") || !orv::testing::have_program("msexpand")) {
    GTEST_SKIP() << "mscompress is not installed";
  }
  orv::testing::TempDir dir;
  for (const auto& row : orv::testing::peer_cases()) {
    ASSERT_TRUE(orv::testing::mscompress(dir, row.name, row.content).has_value()) << row.name;
    const std::string packed = dir.at(std::string(row.name) + "_");
    const auto ours = run_pdtool("expand '" + packed + "' '" + dir.at("ours") + "'");
    ASSERT_EQ(ours.status, 0) << row.name << ": " << ours.out;
    EXPECT_TRUE(orv::testing::file_bytes(dir.at("ours")) == orv::testing::peer_expected(dir, row.name, row.content)) << row.name;
  }
}

TEST(PdtoolExpand, PlainAndDamagedFiles) {
  orv::testing::TempDir dir;
  const std::string plain = dir.write("PLAIN.TXT", "not compressed");
  // The length 17 is needed because of the embedded zeros. The header claims 0x40 = 64 bytes and
  // the flag byte 0xFF announces eight literals, but just two follow.
  const std::string cut = dir.write("CUT.TX_", std::string("SZDD\x88\xF0\x27\x33" "A\0\x40\0\0\0\xFF" "ab", 17));
  const std::string out = dir.at("OUT.TXT");

  auto run = run_pdtool("expand '" + plain + "' '" + out + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "pdtool: " + plain + ": not an SZDD-compressed file\n");
  run = run_pdtool("expand '" + cut + "' '" + out + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "pdtool: " + cut + ": the compressed data ends early\n");
  EXPECT_FALSE(dir.read("OUT.TXT").has_value());  // a failed expansion writes nothing

  run = run_pdtool("expand --copy '" + plain + "' -");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "not compressed");
  // Leaving out the output path gives 2, not the 1 of a bad input file.
  EXPECT_EQ(run_pdtool("expand '" + plain + "'").status, 2);
}

}  // namespace
