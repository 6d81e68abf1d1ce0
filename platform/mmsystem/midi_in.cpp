// MIDI input under the old names: short messages go straight to the callback (MIM_DATA), system
// exclusive messages fill the buffers added (MIM_LONGDATA).
#include <platform/clock.h>
#include <platform/mmsystem_devices.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "mmsystem/device_table.h"
#include "mmsystem/drivers.h"
#include "mmsystem/input_buffers.h"
#include "mmsystem/midi_devices.h"
#include "mmsystem/midi_messages.h"

namespace orv::mm {
namespace {

constexpr DeviceMessage kLongData{MM_MIM_LONGDATA, MIM_LONGDATA};

// start, stop and close come one at a time (port_mutex); the port delivers from its own thread.
class MidiInDevice final : public OpenDevice<HMIDIIN, MidiInDriver, MidiInPort>, public MidiInSink {
 public:
  using Buffers = InputBuffers<MIDIHDR>;

  MMRESULT add(MIDIHDR* header) {
    std::lock_guard guard(mutex_);
    return buffers_.add(header);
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

  // A message cut off by the stop comes back with what it has; a reset returns every buffer.
  void stop(Buffers::Take which) {
    port->stop();
    std::vector<MIDIHDR*> done;
    {
      std::lock_guard guard(mutex_);
      started_ = false;
      buffers_.take(which, done);
    }
    notify_long(done, stamp(orv::clock::now_us()));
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
    notify({MM_MIM_DATA, MIM_DATA}, packed, ms);
  }

  // A message longer than one buffer goes on in the next; without a buffer the rest is lost. Each
  // buffer is handed back as soon as it is full, so that a client that adds it again at once (as
  // with a driver, which has the wire's time between two buffers) receives the whole message.
  void sysex(std::span<const std::uint8_t> bytes, std::int64_t time_us) override {
    while (!bytes.empty()) {
      std::vector<MIDIHDR*> done;
      DWORD ms = 0;
      std::size_t taken = 0;
      {
        std::lock_guard guard(mutex_);
        if (!started_) return;
        ms = stamp(time_us);
        taken = buffers_.fill_front(bytes, done, [](std::uint8_t last) { return last == midi::kSysExEnd; });
      }
      notify_long(done, ms);
      if (taken == 0) return;
      bytes = bytes.subspan(taken);
    }
  }

 private:
  DWORD stamp(std::int64_t time_us) const {
    return static_cast<DWORD>(std::max<std::int64_t>(0, time_us - start_us_) / 1000);
  }
  void notify_long(const std::vector<MIDIHDR*>& done, DWORD ms) {
    for (MIDIHDR* h : done) notify(kLongData, reinterpret_cast<DWORD_PTR>(h), ms);
  }

  std::mutex mutex_;
  Buffers buffers_;
  bool started_ = false;
  std::int64_t start_us_ = 0;
};

struct MidiInKind {
  using Handle = HMIDIIN;
  using Device = MidiInDevice;
  using Header = MIDIHDR;
  static constexpr DeviceMessage opened{MM_MIM_OPEN, MIM_OPEN};
  static constexpr DeviceMessage closed{MM_MIM_CLOSE, MIM_CLOSE};
  static bool preparable(const MIDIHDR* h, UINT size) { return header_has_data(h, size); }
};

DeviceTable<MidiInKind>& table() { return device_table<MidiInKind>(); }

}  // namespace
}  // namespace orv::mm

using orv::mm::MidiInDevice;

UINT midiInGetNumDevs() { return orv::mm::midi_port_count(orv::mm::midi_in_driver); }

MMRESULT midiInGetDevCaps(UINT device, MIDIINCAPS* caps, UINT size) {
  if (!caps || size == 0) return MMSYSERR_INVALPARAM;
  auto choice = orv::mm::midi_in_driver();
  if (!choice.driver) return MMSYSERR_NODRIVER;
  const auto ports = choice.driver->ports();
  if (device == MIDI_MAPPER) device = 0;
  if (device >= ports.size()) return MMSYSERR_BADDEVICEID;
  MIDIINCAPS filled{};
  std::strncpy(filled.szPname, ports[device].name.c_str(), MAXPNAMELEN - 1);
  return orv::mm::copy_caps(filled, caps, size);
}

MMRESULT midiInOpen(LPHMIDIIN in, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
  using namespace orv::mm;
  return open_midi_device<MidiInKind>(in, device, callback, instance, flags, midi_in_driver);
}

MMRESULT midiInClose(HMIDIIN in) { return orv::mm::table().close(in); }

MMRESULT midiInPrepareHeader(HMIDIIN in, LPMIDIHDR header, UINT size) {
  return orv::mm::table().prepare(in, header, size);
}

MMRESULT midiInUnprepareHeader(HMIDIIN in, LPMIDIHDR header, UINT size) {
  return orv::mm::table().unprepare(in, header, size);
}

MMRESULT midiInAddBuffer(HMIDIIN in, LPMIDIHDR header, UINT size) {
  return orv::mm::add_input_buffer<orv::mm::MidiInKind>(in, header, size);
}

MMRESULT midiInStart(HMIDIIN in) { return orv::mm::start_input<orv::mm::MidiInKind>(in); }

MMRESULT midiInStop(HMIDIIN in) {
  return orv::mm::stop_input<orv::mm::MidiInKind>(in, MidiInDevice::Buffers::Take::partly_filled);
}

MMRESULT midiInReset(HMIDIIN in) {
  return orv::mm::stop_input<orv::mm::MidiInKind>(in, MidiInDevice::Buffers::Take::all);
}
