// Reading a wavetable file into a sample collection.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>

#include "wavetable/collection.h"
#include "wavetable/source.h"
#include "wavetable/wtb_format.h"

namespace orv::seqlib::wavetable {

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
