/*
 * Checks the SZDD expander directly on byte vectors. Small files are put together by hand from
 * header(), cut() and operator+, so that each one exercises a single rule of the format or a
 * single error. The last test then runs whole files packed by mscompress through is_szdd() and
 * expand_szdd() and compares them with the peer's result.
 */
#include <platform/ver.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "szdd_peer.h"

namespace {

using orv::ver::SzddError;

// Builds the 14-byte header: signature, method, missing character, then the expanded length with
// its low byte first, so header(10) ends in 0A 00 00 00.
std::vector<std::uint8_t> header(std::uint32_t length, std::uint8_t method = 'A') {
  return {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, method, 'E', static_cast<std::uint8_t>(length),
          static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length >> 16),
          static_cast<std::uint8_t>(length >> 24)};
}

// The size must not exceed bytes.size(), since the end iterator is not checked.
std::vector<std::uint8_t> cut(const std::vector<std::uint8_t>& bytes, std::size_t size) {
  return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)};
}

std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(SzddExpand, MatchesOverlapReachTheBlankWindowAndStopAtTheLength) {
  // Flags 0x19: literal, match, match, literal, literal (the last one is past the length).
  const std::vector<std::uint8_t> data = {
      0x19,
      'a',
      0xF0, 0xF2,  // position 4080 (where 'a' went), 5 bytes: copies what it writes
      0x00, 0x00,  // position 0, 3 bytes: the window's initial blanks
      'z',
      'X',
  };
  // The output is one a, five copied a's, three blanks and the z: 1 + 5 + 3 + 1 = 10. In F0 F2 the
  // position is F0 plus the high nibble F as its top bits, 0xFF0 = 4080, and the length is the low
  // nibble 2 + 3 = 5.
  const auto expanded = orv::ver::expand_szdd(header(10) + data);
  ASSERT_TRUE(expanded.has_value());
  EXPECT_EQ(std::string(expanded->begin(), expanded->end()), "aaaaaa   z");
  EXPECT_EQ(orv::ver::szdd_missing_char(header(10) + data), 'E');
  // One byte, and nothing at all.
  const auto one = orv::ver::expand_szdd(header(1) + std::vector<std::uint8_t>{0x01, 'Z'});
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(*one, std::vector<std::uint8_t>{'Z'});
  const auto none = orv::ver::expand_szdd(header(0));
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
}

TEST(SzddExpand, MalformedFilesGiveTheirError) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    SzddError expected;
  };
  const std::vector<std::uint8_t> literal_a = {0xFF, 'a'};
  // Apart from the method, the 'B' file is complete, so nothing else can cause its error. The last
  // row claims 0xFFFFFFFF bytes but holds one literal, and must end as truncated like any short
  // file.
  const Case cases[] = {
      {"plain text", {'h', 'e', 'l', 'l', 'o'}, SzddError::not_szdd},
      {"signature only", cut(header(1), 8), SzddError::truncated},
      {"header cut in the length", cut(header(1), 12), SzddError::truncated},
      {"another method", header(1, 'B') + literal_a, SzddError::bad_method},
      {"no data", header(1), SzddError::truncated},
      {"a match cut in half", header(5) + std::vector<std::uint8_t>{0x00, 0xF0}, SzddError::truncated},
      {"four gigabytes claimed", header(0xFFFFFFFF) + literal_a, SzddError::truncated},
  };
  for (const auto& row : cases) {
    const auto expanded = orv::ver::expand_szdd(row.file);
    ASSERT_FALSE(expanded.has_value()) << row.what;
    EXPECT_EQ(expanded.error(), row.expected) << row.what;
  }
}

TEST(SzddExpand, ExpandsWhatMscompressWrites) {
  if (!orv::testing::have_program("mscompress")) GTEST_SKIP() << "mscompress is not installed";
  orv::testing::TempDir dir;
  for (const auto& row : orv::testing::peer_cases()) {
    const auto compressed = orv::testing::mscompress(dir, row.name, row.content);
    ASSERT_TRUE(compressed.has_value()) << row.name;
    ASSERT_TRUE(orv::ver::is_szdd(*compressed)) << row.name;
    const auto expanded = orv::ver::expand_szdd(*compressed);
    ASSERT_TRUE(expanded.has_value()) << row.name;
    EXPECT_TRUE(*expanded == orv::testing::peer_expected(dir, row.name, row.content)) << row.name;
  }
}

}  // namespace
