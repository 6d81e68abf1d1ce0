// Wave input under the old names: the caller's buffers are filled in the order added, each full one
// returned with WIM_DATA, over a source of the configured driver.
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
#include "mmsystem/wave_devices.h"

namespace orv::mm {
namespace {

class WaveInDevice final : public WaveInSink {
 public:
  HWAVEIN handle = nullptr;
  std::shared_ptr<WaveInDriver> driver;
  std::size_t index = 0;
  PcmFormat format;
  Notifier notifier;
  std::unique_ptr<WaveInSource> source;
  std::mutex control_mutex;  // start, stop, reset and close, one at a time

  MMRESULT add(WAVEHDR* header) {
    std::lock_guard guard(mutex_);
    if (lost_) return MMSYSERR_NODRIVER;
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    header->dwBytesRecorded = 0;
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    buffers_.push_back(header);
    return MMSYSERR_NOERROR;
  }

  MMRESULT start() {
    {
      std::lock_guard guard(mutex_);
      if (lost_) return MMSYSERR_NODRIVER;
      if (started_) return MMSYSERR_NOERROR;
      started_ = true;
    }
    const MMRESULT r = source->start();
    if (r != MMSYSERR_NOERROR) {
      std::lock_guard guard(mutex_);
      started_ = false;
    }
    return r;
  }

  // Stop: the buffer being filled returns with what it holds. Reset: every buffer returns.
  void stop(bool return_all) {
    source->stop();
    std::vector<WAVEHDR*> done;
    {
      std::lock_guard guard(mutex_);
      started_ = false;
      while (!buffers_.empty() && (return_all || buffers_.front()->dwBytesRecorded > 0)) {
        done.push_back(finish_front_locked());
        if (!return_all) break;
      }
      if (return_all) position_bytes_ = 0;
    }
    notify(done);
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
      position_bytes_ += bytes.size();
      // What arrives while no buffer waits is lost, as on a sound card.
      while (!bytes.empty() && !buffers_.empty()) {
        WAVEHDR* h = buffers_.front();
        const std::size_t room = h->dwBufferLength - h->dwBytesRecorded;
        const std::size_t n = std::min(room, bytes.size());
        std::memcpy(h->lpData + h->dwBytesRecorded, bytes.data(), n);
        h->dwBytesRecorded += static_cast<DWORD>(n);
        bytes = bytes.subspan(n);
        if (h->dwBytesRecorded == h->dwBufferLength) done.push_back(finish_front_locked());
      }
    }
    notify(done);
  }

  void lost() override {
    std::vector<WAVEHDR*> done;
    {
      std::lock_guard guard(mutex_);
      lost_ = true;
      started_ = false;
      while (!buffers_.empty()) done.push_back(finish_front_locked());
    }
    notify(done);
  }

 private:
  WAVEHDR* finish_front_locked() {
    WAVEHDR* h = buffers_.front();
    buffers_.pop_front();
    h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    return h;
  }
  void notify(const std::vector<WAVEHDR*>& done) {
    for (WAVEHDR* h : done) notifier.send(handle, MM_WIM_DATA, WIM_DATA, reinterpret_cast<DWORD_PTR>(h), 0);
  }

  std::mutex mutex_;
  std::deque<WAVEHDR*> buffers_;
  bool started_ = false;
  bool lost_ = false;
  std::uint64_t position_bytes_ = 0;
};

HandleTable<HWAVEIN, WaveInDevice>& table() {
  static HandleTable<HWAVEIN, WaveInDevice> t;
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

UINT waveInGetNumDevs() {
  auto choice = orv::mm::wave_in_driver();
  return choice.driver ? static_cast<UINT>(choice.driver->devices().size()) : 0;
}

MMRESULT waveInGetDevCaps(UINT device, WAVEINCAPS* caps, UINT size) {
  if (!caps || size == 0) return MMSYSERR_INVALPARAM;
  auto choice = orv::mm::wave_in_driver();
  if (!choice.driver) return MMSYSERR_NODRIVER;
  const auto devices = choice.driver->devices();
  if (device == WAVE_MAPPER) device = 0;
  if (device >= devices.size()) return MMSYSERR_BADDEVICEID;
  WAVEINCAPS filled{};
  std::strncpy(filled.szPname, devices[device].name.c_str(), MAXPNAMELEN - 1);
  filled.dwFormats = orv::mm::standard_formats_supported(*choice.driver, device);
  filled.wChannels = 2;
  std::memcpy(caps, &filled, std::min<std::size_t>(size, sizeof filled));
  return MMSYSERR_NOERROR;
}

MMRESULT waveInOpen(LPHWAVEIN in, UINT device, const WAVEFORMAT* wf, DWORD_PTR callback, DWORD_PTR instance,
                    DWORD flags) {
  using namespace orv::mm;
  const bool query = flags & WAVE_FORMAT_QUERY;
  if (!in && !query) return MMSYSERR_INVALPARAM;
  if (in) *in = nullptr;
  try {
    Notifier notifier;
    if (MMRESULT r = Notifier::make(callback, instance, flags, notifier); r != MMSYSERR_NOERROR) return r;
    PcmFormat format;
    if (MMRESULT r = check_pcm_format(wf, format); r != MMSYSERR_NOERROR) return r;
    auto choice = wave_in_driver();
    if (!choice.driver) return MMSYSERR_NODRIVER;
    const auto devices = choice.driver->devices();
    if (devices.empty()) return MMSYSERR_NODRIVER;
    const std::size_t index = device == WAVE_MAPPER ? 0 : device;
    if (index >= devices.size()) return MMSYSERR_BADDEVICEID;
    if (MMRESULT r = choice.driver->supports(index, format); r != MMSYSERR_NOERROR) return r;
    if (query) return MMSYSERR_NOERROR;
    const auto key = std::pair<const void*, std::size_t>(choice.driver.get(), index);
    {
      std::lock_guard guard(allocated_mutex());
      if (allocated().count(key)) return MMSYSERR_ALLOCATED;
      allocated().insert(key);
    }
    auto dev = std::make_shared<WaveInDevice>();
    dev->driver = choice.driver;
    dev->index = index;
    dev->format = format;
    dev->notifier = notifier;
    MMRESULT r = MMSYSERR_NOERROR;
    try {
      r = choice.driver->open(index, format, *dev, dev->source);
      if (r == MMSYSERR_NOERROR && !dev->source) r = MMSYSERR_ERROR;
    } catch (const std::bad_alloc&) {
      r = MMSYSERR_NOMEM;
    }
    if (r != MMSYSERR_NOERROR) {
      std::lock_guard guard(allocated_mutex());
      allocated().erase(key);
      return r;
    }
    dev->handle = table().add(dev);
    *in = dev->handle;
    dev->notifier.send(dev->handle, MM_WIM_OPEN, WIM_OPEN, 0, 0);
    return MMSYSERR_NOERROR;
  } catch (const std::bad_alloc&) {
    return MMSYSERR_NOMEM;
  } catch (...) {
    return MMSYSERR_ERROR;
  }
}

MMRESULT waveInClose(HWAVEIN in) {
  using namespace orv::mm;
  auto dev = table().find(in);
  if (!dev) return MMSYSERR_INVALHANDLE;
  if (dev->busy()) return WAVERR_STILLPLAYING;
  if (!table().remove(in)) return MMSYSERR_INVALHANDLE;
  std::unique_ptr<WaveInSource> source;
  {
    std::lock_guard guard(dev->control_mutex);
    source = std::move(dev->source);
  }
  source.reset();  // outside our locks: it waits for a delivery in progress
  {
    std::lock_guard guard(allocated_mutex());
    allocated().erase({dev->driver.get(), dev->index});
  }
  dev->notifier.send(in, MM_WIM_CLOSE, WIM_CLOSE, 0, 0);
  return MMSYSERR_NOERROR;
}

MMRESULT waveInPrepareHeader(HWAVEIN in, LPWAVEHDR header, UINT size) {
  if (!orv::mm::table().find(in)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(WAVEHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveInUnprepareHeader(HWAVEIN in, LPWAVEHDR header, UINT size) {
  if (!orv::mm::table().find(in)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveInAddBuffer(HWAVEIN in, LPWAVEHDR header, UINT size) {
  auto dev = orv::mm::table().find(in);
  if (!dev) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(WAVEHDR) || !header->lpData || header->dwBufferLength == 0) return MMSYSERR_INVALPARAM;
  return dev->add(header);
}

MMRESULT waveInStart(HWAVEIN in) {
  auto dev = orv::mm::table().find(in);
  if (!dev) return MMSYSERR_INVALHANDLE;
  std::lock_guard guard(dev->control_mutex);
  return dev->start();
}

MMRESULT waveInStop(HWAVEIN in) {
  auto dev = orv::mm::table().find(in);
  if (!dev) return MMSYSERR_INVALHANDLE;
  std::lock_guard guard(dev->control_mutex);
  dev->stop(false);
  return MMSYSERR_NOERROR;
}

MMRESULT waveInReset(HWAVEIN in) {
  auto dev = orv::mm::table().find(in);
  if (!dev) return MMSYSERR_INVALHANDLE;
  std::lock_guard guard(dev->control_mutex);
  dev->stop(true);
  return MMSYSERR_NOERROR;
}

MMRESULT waveInGetPosition(HWAVEIN in, LPMMTIME time, UINT size) {
  auto dev = orv::mm::table().find(in);
  if (!dev) return MMSYSERR_INVALHANDLE;
  if (!time || size < sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
  orv::mm::fill_mmtime(dev->format, dev->position(), time);
  return MMSYSERR_NOERROR;
}
