// SDL2 audio: wave output and capture through the host's sound server.
//
// The audio callbacks only copy (queued bytes out, captured bytes in) and publish how far they
// got through atomics; clock events on the platform side notice and hand finished buffers and
// captured bytes on, so the caller's callbacks never run on SDL's thread or under its audio lock.
#include <SDL.h>
#include <platform/clock.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "host/host_backends.h"  // silence_alsa_library_messages
#include "host/sdl_backend.h"
#include "mmsystem/sink_gate.h"

namespace orv::host::sdl {
namespace {

// SDL's audio subsystem, started once; the reason when it would not start.
bool sdl_audio_ready(std::string* why = nullptr) {
  static std::mutex mutex;
  static int state = 0;  // 0 untried, 1 up, -1 failed
  static std::string failure;
  std::lock_guard guard(mutex);
  if (state == 0) {
    host::silence_alsa_library_messages();  // SDL's ALSA driver shares our alsa-lib
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      state = 1;
    } else {
      state = -1;
      failure = SDL_GetError();
    }
  }
  if (why) *why = state > 0 ? std::string("SDL audio driver ") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") : failure;
  return state > 0;
}

SDL_AudioSpec spec_for(const mm::PcmFormat& format, SDL_AudioCallback callback, void* user) {
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(format.rate_hz);
  want.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  want.channels = static_cast<Uint8>(format.channels);
  // About 20 ms per callback: short enough for the old double-buffered callers.
  Uint16 samples = 256;
  while (samples < format.rate_hz / 50) samples = static_cast<Uint16>(samples * 2);
  want.samples = samples;
  want.callback = callback;
  want.userdata = user;
  return want;
}

// How often the platform side looks at what the callback has done: twice per callback.
orv::clock::Micros service_period_us(const SDL_AudioSpec& spec) {
  const auto rate = static_cast<orv::clock::Micros>(spec.freq > 0 ? spec.freq : 22050);
  return std::clamp<orv::clock::Micros>(spec.samples * 1000000LL / rate / 2, 2000, 50000);
}

// What a stream's clock events share with it. The events hold it weakly; `mutex` (never taken by
// the audio callback) orders them against the stream's destructor, which sets `closed` before it
// closes the device, so no event touches a closed device.
template <typename Sink>
struct Service {
  explicit Service(Sink* sink) : gate(sink) {}
  mm::SinkGate<Sink> gate;
  std::atomic<bool> lost{false};
  SDL_AudioDeviceID device = 0;
  orv::clock::Micros period_us = 10000;
  std::mutex mutex;
  bool closed = false;
  orv::clock::EventId next = orv::clock::kNoEvent;

  // Stops the events: when it returns none runs or will run.
  void close() {
    orv::clock::EventId pending;
    {
      std::lock_guard guard(mutex);
      closed = true;
      pending = std::exchange(next, orv::clock::kNoEvent);
    }
    if (pending != orv::clock::kNoEvent) orv::clock::cancel(pending);
  }
  // A device the server dropped (unplugged, server stopped) reports itself stopped: tell the sink
  // once. Called outside `mutex` and outside SDL's lock.
  void report_lost() {
    if (!lost.exchange(true)) gate.call([](Sink& sink) { sink.lost(); });
  }
};

// Schedules `tick(self)` one period from now unless one is pending or the stream has closed; the
// caller holds `self->mutex`.
template <typename S>
void schedule_locked(const std::shared_ptr<S>& self, void (*tick)(const std::shared_ptr<S>&)) {
  if (self->closed || self->next != orv::clock::kNoEvent) return;
  std::weak_ptr<S> weak = self;
  self->next = orv::clock::schedule_at(orv::clock::now_us() + self->period_us, [weak, tick] {
    if (auto s = weak.lock()) tick(s);
  });
}
template <typename S>
void schedule(const std::shared_ptr<S>& self, void (*tick)(const std::shared_ptr<S>&)) {
  std::lock_guard guard(self->mutex);
  schedule_locked(self, tick);
}

// Output. The callback copies out of the queued buffers into SDL's buffer (silence when the queue
// runs dry) and counts the buffers it has finished; a clock event on the platform side sees the
// count move, takes the finished buffers off the queue and tells the sink. So the callback neither
// allocates nor touches the clock, and the caller's callbacks never run on SDL's thread.
class SdlOutStream final : public mm::WaveOutStream {
 public:
  SdlOutStream(const mm::PcmFormat& format, mm::WaveOutSink& sink)
      : format_(format), service_(std::make_shared<OutService>(&sink)) {
    service_->silence = format.bits == 8 ? 0x80 : 0x00;
  }

  MMRESULT open(const char* device) {
    SDL_AudioSpec want = spec_for(format_, &SdlOutStream::callback, service_.get()), have{};
    // SDL converts to what the host takes. Opened paused: the device starts with the first
    // buffer, not with a run of silence.
    service_->device = SDL_OpenAudioDevice(device, 0, &want, &have, 0);
    service_->period_us = service_period_us(have);
    return service_->device == 0 ? MMSYSERR_ALLOCATED : MMSYSERR_NOERROR;
  }

  ~SdlOutStream() override {
    service_->close();
    if (service_->device) SDL_CloseAudioDevice(service_->device);  // waits for a callback in progress
    service_->gate.close();
  }

  void submit(std::uint64_t token, std::span<const std::uint8_t> bytes) override {
    if (check_lost()) return;
    SDL_LockAudioDevice(service_->device);
    service_->items.push_back({token, bytes, 0});
    service_->queued.store(service_->items.size(), std::memory_order_relaxed);
    SDL_UnlockAudioDevice(service_->device);
    if (!paused_) SDL_PauseAudioDevice(service_->device, 0);
    schedule(service_, &tick);
  }
  void pause() override {
    paused_ = true;
    SDL_PauseAudioDevice(service_->device, 1);
  }
  void resume() override {
    paused_ = false;
    SDL_PauseAudioDevice(service_->device, 0);
  }
  void reset() override {
    SDL_LockAudioDevice(service_->device);
    service_->items.clear();
    service_->queued.store(0, std::memory_order_relaxed);
    service_->playing = 0;
    service_->played.store(0, std::memory_order_relaxed);
    SDL_UnlockAudioDevice(service_->device);
  }
  std::uint64_t played_bytes() override {
    check_lost();
    return service_->played.load(std::memory_order_relaxed);
  }

 private:
  struct Item {
    std::uint64_t token;
    std::span<const std::uint8_t> bytes;
    std::size_t offset;
  };
  struct OutService : Service<mm::WaveOutSink> {
    using Service::Service;
    std::uint8_t silence = 0;
    // Guarded by SDL's audio lock: the queue, finished buffers first, and the index of the one
    // playing (the number of finished buffers still queued).
    std::deque<Item> items;
    std::size_t playing = 0;
    // The queue's length, written on the platform side under SDL's lock, read there without it.
    std::atomic<std::size_t> queued{0};
    // Written by the callback only: buffers finished since open (the signal the service polls)
    // and the position.
    std::atomic<std::uint64_t> finished{0};
    std::atomic<std::uint64_t> played{0};
    std::uint64_t finished_seen = 0;  // the service's own
  };

  // Runs on the clock while buffers are queued.
  static void tick(const std::shared_ptr<OutService>& s) {
    std::vector<std::uint64_t> done;
    bool dropped = false;
    {
      std::lock_guard guard(s->mutex);
      s->next = orv::clock::kNoEvent;
      if (s->closed) return;
      const std::uint64_t finished = s->finished.load(std::memory_order_acquire);
      if (finished != s->finished_seen) {
        s->finished_seen = finished;
        SDL_LockAudioDevice(s->device);
        for (std::size_t i = 0; i < s->playing; ++i) {
          done.push_back(s->items.front().token);
          s->items.pop_front();
        }
        s->playing = 0;
        s->queued.store(s->items.size(), std::memory_order_relaxed);
        SDL_UnlockAudioDevice(s->device);
      }
      dropped = SDL_GetAudioDeviceStatus(s->device) == SDL_AUDIO_STOPPED;
      if (s->queued.load(std::memory_order_relaxed) != 0 && !dropped) schedule_locked(s, &tick);
    }
    for (std::uint64_t token : done) s->gate.call([token](mm::WaveOutSink& sink) { sink.finished(token); });
    if (dropped) s->report_lost();
  }

  bool check_lost() {
    if (service_->device == 0 || SDL_GetAudioDeviceStatus(service_->device) != SDL_AUDIO_STOPPED) return false;
    if (!service_->lost.load()) {
      // The sink hears of it from the clock, not from inside this call.
      std::weak_ptr<OutService> weak = service_;
      orv::clock::schedule_at(orv::clock::now_us(), [weak] {
        if (auto s = weak.lock()) s->report_lost();
      });
    }
    return true;
  }

  // SDL's audio thread, under SDL's audio lock: copies only.
  static void SDLCALL callback(void* user, Uint8* stream, int length) {
    auto* s = static_cast<OutService*>(user);
    std::size_t filled = 0;
    const auto total = static_cast<std::size_t>(length);
    std::uint64_t finished = 0;
    while (filled < total && s->playing < s->items.size()) {
      Item& item = s->items[s->playing];
      const std::size_t n = std::min(total - filled, item.bytes.size() - item.offset);
      std::memcpy(stream + filled, item.bytes.data() + item.offset, n);
      item.offset += n;
      filled += n;
      if (item.offset == item.bytes.size()) {
        ++s->playing;
        ++finished;
      }
    }
    if (filled < total) std::memset(stream + filled, s->silence, total - filled);
    s->played.store(s->played.load(std::memory_order_relaxed) + filled, std::memory_order_relaxed);
    if (finished != 0) s->finished.fetch_add(finished, std::memory_order_release);
  }

  mm::PcmFormat format_;
  std::shared_ptr<OutService> service_;
  bool paused_ = false;  // by the caller (waveOutPause)
};

// Capture. The callback copies SDL's buffer into a ring the size of a second of sound (dropping
// what does not fit, as a card with nobody reading it does) and publishes its write position; a
// clock event on the platform side takes what is new and hands it to the sink.
class SdlInSource final : public mm::WaveInSource {
 public:
  SdlInSource(const mm::PcmFormat& format, mm::WaveInSink& sink)
      : format_(format), service_(std::make_shared<InService>(&sink)) {}

  MMRESULT open(const char* device) {
    SDL_AudioSpec want = spec_for(format_, &SdlInSource::callback, service_.get()), have{};
    service_->device = SDL_OpenAudioDevice(device, 1, &want, &have, 0);
    if (service_->device == 0) return MMSYSERR_ALLOCATED;
    service_->period_us = service_period_us(have);
    const std::size_t second = format_.rate_hz * format_.channels * (format_.bits / 8);
    std::size_t capacity = 4096;
    while (capacity < second) capacity *= 2;
    service_->ring.assign(capacity, 0);
    return MMSYSERR_NOERROR;
  }
  ~SdlInSource() override {
    service_->close();
    if (service_->device) SDL_CloseAudioDevice(service_->device);
    service_->gate.close();
  }
  MMRESULT start() override {
    if (SDL_GetAudioDeviceStatus(service_->device) == SDL_AUDIO_STOPPED) return MMSYSERR_NODRIVER;
    {
      std::lock_guard guard(service_->mutex);
      service_->closed = false;
    }
    // What came in while stopped is not part of this recording.
    service_->read.store(service_->written.load(std::memory_order_acquire), std::memory_order_release);
    SDL_PauseAudioDevice(service_->device, 0);
    schedule(service_, &tick);
    return MMSYSERR_NOERROR;
  }
  void stop() override {
    SDL_PauseAudioDevice(service_->device, 1);
    SDL_LockAudioDevice(service_->device);  // no callback runs after this
    SDL_UnlockAudioDevice(service_->device);
    service_->close();  // and no delivery
  }

 private:
  struct InService : Service<mm::WaveInSink> {
    using Service::Service;
    std::vector<std::uint8_t> ring;  // sized at open, a power of two
    // Bytes written by the callback and taken by the service since open; each side writes its own.
    std::atomic<std::uint64_t> written{0};
    std::atomic<std::uint64_t> read{0};
  };

  // Runs on the clock while recording.
  static void tick(const std::shared_ptr<InService>& s) {
    std::vector<std::uint8_t> bytes;
    bool dropped = false;
    {
      std::lock_guard guard(s->mutex);
      s->next = orv::clock::kNoEvent;
      if (s->closed) return;
      const std::uint64_t from = s->read.load(std::memory_order_relaxed);
      const std::uint64_t to = s->written.load(std::memory_order_acquire);
      const std::size_t mask = s->ring.size() - 1;
      bytes.resize(static_cast<std::size_t>(to - from));
      for (std::uint64_t at = from; at < to;) {
        const std::size_t i = static_cast<std::size_t>(at) & mask;
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(to - at), s->ring.size() - i);
        std::memcpy(bytes.data() + (at - from), s->ring.data() + i, n);
        at += n;
      }
      s->read.store(to, std::memory_order_release);
      dropped = SDL_GetAudioDeviceStatus(s->device) == SDL_AUDIO_STOPPED;
      if (!dropped) schedule_locked(s, &tick);
    }
    if (!bytes.empty()) s->gate.call([&](mm::WaveInSink& sink) { sink.recorded(bytes); });
    if (dropped) s->report_lost();
  }

  // SDL's audio thread: copies only. A buffer that does not fit whole is dropped whole, so the
  // ring only ever holds whole frames.
  static void SDLCALL callback(void* user, Uint8* stream, int length) {
    auto* s = static_cast<InService*>(user);
    const auto n = static_cast<std::size_t>(length);
    const std::uint64_t at = s->written.load(std::memory_order_relaxed);
    if (at + n - s->read.load(std::memory_order_acquire) > s->ring.size()) return;
    const std::size_t i = static_cast<std::size_t>(at) & (s->ring.size() - 1);
    const std::size_t first = std::min(n, s->ring.size() - i);
    std::memcpy(s->ring.data() + i, stream, first);
    std::memcpy(s->ring.data(), stream + first, n - first);
    s->written.store(at + n, std::memory_order_release);
  }

  mm::PcmFormat format_;
  std::shared_ptr<InService> service_;
};

// Device 0 is the named device (sdl:NAME) or the server's default; the others are what SDL lists.
std::vector<std::string> device_names(int capture, std::string_view named) {
  std::vector<std::string> names{std::string(named)};
  if (!named.empty()) return names;
  const int count = SDL_GetNumAudioDevices(capture);
  for (int i = 0; i < count; ++i) {
    if (const char* n = SDL_GetAudioDeviceName(i, capture)) names.emplace_back(n);
  }
  return names;
}

mm::WaveDeviceInfo info_of(const std::string& name, bool capture) {
  if (name.empty()) return {capture ? "SDL default input" : "SDL default output", "the sound server's default device"};
  return {name, "SDL device \"" + name + "\""};
}

// Output and capture list and open their devices alike: `Base` is the driver page, `Opened` our
// stream or source on it, `kCapture` SDL's flag.
template <typename Base, typename Sink, typename Port, typename Opened, int kCapture>
class SdlDriver final : public Base {
 public:
  explicit SdlDriver(std::string_view named) : named_(named) {}
  std::vector<mm::WaveDeviceInfo> devices() override {
    std::vector<mm::WaveDeviceInfo> out;
    for (const auto& n : device_names(kCapture, named_)) out.push_back(info_of(n, kCapture != 0));
    return out;
  }
  MMRESULT supports(std::size_t index, const mm::PcmFormat&) override {
    // SDL converts every format the platform accepts.
    return index < device_names(kCapture, named_).size() ? MMSYSERR_NOERROR : MMSYSERR_BADDEVICEID;
  }
  MMRESULT open(std::size_t index, const mm::PcmFormat& format, Sink& sink, std::unique_ptr<Port>& port) override {
    const auto names = device_names(kCapture, named_);
    if (index >= names.size()) return MMSYSERR_BADDEVICEID;
    auto s = std::make_unique<Opened>(format, sink);
    if (MMRESULT r = s->open(names[index].empty() ? nullptr : names[index].c_str()); r != MMSYSERR_NOERROR) return r;
    port = std::move(s);
    return MMSYSERR_NOERROR;
  }

 private:
  std::string named_;
};

using SdlOutDriver = SdlDriver<mm::WaveOutDriver, mm::WaveOutSink, mm::WaveOutStream, SdlOutStream, 0>;
using SdlInDriver = SdlDriver<mm::WaveInDriver, mm::WaveInSink, mm::WaveInSource, SdlInSource, 1>;

}  // namespace

std::unique_ptr<mm::WaveOutDriver> make_wave_out(std::string_view device) {
  if (!sdl_audio_ready()) return nullptr;
  return std::make_unique<SdlOutDriver>(device);
}

std::unique_ptr<mm::WaveInDriver> make_wave_in(std::string_view device) {
  if (!sdl_audio_ready()) return nullptr;
  return std::make_unique<SdlInDriver>(device);
}

bool default_device_opens(bool capture) {
  static std::mutex mutex;
  static int known[2] = {0, 0};  // 0 untried, 1 opens, -1 does not
  std::lock_guard guard(mutex);
  int& state = known[capture ? 1 : 0];
  if (state == 0) {
    state = -1;
    if (sdl_audio_ready()) {
      SDL_AudioSpec want = spec_for(mm::PcmFormat{22050, 2, 16}, [](void*, Uint8* s, int n) { std::memset(s, 0, static_cast<std::size_t>(n)); }, nullptr);
      if (SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &want, nullptr, 0)) {
        SDL_CloseAudioDevice(id);
        state = 1;
      }
    }
  }
  return state > 0;
}

std::string audio_status() {
  std::string why;
  sdl_audio_ready(&why);
  return why;
}

}  // namespace orv::host::sdl
