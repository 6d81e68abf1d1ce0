// SZDD-compressed files through the expander: the header, every flag byte, literal and match.
#include <platform/ver.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orv::base::Bytes file(data, size);
  const auto expanded = orv::ver::expand_szdd(file);
  // The output is bounded by the header's length and by what the input can yield.
  if (expanded && expanded->size() > 18 * size) std::abort();
  return 0;
}
