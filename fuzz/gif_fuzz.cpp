// Fuzzes the GIF reader with whole files.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return orv::img::fuzz::run_reader(&orv::img::read_gif, {data, size});
}
