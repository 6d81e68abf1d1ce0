// Our SZDD coder against the platform's expander: whatever the input, compressing and expanding
// gives it back, and the coder never writes more than a byte of flags per eight bytes over it.
#include <platform/ver.h>
#include <szdd/compress.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orv::base::Bytes input(data, size);
  const auto packed = orv::szdd::compress(input, 'X');
  if (packed.size() > orv::ver::kSzddHeaderSize + size + (size + 7) / 8) std::abort();
  const auto expanded = orv::ver::expand_szdd(packed);
  if (!expanded || expanded->size() != size || (size > 0 && std::memcmp(expanded->data(), data, size) != 0)) std::abort();
  return 0;
}
