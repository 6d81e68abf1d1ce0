// Files compressed by Debian's mscompress, the peer that writes SZDD; tests skip without it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/pdtool_runner.h"
#include "support/temp_dir.h"

namespace orv::testing {

inline std::vector<std::uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// mscompress writes NAME_ beside NAME; its bytes, or nothing when it failed.
inline std::optional<std::vector<std::uint8_t>> mscompress(const TempDir& dir, const std::string& name,
                                                           const std::vector<std::uint8_t>& content) {
  dir.write(name, std::string(content.begin(), content.end()));
  const std::string command = "cd '" + dir.path() + "' && mscompress '" + name + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  return file_bytes(dir.at(name + "_"));
}

// What a file compressed by mscompress must expand to. mscompress 0.4 mangles files of fewer than
// 16 bytes (it writes bytes it never read, though the length in the header is right), so for
// those the peer is its own msexpand, cut to that length (msexpand reads one item even for 0).
inline std::vector<std::uint8_t> peer_expected(const TempDir& dir, const std::string& name,
                                               const std::vector<std::uint8_t>& content) {
  constexpr std::size_t kShortest = 16;
  if (content.size() >= kShortest) return content;
  const std::string out = dir.at(name + ".peer");
  const std::string command = "msexpand < '" + dir.at(name + "_") + "' > '" + out + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return {0xDE, 0xAD};  // never what the expander gives
  auto expanded = file_bytes(out);
  if (expanded.size() > content.size()) expanded.resize(content.size());
  return expanded;
}

// The contents the expander is checked on: empty, one byte, text, random binary, repetitive.
struct PeerCase {
  const char* name;
  std::vector<std::uint8_t> content;
};

inline std::vector<PeerCase> peer_cases() {
  std::vector<PeerCase> cases;
  cases.push_back({"EMPTY.TXT", {}});
  cases.push_back({"ONE.BIN", {0x5A}});
  std::string text;
  for (int line = 0; line < 400; ++line) {
    text += "Line " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog, \"quoted\"\r\n";
  }
  cases.push_back({"TEXT.TXT", {text.begin(), text.end()}});
  std::mt19937 random(20261225);
  std::vector<std::uint8_t> noise(200 * 1024);
  for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
  cases.push_back({"NOISE.BIN", noise});
  std::vector<std::uint8_t> repetitive(300 * 1024, 0);
  for (std::size_t i = 0; i < repetitive.size(); ++i) repetitive[i] = i % 7000 < 6000 ? 0 : static_cast<std::uint8_t>(" AB"[i % 3]);
  cases.push_back({"REPEAT.DAT", repetitive});
  return cases;
}

}  // namespace orv::testing
