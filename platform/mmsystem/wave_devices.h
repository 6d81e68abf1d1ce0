// Helpers the wave devices share.
#pragma once

#include <platform/mmsystem_devices.h>

#include <cstdint>

#include "mmsystem/wave_out_backend.h"

namespace orv::mm {

// MMTIME from a byte position: TIME_MS, TIME_SAMPLES, or TIME_BYTES for any other wType.
void fill_mmtime(const PcmFormat& format, std::uint64_t bytes, LPMMTIME time);

// WAVE_FORMAT_1M08 .. 4S16 bits of the standard formats a device takes.
template <typename Driver>
DWORD standard_formats_supported(Driver& driver, std::size_t index) {
  DWORD bits = 0;
  DWORD bit = WAVE_FORMAT_1M08;
  for (std::uint32_t rate : {11025u, 22050u, 44100u}) {
    for (std::uint16_t sample_bits : {std::uint16_t{8}, std::uint16_t{16}}) {
      for (std::uint16_t channels : {std::uint16_t{1}, std::uint16_t{2}}) {
        if (driver.supports(index, PcmFormat{rate, channels, sample_bits}) == MMSYSERR_NOERROR) bits |= bit;
        bit <<= 1;
      }
    }
  }
  return bits;
}

}  // namespace orv::mm
