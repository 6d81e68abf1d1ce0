/*
 * Builds a sample collection from a wavetable file, one entry at a time. An entry's position in
 * the file is its instrument number, so unneeded entries are added too, without data, to keep the
 * later ones in place. Each sample belongs to a SampleHolder until the collection takes it, and
 * the collection to a unique_ptr, so every early return frees what was loaded.
 */
#include "wavetable/wtb_reader.h"

#include <utility>

namespace orv::seqlib::wavetable {

namespace {

// Frees the sample on scope exit unless release() has handed it on; FreeSample then gets null and
// must accept it.
struct SampleHolder {
  TWaveSample* sample = nullptr;
  ~SampleHolder() { TSampleCollection::FreeSample(sample); }
  TWaveSample* release() { return std::exchange(sample, nullptr); }
};

LoadResult failed(LoadError error) { return {error, nullptr}; }

LoadError load_error(FormatError error) {
  return error == FormatError::no_signature || error == FormatError::header_value ? LoadError::unknown_format
                                                                                   : LoadError::read_fault;
}

}  // namespace

LoadResult load(Source& source, const Needs& needs, std::uint64_t free_bytes) {
  const auto header = read_file_header(source);
  if (!header) return failed(load_error(header.error()));

  auto samples = std::make_unique<TSampleCollection>();
  for (int k = 0; k < header->count; ++k) {
    // Checked again for each entry, against what the earlier ones have left.
    if (free_bytes < kEntryMemoryReserve) return failed(LoadError::no_memory);
    const auto entry = read_entry_header(source);
    if (!entry) return failed(LoadError::read_fault);

    SampleHolder holder;
    holder.sample = static_cast<TWaveSample*>(global_block::allocate(sizeof(TWaveSample)));
    if (holder.sample == nullptr) return failed(LoadError::no_memory);
    TWaveSample& s = *holder.sample;
    s.SampleRate = entry->sample_rate;
    s.RootKey = entry->root_key;
    s.LoopStart = entry->loop_start;
    s.LoopEnd = entry->loop_end;
    s.Length = 0;  // until the data is in: a failure then frees no data
    s.NameLength = entry->name_length;
    s.Name = nullptr;
    s.Data = nullptr;
    const std::uint16_t length = entry->length;
    // The file stores no terminator, so one byte is added: a 255-byte name takes 256.
    s.Name = static_cast<char*>(global_block::allocate(s.NameLength + 1u));
    if (s.Name == nullptr) return failed(LoadError::no_memory);
    if (!source.read(reinterpret_cast<std::uint8_t*>(s.Name), s.NameLength)) return failed(LoadError::read_fault);
    s.Name[s.NameLength] = '\0';

    std::uint64_t taken = sizeof(TWaveSample) + s.NameLength + 1u;
    // The bound must be tested before needs.test(), which throws from 256 on. Entries beyond it
    // are kept without data.
    if (length != 0 && k < kInstruments && needs.test(static_cast<std::size_t>(k))) {
      s.Data = static_cast<BYTE*>(global_block::allocate(length));
      if (s.Data == nullptr) return failed(LoadError::no_memory);
      // Set before the read, so that Length and Data agree if the read fails and the holder frees
      // the sample.
      s.Length = length;
      if (!source.read(s.Data, length)) return failed(LoadError::read_fault);
      taken += length;
    } else if (!source.skip(length)) {
      return failed(LoadError::read_fault);
    }
    // Held at 0 because an unsigned difference would wrap to a huge value. With 128100 free and
    // 300 taken, 127800 remain, and a further entry fails with no_memory.
    free_bytes = free_bytes > taken ? free_bytes - taken : 0;
    samples->Add(holder.release());
  }
  return {LoadError::none, std::move(samples)};
}

}  // namespace orv::seqlib::wavetable
