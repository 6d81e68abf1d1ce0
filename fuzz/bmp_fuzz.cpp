// Fuzzes the BMP reader with whole files.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return orv::imglib::fuzz::run_reader(&orv::imglib::read_bmp, {data, size});
}
