// Fuzzes the Photo CD reader. Its files are 786,431 bytes or more, far more than a fuzzer's
// inputs, so the input is laid over a file of that size from the orientation byte on (the
// orientation and the first rows of image data); the first byte chooses how much of the file's
// end is cut off, to reach the short-file paths.
#include <vector>

#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kFileBytes = 196608 + 256 * 768 * 3;
  constexpr std::size_t kOrientation = 0x2F84B;
  if (size == 0) return 0;
  std::vector<std::uint8_t> file(kFileBytes, 0x80);
  for (std::size_t i = 1; i < size && kOrientation + i - 1 < file.size(); ++i) file[kOrientation + i - 1] = data[i];
  file.resize(file.size() - data[0] % 4);
  return orv::img::fuzz::run_reader(&orv::img::read_pcd, file);
}
