// What the device tests share: recorders for device callbacks and a PCM format builder.
#pragma once

#include <platform/clock.h>
#include <platform/mmsystem_devices.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace orv::testing {

struct Callback {
  UINT msg;
  DWORD_PTR p1;
  DWORD_PTR p2;
  std::int64_t at_us;
};

// Pass `&recorder` as the instance and `Recorder::proc<HANDLE>` as the callback.
class Recorder {
 public:
  template <typename Handle>
  static void CALLBACK proc(Handle, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2) {
    auto* self = reinterpret_cast<Recorder*>(instance);
    std::lock_guard guard(self->mutex_);
    self->calls_.push_back({msg, p1, p2, orv::clock::now_us()});
  }
  template <typename Handle>
  DWORD_PTR callback() const {
    return reinterpret_cast<DWORD_PTR>(&Recorder::proc<Handle>);
  }
  DWORD_PTR instance() { return reinterpret_cast<DWORD_PTR>(this); }

  // The calls with message `msg`, in order.
  std::vector<Callback> of(UINT msg) {
    std::lock_guard guard(mutex_);
    std::vector<Callback> out;
    for (const auto& c : calls_) {
      if (c.msg == msg) out.push_back(c);
    }
    return out;
  }

 private:
  std::mutex mutex_;
  std::vector<Callback> calls_;
};

// The headers a device hands back with message `msg`, for tests on the real clock, where they come
// from the device's own thread. Pass `callback<HANDLE>()` and `instance()` to the open.
class ReturnedHeaders {
 public:
  explicit ReturnedHeaders(UINT msg) : msg_(msg) {}

  template <typename Handle>
  static void CALLBACK proc(Handle, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR) {
    auto* self = reinterpret_cast<ReturnedHeaders*>(instance);
    if (msg != self->msg_) return;
    std::lock_guard guard(self->mutex_);
    self->order_.push_back(reinterpret_cast<WAVEHDR*>(p1));
    self->cv_.notify_all();
  }
  template <typename Handle>
  DWORD_PTR callback() const {
    return reinterpret_cast<DWORD_PTR>(&ReturnedHeaders::proc<Handle>);
  }
  DWORD_PTR instance() { return reinterpret_cast<DWORD_PTR>(this); }

  // True once `count` headers have come back; false when they did not within `limit`.
  bool wait_for(std::size_t count, std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, limit, [&] { return order_.size() == count; });
  }
  std::vector<WAVEHDR*> order() {
    std::lock_guard guard(mutex_);
    return order_;
  }

 private:
  UINT msg_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<WAVEHDR*> order_;
};

inline PCMWAVEFORMAT pcm(DWORD rate, WORD channels, WORD bits) {
  PCMWAVEFORMAT f{};
  f.wf.wFormatTag = WAVE_FORMAT_PCM;
  f.wf.nChannels = channels;
  f.wf.nSamplesPerSec = rate;
  f.wf.nBlockAlign = static_cast<WORD>(channels * (bits / 8));
  f.wf.nAvgBytesPerSec = rate * f.wf.nBlockAlign;
  f.wBitsPerSample = bits;
  return f;
}

}  // namespace orv::testing
