// RIFF WAVE images through sndPlaySound (SND_MEMORY): the reader, then playing and stopping on the
// null device under the manual clock.
#include <platform/clock.h>
#include <platform/mmsystem_devices.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    ::setenv("ORVANE_WAVE_OUT", "null", 1);
    orv::clock::use_manual();
    return true;
  }();
  (void)ready;
  if (size < 8 || size > (1u << 20)) return 0;
  // A memory image carries no length of its own: its RIFF size must tell the truth.
  std::vector<std::uint8_t> image(data, data + size);
  const std::uint32_t riff = static_cast<std::uint32_t>(size - 8);
  for (int i = 0; i < 4; ++i) image[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
  std::memcpy(image.data(), "RIFF", 4);
  if (sndPlaySound(reinterpret_cast<LPCSTR>(image.data()), SND_ASYNC | SND_MEMORY)) {
    orv::clock::advance_us(1000);
    sndPlaySound(nullptr, 0);
  }
  return 0;
}
