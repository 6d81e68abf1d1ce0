// Wave input under the old names: the caller's buffers are filled in the order added, each full one
// returned with WIM_DATA, over a source of the configured driver.
#include <platform/mmsystem_devices.h>

#include <mutex>
#include <vector>

#include "mmsystem/device_table.h"
#include "mmsystem/drivers.h"
#include "mmsystem/input_buffers.h"
#include "mmsystem/wave_devices.h"

namespace orv::mm {
namespace {

constexpr DeviceMessage kData{MM_WIM_DATA, WIM_DATA};

// start, stop, reset and close come one at a time (port_mutex); the source delivers from its own
// thread.
class WaveInDevice final : public OpenDevice<HWAVEIN, WaveInDriver, WaveInSource>, public WaveInSink {
 public:
  using Buffers = InputBuffers<WAVEHDR>;

  PcmFormat format;

  MMRESULT add(WAVEHDR* header) {
    std::lock_guard guard(mutex_);
    // A buffer accepted after the loss would never come back, since lost() has already returned
    // the waiting ones.
    if (lost_) return MMSYSERR_NODRIVER;
    return buffers_.add(header);
  }

  MMRESULT start() {
    {
      std::lock_guard guard(mutex_);
      if (lost_) return MMSYSERR_NODRIVER;
      if (started_) return MMSYSERR_NOERROR;
      // Set before the port starts, because recorded() discards bytes while it is false and the
      // source may deliver from its own thread before port->start() returns. mutex_ is free during
      // that call, so such a delivery does not block.
      started_ = true;
    }
    const MMRESULT r = port->start();
    if (r != MMSYSERR_NOERROR) {
      std::lock_guard guard(mutex_);
      started_ = false;
    }
    return r;
  }

  // Stop: the buffer being filled returns with what it holds. Reset: every buffer returns.
  void stop(Buffers::Take which) {
    // Called without mutex_, which a recorded() still running on the source's thread needs in
    // order to finish. Once it returns no more bytes arrive, so the buffers taken below are final.
    port->stop();
    std::vector<WAVEHDR*> done;
    {
      std::lock_guard guard(mutex_);
      started_ = false;
      buffers_.take(which, done);
      // A plain stop keeps the count, so a later start continues from it.
      if (which == Buffers::Take::all) position_bytes_ = 0;
    }
    // Sent after mutex_ is released, so that a callback may add its buffer again; add() locks the
    // same non-recursive mutex.
    notify_data(done);
  }

  bool busy() {
    std::lock_guard guard(mutex_);
    return !buffers_.empty();
  }
  std::uint64_t position() {
    std::lock_guard guard(mutex_);
    return position_bytes_;
  }

  void recorded(std::span<const std::uint8_t> bytes) override {
    std::vector<WAVEHDR*> done;
    {
      std::lock_guard guard(mutex_);
      if (!started_) return;
      // Counted even when no buffer is there to take the bytes, so the position follows the sound
      // received, not the data returned: two seconds of 8-bit mono at 11025 Hz add 22050.
      position_bytes_ += bytes.size();
      // What arrives while no buffer waits is lost, as on a sound card. Only a full buffer returns.
      buffers_.fill(bytes, done, [](std::uint8_t) { return false; });
    }
    notify_data(done);
  }

  void lost() override {
    std::vector<WAVEHDR*> done;
    {
      std::lock_guard guard(mutex_);
      // The flags and the buffers change under one lock, so no add() can slip a header in between.
      // The position is left as it was.
      lost_ = true;
      started_ = false;
      buffers_.take(Buffers::Take::all, done);
    }
    notify_data(done);
  }

 private:
  void notify_data(const std::vector<WAVEHDR*>& done) {
    for (WAVEHDR* h : done) notify(kData, reinterpret_cast<DWORD_PTR>(h));
  }

  std::mutex mutex_;
  Buffers buffers_;
  bool started_ = false;
  bool lost_ = false;
  std::uint64_t position_bytes_ = 0;
};

// What the shared device table and open_wave_device need to know about wave input.
struct WaveInKind {
  using Handle = HWAVEIN;
  using Device = WaveInDevice;
  using Header = WAVEHDR;
  static constexpr DeviceMessage opened{MM_WIM_OPEN, WIM_OPEN};
  static constexpr DeviceMessage closed{MM_WIM_CLOSE, WIM_CLOSE};
  static bool preparable(const WAVEHDR* h, UINT size) { return header_has_data(h, size); }
};

DeviceTable<WaveInKind>& table() { return device_table<WaveInKind>(); }

}  // namespace
}  // namespace orv::mm

using orv::mm::WaveInDevice;

UINT waveInGetNumDevs() { return orv::mm::wave_device_count(orv::mm::wave_in_driver); }

MMRESULT waveInGetDevCaps(UINT device, WAVEINCAPS* caps, UINT size) {
  return orv::mm::wave_device_caps(device, caps, size, orv::mm::wave_in_driver);
}

MMRESULT waveInOpen(LPHWAVEIN in, UINT device, const WAVEFORMAT* wf, DWORD_PTR callback, DWORD_PTR instance,
                    DWORD flags) {
  using namespace orv::mm;
  // wave_in_driver is handed over uncalled: the flags and the format are checked before a driver
  // is chosen. Input has no last-moment objection, so may_open agrees every time.
  return open_wave_device<WaveInKind>(in, device, wf, callback, instance, flags, wave_in_driver,
                                      [] { return MMSYSERR_NOERROR; });
}

MMRESULT waveInClose(HWAVEIN in) { return orv::mm::table().close(in); }

MMRESULT waveInPrepareHeader(HWAVEIN in, LPWAVEHDR header, UINT size) {
  return orv::mm::table().prepare(in, header, size);
}

MMRESULT waveInUnprepareHeader(HWAVEIN in, LPWAVEHDR header, UINT size) {
  return orv::mm::table().unprepare(in, header, size);
}

MMRESULT waveInAddBuffer(HWAVEIN in, LPWAVEHDR header, UINT size) {
  return orv::mm::add_input_buffer<orv::mm::WaveInKind>(in, header, size);
}

MMRESULT waveInStart(HWAVEIN in) { return orv::mm::start_input<orv::mm::WaveInKind>(in); }

MMRESULT waveInStop(HWAVEIN in) {
  return orv::mm::stop_input<orv::mm::WaveInKind>(in, WaveInDevice::Buffers::Take::partly_filled);
}

MMRESULT waveInReset(HWAVEIN in) {
  // Unlike waveInStop, this also returns the untouched buffers and sets the position back to zero.
  return orv::mm::stop_input<orv::mm::WaveInKind>(in, WaveInDevice::Buffers::Take::all);
}

MMRESULT waveInGetPosition(HWAVEIN in, LPMMTIME time, UINT size) {
  auto dev = orv::mm::table().find(in);
  if (!dev) return MMSYSERR_INVALHANDLE;
  if (!time || size < sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
  orv::mm::fill_mmtime(dev->format, dev->position(), time);
  return MMSYSERR_NOERROR;
}
