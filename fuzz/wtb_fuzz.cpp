// SEQLIB's wavetable loader over any bytes: every entry read (a few instruments' data, the rest
// skipped), and the listing pdtool shows, which reads the same layout.
#include <cstddef>
#include <cstdint>
#include <span>

#include "wavetable/source.h"
#include "wavetable/wtb_format.h"
#include "wavetable/wtb_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  orv::seqlib::wavetable::Needs needs;
  for (std::size_t k = 0; k < needs.size(); k += 3) needs.set(k);
  orv::seqlib::wavetable::MemorySource source(bytes);
  (void)orv::seqlib::wavetable::load(source, needs, std::uint64_t{1} << 30);
  orv::seqlib::wavetable::MemorySource again(bytes);
  (void)orv::seqlib::wavetable::list(again);
  return 0;
}
