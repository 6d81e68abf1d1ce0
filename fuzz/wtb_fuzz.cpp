// SEQLIB's wavetable loader over any bytes: every entry read (a few instruments' data, the rest
// skipped), and the builder's reader of the same format.
#include <cstddef>
#include <cstdint>
#include <string>

#include "wavetable/source.h"
#include "wavetable/wtb_reader.h"
#include "wtb_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  orv::seqlib::wavetable::Needs needs;
  for (std::size_t k = 0; k < needs.size(); k += 3) needs.set(k);
  orv::seqlib::wavetable::MemorySource source(bytes);
  (void)orv::seqlib::wavetable::load(source, needs, std::uint64_t{1} << 30);
  std::string error;
  (void)wtb::read(bytes, error);
  return 0;
}
