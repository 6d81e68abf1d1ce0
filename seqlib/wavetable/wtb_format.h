// The wavetable file's layout (little-endian): "Z&QWTB"; a 16-bit value that must not exceed 256;
// N, the entry count; 256 bytes SEQLIB does not interpret; at offset 266 the offset of a 32-bit
// value that holds the offset of the first entry. Each entry: SampleRate (32), RootKey (8),
// LoopStart, LoopEnd, Length (16 each), NameLength (8), the name, Length sample bytes.
//
// SEQLIB's loader and pdtool's listing both read through here, so there is one reading of it.
#pragma once

#include <base/expected.h>

#include <cstdint>
#include <string>
#include <vector>

#include "wavetable/source.h"

namespace orv::seqlib::wavetable {

inline constexpr std::size_t kHeaderBytes = 270;
inline constexpr std::size_t kEntryFixedBytes = 12;
inline constexpr std::uint16_t kMaxHeaderValue = 256;
inline constexpr std::uint16_t kNoLoop = 0xFFFF;

enum class FormatError {
  short_header,       // shorter than the header
  no_signature,       // not a wavetable file
  header_value,       // the value at offset 6 exceeds 256
  bad_first_entry,    // the pointer to the first entry leads outside the file
  cut_short,          // the file ends inside an entry
};

struct FileHeader {
  std::uint16_t header_value = 0;
  std::uint16_t count = 0;
};

struct EntryHeader {
  std::uint32_t sample_rate = 0;
  std::uint8_t root_key = 0;
  std::uint16_t loop_start = 0;
  std::uint16_t loop_end = 0;
  std::uint16_t length = 0;  // sample bytes after the name
  std::uint8_t name_length = 0;
};

// Reads the header and, when there are entries, moves the source to the first one.
[[nodiscard]] base::Expected<FileHeader, FormatError> read_file_header(Source& source);
// The fixed part of the next entry; the name and the sample bytes follow it.
[[nodiscard]] base::Expected<EntryHeader, FormatError> read_entry_header(Source& source);

// Every entry with its name, the samples left in the file: what `pdtool wtb info` lists.
struct ListedEntry {
  EntryHeader header;
  std::string name;
};
struct Listing {
  FileHeader header;
  std::vector<ListedEntry> entries;
};
struct ListingError {
  FormatError error;
  int entry = -1;  // the entry that is cut short
};
[[nodiscard]] base::Expected<Listing, ListingError> list(Source& source);

// A line for a user: "not a wavetable file (no Z&QWTB header)" and so on.
std::string describe(const ListingError& error);

}  // namespace orv::seqlib::wavetable
