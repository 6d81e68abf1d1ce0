// What the four device kinds (MIDI out, MIDI in, wave out, wave in) do alike: the handle table,
// one open per host port, the open and close bookkeeping, the header flags and the calls made
// with the port held. A kind names its handle, device, header and messages in a small struct:
//
//   struct Kind {
//     using Handle = HMIDIOUT;      // the handle callers hold
//     using Device = MidiOutDevice; // derives from OpenDevice<Handle, Driver, Port>, has busy()
//     using Header = MIDIHDR;       // MIDIHDR or WAVEHDR
//     static constexpr DeviceMessage opened{...}, closed{...};
//     static bool preparable(const Header*, UINT size);  // what prepare asks of a header
//   };
#pragma once

#include <platform/mmsystem_devices.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <utility>

#include "mmsystem/handle_table.h"
#include "mmsystem/notify.h"

namespace orv::mm {

// No exception leaves a device call: running out of memory is MMSYSERR_NOMEM, anything else
// MMSYSERR_ERROR.
template <typename F>
MMRESULT guarded(F&& f) noexcept {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return MMSYSERR_NOMEM;
  } catch (...) {
    return MMSYSERR_ERROR;
  }
}

// A device message as a posted window message and as a callback's msg argument.
struct DeviceMessage {
  UINT window;
  UINT callback;
};

// The flag bits and results of the two header records, which differ in value only.
template <typename Header>
struct HeaderBits;
template <>
struct HeaderBits<MIDIHDR> {
  static constexpr DWORD done = MHDR_DONE;
  static constexpr DWORD prepared = MHDR_PREPARED;
  static constexpr DWORD inqueue = MHDR_INQUEUE;
  static constexpr MMRESULT still_playing = MIDIERR_STILLPLAYING;
  static constexpr MMRESULT unprepared = MIDIERR_UNPREPARED;
};
template <>
struct HeaderBits<WAVEHDR> {
  static constexpr DWORD done = WHDR_DONE;
  static constexpr DWORD prepared = WHDR_PREPARED;
  static constexpr DWORD inqueue = WHDR_INQUEUE;
  static constexpr MMRESULT still_playing = WAVERR_STILLPLAYING;
  static constexpr MMRESULT unprepared = WAVERR_UNPREPARED;
};

template <typename Header>
bool header_fits(const Header* header, UINT size) {
  return header && size >= sizeof(Header);
}
template <typename Header>
bool header_has_data(const Header* header, UINT size) {
  return header_fits(header, size) && header->lpData;
}

// The first `size` bytes of `filled` into the caller's capabilities record.
template <typename Caps>
MMRESULT copy_caps(const Caps& filled, Caps* caps, UINT size) {
  std::memcpy(caps, &filled, std::min<std::size_t>(size, sizeof filled));
  return MMSYSERR_NOERROR;
}

// What every open device holds. `Port` is what the driver opened: a MIDI port, a wave stream or a
// wave source; it is null once the device is closed.
template <typename Handle, typename Driver, typename Port>
struct OpenDevice {
  using PortType = Port;

  Handle handle = nullptr;
  std::shared_ptr<Driver> driver;
  std::size_t index = 0;
  std::string name;  // the device's name as `pdtool devices` lists it, kept from the open
  Notifier notifier;
  std::mutex port_mutex;  // the calls on `port`, one at a time and in the order the callers got it
  std::unique_ptr<Port> port;

  void notify(DeviceMessage msg, DWORD_PTR p1 = 0, DWORD_PTR p2 = 0) const {
    notifier.send(handle, msg.window, msg.callback, p1, p2);
  }
};

template <typename Kind>
class DeviceTable {
 public:
  using Handle = typename Kind::Handle;
  using Device = typename Kind::Device;
  using Header = typename Kind::Header;
  using Bits = HeaderBits<Header>;

  std::shared_ptr<Device> find(Handle handle) { return handles_.find(handle); }

  // Opens `device` (its driver, index and notifier set) with `open_port(Device&)`, which asks the
  // driver for the port. One open per (driver, index), as the old drivers allowed:
  // MMSYSERR_ALLOCATED while another holds it. On success *out is the new handle and the open
  // message has gone out.
  template <typename OpenPort>
  MMRESULT open(std::shared_ptr<Device> device, OpenPort open_port, Handle* out) {
    const Key key(device->driver.get(), device->index);
    {
      std::lock_guard guard(allocated_mutex_);
      if (!allocated_.insert(key).second) return MMSYSERR_ALLOCATED;
    }
    const MMRESULT r = guarded([&] {
      MMRESULT opened = open_port(*device);
      if (opened == MMSYSERR_NOERROR && !device->port) opened = MMSYSERR_ERROR;
      if (opened == MMSYSERR_NOERROR) device->handle = handles_.add(device);
      return opened;
    });
    if (r != MMSYSERR_NOERROR) {
      device->port.reset();
      release(key);
      return r;
    }
    *out = device->handle;
    device->notify(Kind::opened);
    return MMSYSERR_NOERROR;
  }

  // Refused while the device holds the caller's buffers. The port is destroyed outside our locks:
  // its destructor waits for a delivery in progress, which may be calling into this device.
  MMRESULT close(Handle handle) {
    auto device = find(handle);
    if (!device) return MMSYSERR_INVALHANDLE;
    if (device->busy()) return Bits::still_playing;
    if (!handles_.remove(handle)) return MMSYSERR_INVALHANDLE;
    std::unique_ptr<typename Device::PortType> port;
    {
      std::lock_guard guard(device->port_mutex);
      port = std::move(device->port);
    }
    port.reset();
    release({device->driver.get(), device->index});
    device->notify(Kind::closed);
    return MMSYSERR_NOERROR;
  }

  MMRESULT prepare(Handle handle, Header* header, UINT size) {
    if (!find(handle)) return MMSYSERR_INVALHANDLE;
    if (!Kind::preparable(header, size)) return MMSYSERR_INVALPARAM;
    header->dwFlags |= Bits::prepared;
    return MMSYSERR_NOERROR;
  }

  MMRESULT unprepare(Handle handle, Header* header, UINT size) {
    if (!find(handle)) return MMSYSERR_INVALHANDLE;
    if (!header_fits(header, size)) return MMSYSERR_INVALPARAM;
    if (header->dwFlags & Bits::inqueue) return Bits::still_playing;
    header->dwFlags &= ~Bits::prepared;
    return MMSYSERR_NOERROR;
  }

  // fn(Device&) with the port held; MMSYSERR_NODRIVER when the device was closed meanwhile.
  template <typename F>
  MMRESULT with_port(Handle handle, F fn) {
    auto device = find(handle);
    if (!device) return MMSYSERR_INVALHANDLE;
    std::lock_guard guard(device->port_mutex);
    if (!device->port) return MMSYSERR_NODRIVER;
    return fn(*device);
  }

 private:
  using Key = std::pair<const void*, std::size_t>;

  void release(const Key& key) {
    std::lock_guard guard(allocated_mutex_);
    allocated_.erase(key);
  }

  HandleTable<Handle, Device> handles_;
  std::mutex allocated_mutex_;
  std::set<Key> allocated_;  // ports in use: (driver, index)
};

// The one table of a kind, built on first use.
template <typename Kind>
DeviceTable<Kind>& device_table() {
  static DeviceTable<Kind> table;
  return table;
}

}  // namespace orv::mm
