// What the device tests share: a recorder for device callbacks and a PCM format builder.
#pragma once

#include <platform/clock.h>
#include <platform/mmsystem_devices.h>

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
