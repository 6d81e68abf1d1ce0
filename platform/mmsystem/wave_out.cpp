// Wave output under the old names: headers, their flags, the queue and the done notifications, over
// a stream of the configured driver.
#include <platform/mmsystem_devices.h>

#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <set>
#include <vector>

#include "mmsystem/drivers.h"
#include "mmsystem/handle_table.h"
#include "mmsystem/notify.h"
#include "mmsystem/sound_player.h"
#include "mmsystem/wave_devices.h"

namespace orv::mm {
namespace {

class WaveOutDevice final : public WaveOutSink {
 public:
  HWAVEOUT handle = nullptr;
  std::shared_ptr<WaveOutDriver> driver;
  std::size_t index = 0;
  PcmFormat format;
  Notifier notifier;
  std::unique_ptr<WaveOutStream> stream;

  // Writes, resets and the stream calls that go with them, one at a time and in order.
  std::mutex submit_mutex;

  MMRESULT write(WAVEHDR* header) {
    std::lock_guard submit(submit_mutex);
    std::uint64_t token = 0;
    {
      std::lock_guard guard(mutex_);
      if (lost_) return MMSYSERR_NODRIVER;
      if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
      if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
      header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
      token = next_token_++;
      queue_.push_back({token, header});
    }
    stream->submit(token, {reinterpret_cast<const std::uint8_t*>(header->lpData), header->dwBufferLength});
    return MMSYSERR_NOERROR;
  }

  MMRESULT reset() {
    std::lock_guard submit(submit_mutex);
    stream->reset();
    return_all();
    std::lock_guard guard(mutex_);
    return lost_ ? MMSYSERR_NODRIVER : MMSYSERR_NOERROR;
  }

  bool busy() {
    std::lock_guard guard(mutex_);
    return !queue_.empty();
  }
  bool is_lost() {
    std::lock_guard guard(mutex_);
    return lost_;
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
    notifier.send(handle, MM_WOM_DONE, WOM_DONE, reinterpret_cast<DWORD_PTR>(header), 0);
  }

  void lost() override {
    {
      std::lock_guard guard(mutex_);
      lost_ = true;
    }
    // Nothing will play them now: hand every buffer back so that no caller waits forever.
    return_all();
  }

 private:
  struct Queued {
    std::uint64_t token;
    WAVEHDR* header;
  };

  void return_all() {
    std::deque<Queued> taken;
    {
      std::lock_guard guard(mutex_);
      taken.swap(queue_);
      for (auto& q : taken) q.header->dwFlags = (q.header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    }
    for (auto& q : taken) notifier.send(handle, MM_WOM_DONE, WOM_DONE, reinterpret_cast<DWORD_PTR>(q.header), 0);
  }

  std::mutex mutex_;
  std::deque<Queued> queue_;
  std::uint64_t next_token_ = 1;
  bool lost_ = false;
};

HandleTable<HWAVEOUT, WaveOutDevice>& table() {
  static HandleTable<HWAVEOUT, WaveOutDevice> t;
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

MMRESULT check_header(LPWAVEHDR header, UINT size) {
  if (!header || size < sizeof(WAVEHDR) || (!header->lpData && header->dwBufferLength > 0)) return MMSYSERR_INVALPARAM;
  return MMSYSERR_NOERROR;
}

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

UINT waveOutGetNumDevs() {
  auto choice = orv::mm::wave_out_driver();
  return choice.driver ? static_cast<UINT>(choice.driver->devices().size()) : 0;
}

MMRESULT waveOutGetDevCaps(UINT device, WAVEOUTCAPS* caps, UINT size) {
  if (!caps || size == 0) return MMSYSERR_INVALPARAM;
  auto choice = orv::mm::wave_out_driver();
  if (!choice.driver) return MMSYSERR_NODRIVER;
  const auto devices = choice.driver->devices();
  if (device == WAVE_MAPPER) device = 0;
  if (device >= devices.size()) return MMSYSERR_BADDEVICEID;
  WAVEOUTCAPS filled{};
  std::strncpy(filled.szPname, devices[device].name.c_str(), MAXPNAMELEN - 1);
  filled.dwFormats = orv::mm::standard_formats_supported(*choice.driver, device);
  filled.wChannels = 2;
  std::memcpy(caps, &filled, std::min<std::size_t>(size, sizeof filled));
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutOpen(LPHWAVEOUT out, UINT device, const WAVEFORMAT* wf, DWORD_PTR callback, DWORD_PTR instance,
                     DWORD flags) {
  using namespace orv::mm;
  const bool query = flags & WAVE_FORMAT_QUERY;
  if (!out && !query) return MMSYSERR_INVALPARAM;
  if (out) *out = nullptr;
  try {
    Notifier notifier;
    if (MMRESULT r = Notifier::make(callback, instance, flags, notifier); r != MMSYSERR_NOERROR) return r;
    PcmFormat format;
    if (MMRESULT r = check_pcm_format(wf, format); r != MMSYSERR_NOERROR) return r;
    auto choice = wave_out_driver();
    if (!choice.driver) return MMSYSERR_NODRIVER;
    const auto devices = choice.driver->devices();
    if (devices.empty()) return MMSYSERR_NODRIVER;
    // The mapper is the first device of the configured driver.
    const std::size_t index = device == WAVE_MAPPER ? 0 : device;
    if (index >= devices.size()) return MMSYSERR_BADDEVICEID;
    if (MMRESULT r = choice.driver->supports(index, format); r != MMSYSERR_NOERROR) return r;
    if (query) return MMSYSERR_NOERROR;

    // A sound of sndPlaySound holds the device while it plays; one that has ended lets it go.
    if (!sound_player_release_if_finished()) return WAVERR_STILLPLAYING;
    const auto key = std::pair<const void*, std::size_t>(choice.driver.get(), index);
    {
      std::lock_guard guard(allocated_mutex());
      if (allocated().count(key)) return MMSYSERR_ALLOCATED;
      allocated().insert(key);
    }
    auto dev = std::make_shared<WaveOutDevice>();
    dev->driver = choice.driver;
    dev->index = index;
    dev->format = format;
    dev->notifier = notifier;
    MMRESULT r = MMSYSERR_NOERROR;
    try {
      r = choice.driver->open(index, format, *dev, dev->stream);
      if (r == MMSYSERR_NOERROR && !dev->stream) r = MMSYSERR_ERROR;
    } catch (const std::bad_alloc&) {
      r = MMSYSERR_NOMEM;
    }
    if (r != MMSYSERR_NOERROR) {
      std::lock_guard guard(allocated_mutex());
      allocated().erase(key);
      return r;
    }
    dev->handle = table().add(dev);
    *out = dev->handle;
    dev->notifier.send(dev->handle, MM_WOM_OPEN, WOM_OPEN, 0, 0);
    return MMSYSERR_NOERROR;
  } catch (const std::bad_alloc&) {
    return MMSYSERR_NOMEM;
  } catch (...) {
    return MMSYSERR_ERROR;
  }
}

MMRESULT waveOutClose(HWAVEOUT out) {
  using namespace orv::mm;
  auto dev = table().find(out);
  if (!dev) return MMSYSERR_INVALHANDLE;
  if (dev->busy()) return WAVERR_STILLPLAYING;
  if (!table().remove(out)) return MMSYSERR_INVALHANDLE;
  // Destroyed outside our locks: the destructor waits for a callback in progress, which may be
  // calling into this device.
  std::unique_ptr<WaveOutStream> stream;
  {
    std::lock_guard submit(dev->submit_mutex);
    stream = std::move(dev->stream);
  }
  stream.reset();
  {
    std::lock_guard guard(allocated_mutex());
    allocated().erase({dev->driver.get(), dev->index});
  }
  dev->notifier.send(out, MM_WOM_CLOSE, WOM_CLOSE, 0, 0);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT out, LPWAVEHDR header, UINT size) {
  if (!orv::mm::table().find(out)) return MMSYSERR_INVALHANDLE;
  if (MMRESULT r = orv::mm::check_header(header, size); r != MMSYSERR_NOERROR) return r;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT out, LPWAVEHDR header, UINT size) {
  if (!orv::mm::table().find(out)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT out, LPWAVEHDR header, UINT size) {
  auto dev = orv::mm::table().find(out);
  if (!dev) return MMSYSERR_INVALHANDLE;
  if (MMRESULT r = orv::mm::check_header(header, size); r != MMSYSERR_NOERROR) return r;
  return dev->write(header);
}

MMRESULT waveOutPause(HWAVEOUT out) {
  auto dev = orv::mm::table().find(out);
  if (!dev) return MMSYSERR_INVALHANDLE;
  std::lock_guard submit(dev->submit_mutex);
  dev->stream->pause();
  return dev->is_lost() ? MMSYSERR_NODRIVER : MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT out) {
  auto dev = orv::mm::table().find(out);
  if (!dev) return MMSYSERR_INVALHANDLE;
  std::lock_guard submit(dev->submit_mutex);
  dev->stream->resume();
  return dev->is_lost() ? MMSYSERR_NODRIVER : MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT out) {
  auto dev = orv::mm::table().find(out);
  if (!dev) return MMSYSERR_INVALHANDLE;
  return dev->reset();
}

MMRESULT waveOutGetPosition(HWAVEOUT out, LPMMTIME time, UINT size) {
  auto dev = orv::mm::table().find(out);
  if (!dev) return MMSYSERR_INVALHANDLE;
  if (!time || size < sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
  std::uint64_t bytes = 0;
  {
    std::lock_guard submit(dev->submit_mutex);
    bytes = dev->stream->played_bytes();
  }
  orv::mm::fill_mmtime(dev->format, bytes, time);
  return MMSYSERR_NOERROR;
}
