// Helpers the wave devices share.
#pragma once

#include <platform/mmsystem_devices.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "mmsystem/device_table.h"
#include "mmsystem/pcm_format.h"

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

template <typename Choose>
UINT wave_device_count(Choose choose_driver) {
  auto choice = choose_driver();
  return choice.driver ? static_cast<UINT>(choice.driver->devices().size()) : 0;
}

// WAVEOUTCAPS or WAVEINCAPS of `device`; the mapper is the first device.
template <typename Caps, typename Choose>
MMRESULT wave_device_caps(UINT device, Caps* caps, UINT size, Choose choose_driver) {
  if (!caps || size == 0) return MMSYSERR_INVALPARAM;
  auto choice = choose_driver();
  if (!choice.driver) return MMSYSERR_NODRIVER;
  const auto devices = choice.driver->devices();
  if (device == WAVE_MAPPER) device = 0;
  if (device >= devices.size()) return MMSYSERR_BADDEVICEID;
  Caps filled{};
  std::strncpy(filled.szPname, devices[device].name.c_str(), MAXPNAMELEN - 1);
  filled.dwFormats = standard_formats_supported(*choice.driver, device);
  filled.wChannels = 2;
  return copy_caps(filled, caps, size);
}

// Opens wave device `device` (the mapper is the first one) of the driver `choose_driver()` gives
// in the format `wf`; with WAVE_FORMAT_QUERY only says whether it would. `may_open()` has the last
// word before the device is taken.
template <typename Kind, typename Choose, typename MayOpen>
MMRESULT open_wave_device(typename Kind::Handle* out, UINT device, const WAVEFORMAT* wf, DWORD_PTR callback,
                          DWORD_PTR instance, DWORD flags, Choose choose_driver, MayOpen may_open) {
  const bool query = flags & WAVE_FORMAT_QUERY;
  if (!out && !query) return MMSYSERR_INVALPARAM;
  if (out) *out = nullptr;
  return guarded([&] {
    Notifier notifier;
    if (MMRESULT r = Notifier::make(callback, instance, flags, notifier); r != MMSYSERR_NOERROR) return r;
    PcmFormat format;
    if (MMRESULT r = check_pcm_format(wf, format); r != MMSYSERR_NOERROR) return r;
    auto choice = choose_driver();
    if (!choice.driver) return MMSYSERR_NODRIVER;
    const auto devices = choice.driver->devices();
    if (devices.empty()) return MMSYSERR_NODRIVER;
    const std::size_t index = device == WAVE_MAPPER ? 0 : device;
    if (index >= devices.size()) return MMSYSERR_BADDEVICEID;
    if (MMRESULT r = choice.driver->supports(index, format); r != MMSYSERR_NOERROR) return r;
    if (query) return MMSYSERR_NOERROR;
    if (MMRESULT r = may_open(); r != MMSYSERR_NOERROR) return r;
    auto dev = std::make_shared<typename Kind::Device>();
    dev->driver = choice.driver;
    dev->index = index;
    dev->name = devices[index].name;
    dev->format = format;
    dev->notifier = notifier;
    return device_table<Kind>().open(
        std::move(dev), [](auto& d) { return d.driver->open(d.index, d.format, d, d.port); }, out);
  });
}

}  // namespace orv::mm
