// Helpers the MIDI devices share: capabilities and the open, which differ only in the driver.
#pragma once

#include <platform/mmsystem_devices.h>

#include <memory>

#include "mmsystem/device_table.h"

namespace orv::mm {

template <typename Choose>
UINT midi_port_count(Choose choose_driver) {
  auto choice = choose_driver();
  return choice.driver ? static_cast<UINT>(choice.driver->ports().size()) : 0;
}

// Opens MIDI port `device` (or the one MIDI_MAPPER means) of the driver `choose_driver()` gives.
template <typename Kind, typename Choose>
MMRESULT open_midi_device(typename Kind::Handle* out, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                          DWORD flags, Choose choose_driver) {
  if (!out) return MMSYSERR_INVALPARAM;
  *out = nullptr;
  return guarded([&] {
    Notifier notifier;
    if (MMRESULT r = Notifier::make(callback, instance, flags, notifier); r != MMSYSERR_NOERROR) return r;
    auto choice = choose_driver();
    if (!choice.driver) return MMSYSERR_NODRIVER;
    std::size_t index = device;
    if (device == MIDI_MAPPER) {
      if (MMRESULT r = choice.driver->mapper_port(index); r != MMSYSERR_NOERROR) return r;
    }
    const auto ports = choice.driver->ports();
    if (index >= ports.size()) return device == MIDI_MAPPER ? MIDIERR_NODEVICE : MMSYSERR_BADDEVICEID;
    auto dev = std::make_shared<typename Kind::Device>();
    dev->driver = choice.driver;
    dev->index = index;
    dev->name = ports[index].name;
    dev->notifier = notifier;
    return device_table<Kind>().open(
        std::move(dev), [](auto& d) { return d.driver->open(d.index, d.port); }, out);
  });
}

}  // namespace orv::mm
