// The SoundFont 2 import over any bytes: chunks, presets, instruments, zones and samples.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sf2_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  (void)wtb::import_sf2(std::span<const std::uint8_t>(data, size), error);
  return 0;
}
