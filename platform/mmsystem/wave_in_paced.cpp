// Wave inputs that record by the clock: the null device (silence) and the file device (the sound
// of a WAV file, then silence, as a microphone after the sound has ended). Every 10 ms of clock
// time delivers the bytes due by then, so under the manual clock recording advances with the test.
#include <platform/clock.h>

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#include "mmsystem/drivers.h"
#include "mmsystem/sink_gate.h"
#include "mmsystem/wav_file.h"

namespace orv::mm {
namespace {

using orv::clock::Micros;
constexpr Micros kTickUs = 10000;

class PacedSource final : public WaveInSource {
 public:
  PacedSource(const PcmFormat& format, WaveInSink& sink, std::vector<std::uint8_t> sound)
      : state_(std::make_shared<State>(format, &sink, std::move(sound))) {}

  ~PacedSource() override {
    std::map<Micros, orv::clock::EventId> pending;
    {
      std::lock_guard guard(state_->mutex);
      state_->next_tick = kNone;
      pending.swap(state_->pending);
    }
    for (const auto& [at, id] : pending) orv::clock::cancel(id);
    state_->gate.close();
  }

  MMRESULT start() override {
    std::lock_guard guard(state_->mutex);
    state_->started_us = orv::clock::now_us();
    state_->delivered_since_start = 0;
    state_->next_tick = state_->started_us + kTickUs;
    ensure_event_locked(state_);
    return MMSYSERR_NOERROR;
  }

  // Like the wave output, events are left to lapse rather than cancelled (a cancel could wait for
  // a delivery that waits for the caller); a stream keeps one or two of them at most.
  void stop() override {
    std::lock_guard guard(state_->mutex);
    state_->next_tick = kNone;
  }

 private:
  static constexpr Micros kNone = -1;

  struct State {
    State(const PcmFormat& f, WaveInSink* sink, std::vector<std::uint8_t> s) : format(f), gate(sink), sound(std::move(s)) {}
    std::mutex mutex;
    PcmFormat format;
    SinkGate<WaveInSink> gate;
    std::vector<std::uint8_t> sound;
    std::size_t sound_pos = 0;  // the file plays on across a stop and a new start
    Micros started_us = 0;
    Micros next_tick = kNone;
    std::uint64_t delivered_since_start = 0;
    std::map<Micros, orv::clock::EventId> pending;
  };

  static void ensure_event_locked(const std::shared_ptr<State>& state) {
    if (state->next_tick == kNone) return;
    if (!state->pending.empty() && state->pending.begin()->first <= state->next_tick) return;
    const Micros at = state->next_tick;
    std::weak_ptr<State> weak = state;
    state->pending[at] = orv::clock::schedule_at(at, [weak, at] { tick(weak, at); });
  }

  static void tick(const std::weak_ptr<State>& weak, Micros at) {
    auto state = weak.lock();
    if (!state) return;
    std::vector<std::uint8_t> chunk;
    {
      std::lock_guard guard(state->mutex);
      state->pending.erase(at);
      if (state->next_tick != kNone && state->next_tick <= at) {
        const std::uint64_t due_bytes = state->format.bytes_after_us(state->next_tick - state->started_us);
        const std::size_t n = static_cast<std::size_t>(due_bytes - state->delivered_since_start);
        state->delivered_since_start = due_bytes;
        const std::uint8_t silence = state->format.bits == 8 ? 0x80 : 0x00;
        chunk.assign(n, silence);
        const std::size_t from_sound = std::min(n, state->sound.size() - state->sound_pos);
        std::copy_n(state->sound.begin() + static_cast<std::ptrdiff_t>(state->sound_pos), from_sound, chunk.begin());
        state->sound_pos += from_sound;
        state->next_tick += kTickUs;
      }
      ensure_event_locked(state);
    }
    if (!chunk.empty()) state->gate.call([&](WaveInSink& sink) { sink.recorded(chunk); });
  }

  std::shared_ptr<State> state_;
};

class PacedInDriver final : public WaveInDriver {
 public:
  explicit PacedInDriver(std::string path) : path_(std::move(path)) {}

  std::vector<WaveDeviceInfo> devices() override {
    if (path_.empty()) return {{"Null wave input", "null: silence paced by the clock"}};
    return {{"Wave file input", "recording from " + path_}};
  }

  MMRESULT supports(std::size_t index, const PcmFormat& format) override {
    if (index != 0) return MMSYSERR_BADDEVICEID;
    if (path_.empty()) return MMSYSERR_NOERROR;
    std::vector<std::uint8_t> bytes;
    WavImage wav;
    if (MMRESULT r = load(bytes, wav); r != MMSYSERR_NOERROR) return r;
    // The file is what the "microphone" hears: it records only in the file's own format.
    return wav.format == format ? MMSYSERR_NOERROR : WAVERR_BADFORMAT;
  }

  MMRESULT open(std::size_t index, const PcmFormat& format, WaveInSink& sink, std::unique_ptr<WaveInSource>& source) override {
    if (MMRESULT r = supports(index, format); r != MMSYSERR_NOERROR) return r;
    std::vector<std::uint8_t> sound;
    if (!path_.empty()) {
      std::vector<std::uint8_t> bytes;
      WavImage wav;
      if (MMRESULT r = load(bytes, wav); r != MMSYSERR_NOERROR) return r;
      sound.assign(wav.data.begin(), wav.data.end());
    }
    source = std::make_unique<PacedSource>(format, sink, std::move(sound));
    return MMSYSERR_NOERROR;
  }

 private:
  MMRESULT load(std::vector<std::uint8_t>& bytes, WavImage& wav) {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return MMSYSERR_ERROR;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return parse_wav(bytes, wav) == WavError::none ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
  }

  std::string path_;
};

}  // namespace

std::unique_ptr<WaveInDriver> make_null_wave_in() { return std::make_unique<PacedInDriver>(""); }
std::unique_ptr<WaveInDriver> make_file_wave_in(const std::string& host_path) {
  return std::make_unique<PacedInDriver>(host_path);
}

}  // namespace orv::mm
