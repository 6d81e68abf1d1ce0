// SDL2 audio: wave output and capture through the host's sound server.
//
// The audio callback only copies: out of the queued buffers into SDL's buffer (silence when the
// queue runs dry), or out of SDL's buffer into a pending list for capture. Finished buffers and
// captured bytes are handed to the platform by a clock event scheduled "now", so the caller's
// callbacks never run on SDL's thread or under SDL's audio lock.
#include <SDL.h>
#include <platform/clock.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "host/host_backends.h"
#include "mmsystem/sink_gate.h"

namespace orv::host {
namespace {

// SDL's audio subsystem, started once; the reason when it would not start.
bool sdl_audio_ready(std::string* why = nullptr) {
  static std::mutex mutex;
  static int state = 0;  // 0 untried, 1 up, -1 failed
  static std::string failure;
  std::lock_guard guard(mutex);
  if (state == 0) {
    silence_alsa_library_messages();  // SDL's ALSA driver shares our alsa-lib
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

// Runs `fn` on the clock's thread as soon as possible (the test thread under the manual clock).
void hand_over(std::function<void()> fn) { orv::clock::schedule_at(orv::clock::now_us(), std::move(fn)); }

class SdlOutStream final : public mm::WaveOutStream {
 public:
  SdlOutStream(const mm::PcmFormat& format, mm::WaveOutSink& sink) : format_(format), shared_(std::make_shared<Shared>(&sink)) {
    shared_->silence = format.bits == 8 ? 0x80 : 0x00;
  }

  MMRESULT open(const char* device) {
    SDL_AudioSpec want = spec_for(format_, &SdlOutStream::callback, this), have{};
    device_ = SDL_OpenAudioDevice(device, 0, &want, &have, 0);  // SDL converts to what the host takes
    // Opened paused: the device starts with the first buffer, not with a run of silence.
    shared_->device = device_;
    return device_ == 0 ? MMSYSERR_ALLOCATED : MMSYSERR_NOERROR;
  }

  ~SdlOutStream() override {
    orv::clock::EventId watch;
    {
      std::lock_guard guard(shared_->watch_mutex);
      shared_->closed = true;
      watch = shared_->watch;
    }
    if (watch != orv::clock::kNoEvent) orv::clock::cancel(watch);
    if (device_) SDL_CloseAudioDevice(device_);  // waits for a callback in progress
    shared_->gate.close();
  }

  void submit(std::uint64_t token, std::span<const std::uint8_t> bytes) override {
    check_device();
    SDL_LockAudioDevice(device_);
    items_.push_back({token, bytes, 0});
    shared_->has_items = true;
    SDL_UnlockAudioDevice(device_);
    if (!paused_) SDL_PauseAudioDevice(device_, 0);
    watch(shared_);
  }
  void pause() override {
    paused_ = true;
    SDL_PauseAudioDevice(device_, 1);
  }
  void resume() override {
    paused_ = false;
    SDL_PauseAudioDevice(device_, 0);
  }
  void reset() override {
    SDL_LockAudioDevice(device_);
    items_.clear();
    shared_->has_items = false;
    played_ = 0;
    SDL_UnlockAudioDevice(device_);
  }
  std::uint64_t played_bytes() override {
    check_device();
    SDL_LockAudioDevice(device_);
    const std::uint64_t p = played_;
    SDL_UnlockAudioDevice(device_);
    return p;
  }


 private:
  struct Item {
    std::uint64_t token;
    std::span<const std::uint8_t> bytes;
    std::size_t offset;
  };
  struct Shared {
    explicit Shared(mm::WaveOutSink* sink) : gate(sink) {}
    mm::SinkGate<mm::WaveOutSink> gate;
    std::uint8_t silence = 0;
    std::atomic<bool> lost{false};
    SDL_AudioDeviceID device = 0;
    std::atomic<bool> has_items{false};  // set by submit, cleared by the callback and reset
    std::mutex watch_mutex;
    bool closed = false;
    orv::clock::EventId watch = orv::clock::kNoEvent;
  };

  // While buffers wait, look at the device every 250 ms: one the server dropped while nobody
  // called us would otherwise keep its buffers, and its caller waiting, forever.
  static void watch(const std::shared_ptr<Shared>& shared) {
    std::lock_guard guard(shared->watch_mutex);
    if (shared->closed || shared->watch != orv::clock::kNoEvent) return;
    std::weak_ptr<Shared> weak = shared;
    shared->watch = orv::clock::schedule_at(orv::clock::now_us() + 250000, [weak] {
      auto s = weak.lock();
      if (!s) return;
      bool dropped = false;
      {
        std::lock_guard g(s->watch_mutex);
        s->watch = orv::clock::kNoEvent;
        if (s->closed) return;
        dropped = SDL_GetAudioDeviceStatus(s->device) == SDL_AUDIO_STOPPED;
      }
      if (dropped) {
        if (!s->lost.exchange(true)) s->gate.call([](mm::WaveOutSink& sink) { sink.lost(); });
      } else if (s->has_items.load()) {
        watch(s);
      }
    });
  }

  // A device the server dropped (unplugged, server stopped) reports itself stopped.
  void check_device() {
    if (device_ && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED && !shared_->lost.exchange(true)) {
      auto shared = shared_;
      hand_over([shared] { shared->gate.call([](mm::WaveOutSink& sink) { sink.lost(); }); });
    }
  }

  static void SDLCALL callback(void* user, Uint8* stream, int length) {
    auto* self = static_cast<SdlOutStream*>(user);
    std::size_t filled = 0;
    const auto total = static_cast<std::size_t>(length);
    std::vector<std::uint64_t> finished;
    while (filled < total && !self->items_.empty()) {
      Item& item = self->items_.front();
      const std::size_t n = std::min(total - filled, item.bytes.size() - item.offset);
      std::memcpy(stream + filled, item.bytes.data() + item.offset, n);
      item.offset += n;
      filled += n;
      self->played_ += n;
      if (item.offset == item.bytes.size()) {
        finished.push_back(item.token);
        self->items_.pop_front();
      }
    }
    if (self->items_.empty()) self->shared_->has_items = false;
    if (filled < total) std::memset(stream + filled, self->shared_->silence, total - filled);
    if (!finished.empty()) {
      auto shared = self->shared_;
      hand_over([shared, finished] {
        for (auto token : finished) shared->gate.call([token](mm::WaveOutSink& sink) { sink.finished(token); });
      });
    }
  }

  mm::PcmFormat format_;
  std::shared_ptr<Shared> shared_;
  SDL_AudioDeviceID device_ = 0;
  std::deque<Item> items_;  // guarded by SDL's audio lock
  bool paused_ = false;     // by the caller (waveOutPause)
  std::uint64_t played_ = 0;
};

class SdlInSource final : public mm::WaveInSource {
 public:
  SdlInSource(const mm::PcmFormat& format, mm::WaveInSink& sink) : format_(format), shared_(std::make_shared<Shared>(&sink)) {}

  MMRESULT open(const char* device) {
    SDL_AudioSpec want = spec_for(format_, &SdlInSource::callback, this), have{};
    device_ = SDL_OpenAudioDevice(device, 1, &want, &have, 0);
    return device_ ? MMSYSERR_NOERROR : MMSYSERR_ALLOCATED;
  }
  ~SdlInSource() override {
    if (device_) SDL_CloseAudioDevice(device_);
    shared_->gate.close();
  }
  MMRESULT start() override {
    if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) return MMSYSERR_NODRIVER;
    SDL_PauseAudioDevice(device_, 0);
    return MMSYSERR_NOERROR;
  }
  void stop() override {
    SDL_PauseAudioDevice(device_, 1);
    SDL_LockAudioDevice(device_);  // no callback runs after this
    SDL_UnlockAudioDevice(device_);
  }

 private:
  struct Shared {
    explicit Shared(mm::WaveInSink* sink) : gate(sink) {}
    mm::SinkGate<mm::WaveInSink> gate;
  };

  static void SDLCALL callback(void* user, Uint8* stream, int length) {
    auto* self = static_cast<SdlInSource*>(user);
    std::vector<std::uint8_t> bytes(stream, stream + length);
    auto shared = self->shared_;
    hand_over([shared, bytes = std::move(bytes)] { shared->gate.call([&](mm::WaveInSink& sink) { sink.recorded(bytes); }); });
  }

  mm::PcmFormat format_;
  std::shared_ptr<Shared> shared_;
  SDL_AudioDeviceID device_ = 0;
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

std::unique_ptr<mm::WaveOutDriver> make_sdl_wave_out(std::string_view device) {
  if (!sdl_audio_ready()) return nullptr;
  return std::make_unique<SdlOutDriver>(device);
}

std::unique_ptr<mm::WaveInDriver> make_sdl_wave_in(std::string_view device) {
  if (!sdl_audio_ready()) return nullptr;
  return std::make_unique<SdlInDriver>(device);
}

bool sdl_default_device_opens(bool capture) {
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

std::string sdl_status() {
  std::string why;
  sdl_audio_ready(&why);
  return why;
}

}  // namespace orv::host
