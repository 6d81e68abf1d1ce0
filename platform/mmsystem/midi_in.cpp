// MIDI input under the old names: short messages go straight to the callback (MIM_DATA), system
// exclusive messages fill the buffers added (MIM_LONGDATA).
#include <platform/clock.h>
#include <platform/mmsystem_devices.h>

#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <set>
#include <vector>

#include "mmsystem/drivers.h"
#include "mmsystem/handle_table.h"
#include "mmsystem/midi_messages.h"
#include "mmsystem/notify.h"

namespace orv::mm {
namespace {

class MidiInDevice final : public MidiInSink {
 public:
  HMIDIIN handle = nullptr;
  std::shared_ptr<MidiInDriver> driver;
  std::size_t index = 0;
  Notifier notifier;
  std::unique_ptr<MidiInPort> port;
  std::mutex control_mutex;

  MMRESULT add(MIDIHDR* header) {
    std::lock_guard guard(mutex_);
    if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
    if (!(header->dwFlags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
    header->dwBytesRecorded = 0;
    header->dwFlags = (header->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
    buffers_.push_back(header);
    return MMSYSERR_NOERROR;
  }

  MMRESULT start() {
    {
      std::lock_guard guard(mutex_);
      if (started_) return MMSYSERR_NOERROR;
      started_ = true;
      start_us_ = orv::clock::now_us();
    }
    const MMRESULT r = port->start(*this);
    if (r != MMSYSERR_NOERROR) {
      std::lock_guard guard(mutex_);
      started_ = false;
    }
    return r;
  }

  void stop(bool return_all) {
    port->stop();
    std::vector<MIDIHDR*> done;
    {
      std::lock_guard guard(mutex_);
      started_ = false;
      // A message cut off by the stop comes back with what it has.
      while (!buffers_.empty() && (return_all || buffers_.front()->dwBytesRecorded > 0)) {
        done.push_back(finish_front_locked());
        if (!return_all) break;
      }
    }
    for (MIDIHDR* h : done) notify_long(h, stamp(orv::clock::now_us()));
  }

  bool busy() {
    std::lock_guard guard(mutex_);
    return !buffers_.empty();
  }

  void short_message(std::span<const std::uint8_t> bytes, std::int64_t time_us) override {
    DWORD packed = 0;
    for (std::size_t i = 0; i < bytes.size() && i < 3; ++i) packed |= static_cast<DWORD>(bytes[i]) << (8 * i);
    DWORD ms = 0;
    {
      std::lock_guard guard(mutex_);
      if (!started_) return;
      ms = stamp(time_us);
    }
    notifier.send(handle, MM_MIM_DATA, MIM_DATA, packed, ms);
  }

  void sysex(std::span<const std::uint8_t> bytes, std::int64_t time_us) override {
    std::vector<MIDIHDR*> done;
    DWORD ms = 0;
    {
      std::lock_guard guard(mutex_);
      if (!started_) return;
      ms = stamp(time_us);
      // A message longer than one buffer goes on in the next; without a buffer it is lost.
      while (!bytes.empty() && !buffers_.empty()) {
        MIDIHDR* h = buffers_.front();
        const std::size_t room = h->dwBufferLength - h->dwBytesRecorded;
        const std::size_t n = std::min(room, bytes.size());
        std::memcpy(h->lpData + h->dwBytesRecorded, bytes.data(), n);
        h->dwBytesRecorded += static_cast<DWORD>(n);
        bytes = bytes.subspan(n);
        const bool ended = n > 0 && static_cast<std::uint8_t>(h->lpData[h->dwBytesRecorded - 1]) == midi::kSysExEnd;
        if (h->dwBytesRecorded == h->dwBufferLength || ended) done.push_back(finish_front_locked());
      }
    }
    for (MIDIHDR* h : done) notify_long(h, ms);
  }

 private:
  DWORD stamp(std::int64_t time_us) const {
    return static_cast<DWORD>(std::max<std::int64_t>(0, time_us - start_us_) / 1000);
  }
  MIDIHDR* finish_front_locked() {
    MIDIHDR* h = buffers_.front();
    buffers_.pop_front();
    h->dwFlags = (h->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
    return h;
  }
  void notify_long(MIDIHDR* h, DWORD ms) {
    notifier.send(handle, MM_MIM_LONGDATA, MIM_LONGDATA, reinterpret_cast<DWORD_PTR>(h), ms);
  }

  std::mutex mutex_;
  std::deque<MIDIHDR*> buffers_;
  bool started_ = false;
  std::int64_t start_us_ = 0;
};

HandleTable<HMIDIIN, MidiInDevice>& table() {
  static HandleTable<HMIDIIN, MidiInDevice> t;
  return t;
}
std::mutex& allocated_mutex() {
  static std::mutex m;
  return m;
}
std::set<std::pair<const void*, std::size_t>>& allocated() {
  static std::set<std::pair<const void*, std::size_t>> s;
  return s;
}

}  // namespace
}  // namespace orv::mm

UINT midiInGetNumDevs() {
  auto choice = orv::mm::midi_in_driver();
  return choice.driver ? static_cast<UINT>(choice.driver->ports().size()) : 0;
}

MMRESULT midiInGetDevCaps(UINT device, MIDIINCAPS* caps, UINT size) {
  if (!caps || size == 0) return MMSYSERR_INVALPARAM;
  auto choice = orv::mm::midi_in_driver();
  if (!choice.driver) return MMSYSERR_NODRIVER;
  const auto ports = choice.driver->ports();
  if (device == MIDI_MAPPER) device = 0;
  if (device >= ports.size()) return MMSYSERR_BADDEVICEID;
  MIDIINCAPS filled{};
  std::strncpy(filled.szPname, ports[device].name.c_str(), MAXPNAMELEN - 1);
  std::memcpy(caps, &filled, std::min<std::size_t>(size, sizeof filled));
  return MMSYSERR_NOERROR;
}

MMRESULT midiInOpen(LPHMIDIIN in, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
  using namespace orv::mm;
  if (!in) return MMSYSERR_INVALPARAM;
  *in = nullptr;
  try {
    Notifier notifier;
    if (MMRESULT r = Notifier::make(callback, instance, flags, notifier); r != MMSYSERR_NOERROR) return r;
    auto choice = midi_in_driver();
    if (!choice.driver) return MMSYSERR_NODRIVER;
    std::size_t index = device;
    if (device == MIDI_MAPPER) {
      if (MMRESULT r = choice.driver->mapper_port(index); r != MMSYSERR_NOERROR) return r;
    } else if (device >= choice.driver->ports().size()) {
      return MMSYSERR_BADDEVICEID;
    }
    const auto key = std::pair<const void*, std::size_t>(choice.driver.get(), index);
    {
      std::lock_guard guard(allocated_mutex());
      if (allocated().count(key)) return MMSYSERR_ALLOCATED;
      allocated().insert(key);
    }
    auto dev = std::make_shared<MidiInDevice>();
    dev->driver = choice.driver;
    dev->index = index;
    dev->notifier = notifier;
    MMRESULT r = choice.driver->open(index, dev->port);
    if (r == MMSYSERR_NOERROR && !dev->port) r = MMSYSERR_ERROR;
    if (r != MMSYSERR_NOERROR) {
      std::lock_guard guard(allocated_mutex());
      allocated().erase(key);
      return r;
    }
    dev->handle = table().add(dev);
    *in = dev->handle;
    dev->notifier.send(dev->handle, MM_MIM_OPEN, MIM_OPEN, 0, 0);
    return MMSYSERR_NOERROR;
  } catch (const std::bad_alloc&) {
    return MMSYSERR_NOMEM;
  } catch (...) {
    return MMSYSERR_ERROR;
  }
}

MMRESULT midiInClose(HMIDIIN in) {
  using namespace orv::mm;
  auto dev = table().find(in);
  if (!dev) return MMSYSERR_INVALHANDLE;
  if (dev->busy()) return MIDIERR_STILLPLAYING;
  if (!table().remove(in)) return MMSYSERR_INVALHANDLE;
  std::unique_ptr<MidiInPort> port;
  {
    std::lock_guard guard(dev->control_mutex);
    port = std::move(dev->port);
  }
  port.reset();  // outside our locks: it waits for a delivery in progress
  {
    std::lock_guard guard(allocated_mutex());
    allocated().erase({dev->driver.get(), dev->index});
  }
  dev->notifier.send(in, MM_MIM_CLOSE, MIM_CLOSE, 0, 0);
  return MMSYSERR_NOERROR;
}

MMRESULT midiInPrepareHeader(HMIDIIN in, LPMIDIHDR header, UINT size) {
  if (!orv::mm::table().find(in)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(MIDIHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
  header->dwFlags |= MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT midiInUnprepareHeader(HMIDIIN in, LPMIDIHDR header, UINT size) {
  if (!orv::mm::table().find(in)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
  if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  header->dwFlags &= ~MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT midiInAddBuffer(HMIDIIN in, LPMIDIHDR header, UINT size) {
  auto dev = orv::mm::table().find(in);
  if (!dev) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(MIDIHDR) || !header->lpData || header->dwBufferLength == 0) return MMSYSERR_INVALPARAM;
  return dev->add(header);
}

MMRESULT midiInStart(HMIDIIN in) {
  auto dev = orv::mm::table().find(in);
  if (!dev) return MMSYSERR_INVALHANDLE;
  std::lock_guard guard(dev->control_mutex);
  return dev->start();
}

MMRESULT midiInStop(HMIDIIN in) {
  auto dev = orv::mm::table().find(in);
  if (!dev) return MMSYSERR_INVALHANDLE;
  std::lock_guard guard(dev->control_mutex);
  dev->stop(false);
  return MMSYSERR_NOERROR;
}

MMRESULT midiInReset(HMIDIIN in) {
  auto dev = orv::mm::table().find(in);
  if (!dev) return MMSYSERR_INVALHANDLE;
  std::lock_guard guard(dev->control_mutex);
  dev->stop(true);
  return MMSYSERR_NOERROR;
}
