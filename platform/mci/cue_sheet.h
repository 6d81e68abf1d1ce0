// CUE sheets of audio discs: the files, their tracks and where each track starts.
#pragma once

#include <base/byte_reader.h>
#include <base/expected.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orv::mci {

inline constexpr std::size_t kMaxCueBytes = 1 << 20;
inline constexpr int kMaxTracks = 99;
inline constexpr std::uint32_t kSectorBytes = 2352;  // 1/75 s of 16-bit stereo 44.1 kHz

struct CueTrack {
  int number = 0;
  std::size_t file = 0;        // index into CueSheet::files
  bool audio = true;
  std::uint64_t start = 0;     // INDEX 01, in sectors from the start of its file
};

struct CueSheet {
  std::vector<std::string> files;  // as the sheet names them (FILE ... BINARY)
  std::vector<CueTrack> tracks;    // in order, numbers rising
};

// Reads a sheet; the error says what is wrong and on which line. Only BINARY files are taken.
base::Expected<CueSheet, std::string> parse_cue(base::Bytes text);

}  // namespace orv::mci
