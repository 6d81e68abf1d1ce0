// Wave output under the old names: headers, their flags, the queue and the done notifications, over
// a stream of the configured driver.
#include <platform/mmsystem_devices.h>

#include <deque>
#include <mutex>
#include <string>

#include "mmsystem/device_failure.h"
#include "mmsystem/device_table.h"
#include "mmsystem/drivers.h"
#include "mmsystem/sound_player.h"
#include "mmsystem/wave_devices.h"

namespace orv::mm {
namespace {

constexpr DeviceMessage kDone{MM_WOM_DONE, WOM_DONE};

// Writes, resets and the stream calls that go with them hold port_mutex: one at a time, in order.
class WaveOutDevice final : public OpenDevice<HWAVEOUT, WaveOutDriver, WaveOutStream>, public WaveOutSink {
 public:
  PcmFormat format;

  MMRESULT write(WAVEHDR* header) {
    std::uint64_t token = 0;
    {
      std::lock_guard guard(mutex_);
      if (dead_ != MMSYSERR_NOERROR) return dead_;
      if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
      if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
      header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
      token = next_token_++;
      queue_.push_back({token, header});
    }
    port->submit(token, {reinterpret_cast<const std::uint8_t*>(header->lpData), header->dwBufferLength});
    return MMSYSERR_NOERROR;
  }

  MMRESULT reset() {
    port->reset();
    return_all();
    return result();
  }

  bool busy() {
    std::lock_guard guard(mutex_);
    return !queue_.empty();
  }
  // What a stream call comes to: MMSYSERR_NODRIVER once the host device has gone, MMSYSERR_ERROR
  // once it could not keep what it played.
  MMRESULT result() {
    std::lock_guard guard(mutex_);
    return dead_;
  }

  void finished(std::uint64_t token) override {
    WAVEHDR* header = nullptr;
    {
      std::lock_guard guard(mutex_);
      // A finish that raced with a reset names a token already returned: nothing to do.
      if (queue_.empty() || queue_.front().token != token) return;
      header = queue_.front().header;
      queue_.pop_front();
      header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    }
    notify(kDone, reinterpret_cast<DWORD_PTR>(header));
  }

  void lost() override { die(MMSYSERR_NODRIVER, {}); }
  void failed(const std::string& why) override { die(MMSYSERR_ERROR, why); }

 private:
  struct Queued {
    std::uint64_t token;
    WAVEHDR* header;
  };

  // The caller only sees a code, and a player stops quietly on it: the user hears why from the
  // kept failure.
  void die(MMRESULT error, const std::string& why) {
    {
      std::lock_guard guard(mutex_);
      if (dead_ != MMSYSERR_NOERROR) return;
      dead_ = error;
    }
    note_playing_device_failed("wave output", name, why);
    // Nothing will play them now: hand every buffer back so that no caller waits forever.
    return_all();
  }

  void return_all() {
    std::deque<Queued> taken;
    {
      std::lock_guard guard(mutex_);
      taken.swap(queue_);
      for (auto& q : taken) q.header->dwFlags = (q.header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    }
    for (auto& q : taken) notify(kDone, reinterpret_cast<DWORD_PTR>(q.header));
  }

  std::mutex mutex_;
  std::deque<Queued> queue_;
  std::uint64_t next_token_ = 1;
  MMRESULT dead_ = MMSYSERR_NOERROR;
};

// A header may be empty, but one with a length must have its bytes.
bool header_playable(const WAVEHDR* header, UINT size) {
  return header_fits(header, size) && (header->lpData || header->dwBufferLength == 0);
}

struct WaveOutKind {
  using Handle = HWAVEOUT;
  using Device = WaveOutDevice;
  using Header = WAVEHDR;
  static constexpr DeviceMessage opened{MM_WOM_OPEN, WOM_OPEN};
  static constexpr DeviceMessage closed{MM_WOM_CLOSE, WOM_CLOSE};
  static bool preparable(const WAVEHDR* h, UINT size) { return header_playable(h, size); }
};

DeviceTable<WaveOutKind>& table() { return device_table<WaveOutKind>(); }

}  // namespace

void fill_mmtime(const PcmFormat& format, std::uint64_t bytes, LPMMTIME time) {
  const std::uint64_t samples = bytes / format.block_align();
  switch (time->wType) {
    case TIME_MS: time->u.ms = static_cast<DWORD>(samples * 1000 / format.rate_hz); break;
    case TIME_SAMPLES: time->u.sample = static_cast<DWORD>(samples); break;
    default:
      time->wType = TIME_BYTES;
      time->u.cb = static_cast<DWORD>(bytes);
      break;
  }
}

}  // namespace orv::mm

using orv::mm::WaveOutDevice;

UINT waveOutGetNumDevs() { return orv::mm::wave_device_count(orv::mm::wave_out_driver); }

MMRESULT waveOutGetDevCaps(UINT device, WAVEOUTCAPS* caps, UINT size) {
  return orv::mm::wave_device_caps(device, caps, size, orv::mm::wave_out_driver);
}

MMRESULT waveOutOpen(LPHWAVEOUT out, UINT device, const WAVEFORMAT* wf, DWORD_PTR callback, DWORD_PTR instance,
                     DWORD flags) {
  using namespace orv::mm;
  return open_wave_device<WaveOutKind>(out, device, wf, callback, instance, flags, wave_out_driver, [] {
    // A sound of sndPlaySound holds the device while it plays; one that has ended lets it go.
    return sound_player_release_if_finished() ? MMSYSERR_NOERROR : WAVERR_STILLPLAYING;
  });
}

MMRESULT waveOutClose(HWAVEOUT out) { return orv::mm::table().close(out); }

MMRESULT waveOutPrepareHeader(HWAVEOUT out, LPWAVEHDR header, UINT size) {
  return orv::mm::table().prepare(out, header, size);
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT out, LPWAVEHDR header, UINT size) {
  return orv::mm::table().unprepare(out, header, size);
}

MMRESULT waveOutWrite(HWAVEOUT out, LPWAVEHDR header, UINT size) {
  return orv::mm::table().with_port(out, [=](WaveOutDevice& dev) {
    if (!orv::mm::header_playable(header, size)) return MMSYSERR_INVALPARAM;
    return dev.write(header);
  });
}

MMRESULT waveOutPause(HWAVEOUT out) {
  return orv::mm::table().with_port(out, [](WaveOutDevice& dev) {
    dev.port->pause();
    return dev.result();
  });
}

MMRESULT waveOutRestart(HWAVEOUT out) {
  return orv::mm::table().with_port(out, [](WaveOutDevice& dev) {
    dev.port->resume();
    return dev.result();
  });
}

MMRESULT waveOutReset(HWAVEOUT out) {
  return orv::mm::table().with_port(out, [](WaveOutDevice& dev) { return dev.reset(); });
}

MMRESULT waveOutGetPosition(HWAVEOUT out, LPMMTIME time, UINT size) {
  return orv::mm::table().with_port(out, [=](WaveOutDevice& dev) {
    if (!time || size < sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
    orv::mm::fill_mmtime(dev.format, dev.port->played_bytes(), time);
    return MMSYSERR_NOERROR;
  });
}
