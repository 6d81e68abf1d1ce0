// Reading a wavetable file into a sample collection.
//
// Layout (little-endian): "Z&QWTB"; a 16-bit value that must not exceed 256; N, the entry count;
// 256 bytes SEQLIB does not interpret; at offset 266 the offset of a 32-bit value that holds the
// offset of the first entry. Each entry: SampleRate (32), RootKey (8), LoopStart, LoopEnd,
// Length (16 each), NameLength (8), the name, Length sample bytes.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>

#include "wavetable/collection.h"
#include "wavetable/source.h"

namespace orv::seqlib::wavetable {

inline constexpr std::size_t kHeaderBytes = 270;
inline constexpr std::size_t kEntryFixedBytes = 12;
inline constexpr std::uint16_t kMaxHeaderValue = 256;
inline constexpr int kInstruments = 256;
// Loading stops before an entry when less than this is free.
inline constexpr std::uint64_t kEntryMemoryReserve = 128000;

// Which instrument numbers to read: programs 0..127, drums 128 + key.
using Needs = std::bitset<kInstruments>;

enum class LoadError { none, read_fault, unknown_format, no_memory };

struct LoadResult {
  LoadError error = LoadError::none;
  std::unique_ptr<TSampleCollection> samples;  // set when error is none
};

// Reads every entry; the sample bytes only of the instruments in `needs` (the others are present
// with Length 0 and no data). `free_bytes` is the memory free when loading starts; what the
// entries take is counted off it as they are read.
LoadResult load(Source& source, const Needs& needs, std::uint64_t free_bytes);

}  // namespace orv::seqlib::wavetable
