// CUE sheets through the disc image reader.
#include <cstddef>
#include <cstdint>

#include "mci/cue_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto sheet = orv::mci::parse_cue({data, size});
  if (sheet) {
    for (const auto& track : sheet->tracks) {
      // An accepted sheet must give each track a listed file and a number from 1 to kMaxTracks;
      // otherwise the trap crashes the run.
      if (track.file >= sheet->files.size() || track.number < 1 || track.number > orv::mci::kMaxTracks) __builtin_trap();
    }
  }
  return 0;
}
