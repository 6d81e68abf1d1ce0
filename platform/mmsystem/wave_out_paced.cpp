// Wave outputs that play by the clock: the null device and the capture file. Each submitted
// buffer ends exactly its playing time after the previous one ended (or after it started, when the
// device was idle), scheduled on the platform clock; so under the manual clock buffers finish as
// the test advances time, and nothing else moves them.
#include <platform/clock.h>

#include <base/byte_reader.h>
#include <base/byte_writer.h>
#include <base/wav_writer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "mmsystem/device_failure.h"
#include "mmsystem/drivers.h"
#include "mmsystem/session_file.h"
#include "mmsystem/sink_gate.h"

namespace orv::mm {
namespace {

using orv::clock::Micros;

// Where the played bytes go. Called with the stream's lock held, in playing order.
class PlayedBytes {
 public:
  virtual ~PlayedBytes() = default;
  // False when the bytes could not be kept (the device is then lost); failure() then says why.
  virtual bool consume(std::span<const std::uint8_t> bytes) = 0;
  virtual std::string failure() const { return {}; }
};

class PacedStream final : public WaveOutStream {
 public:
  PacedStream(const PcmFormat& format, WaveOutSink& sink, std::unique_ptr<PlayedBytes> out)
      : state_(std::make_shared<State>(format, &sink, std::move(out))) {}

  ~PacedStream() override {
    std::map<Micros, orv::clock::EventId> pending;
    {
      std::lock_guard guard(state_->mutex);
      state_->items.clear();
      state_->due = kNone;
      pending.swap(state_->pending);
    }
    // Safe here: the destructor runs outside every lock the events take.
    for (const auto& [at, id] : pending) orv::clock::cancel(id);
    state_->gate.close();
  }

  void submit(std::uint64_t token, std::span<const std::uint8_t> bytes) override {
    std::lock_guard guard(state_->mutex);
    if (state_->dead) return;
    state_->items.push_back({token, bytes});
    if (state_->items.size() == 1 && !state_->paused) {
      state_->front_elapsed_us = 0;
      start_front_locked(*state_, orv::clock::now_us());
    }
  }

  void pause() override {
    std::lock_guard guard(state_->mutex);
    if (state_->paused) return;
    state_->paused = true;
    if (!state_->items.empty()) state_->front_elapsed_us += orv::clock::now_us() - state_->front_started_us;
    state_->due = kNone;  // an event still pending finds nothing due and lapses
  }

  void resume() override {
    std::lock_guard guard(state_->mutex);
    if (!state_->paused) return;
    state_->paused = false;
    if (!state_->items.empty()) start_front_locked(*state_, orv::clock::now_us());
  }

  void reset() override {
    std::lock_guard guard(state_->mutex);
    // What of the front buffer has played so far is kept, so the capture matches the position.
    if (!state_->items.empty() && !state_->dead) {
      const auto played = std::min<std::uint64_t>(front_played_locked(), state_->items.front().bytes.size());
      if (!state_->out->consume(state_->items.front().bytes.first(played))) fail_later_locked(state_);
    }
    state_->items.clear();
    state_->due = kNone;
    state_->done_bytes = 0;
    state_->front_elapsed_us = 0;
  }

  std::uint64_t played_bytes() override {
    std::lock_guard guard(state_->mutex);
    std::uint64_t bytes = state_->done_bytes;
    if (!state_->items.empty()) bytes += std::min<std::uint64_t>(front_played_locked(), state_->items.front().bytes.size());
    return bytes;
  }

 private:
  static constexpr Micros kNone = -1;

  struct Item {
    std::uint64_t token;
    std::span<const std::uint8_t> bytes;
  };
  // The front buffer ends at `due`. Clock events are never cancelled while the stream lives (a
  // cancel could wait for an event that waits for the caller): one that finds nothing due lapses,
  // one that comes early moves on to the due time, and a new event is scheduled only when the
  // due time is earlier than every pending one, so a stream has one or two events at most.
  struct State {
    State(const PcmFormat& f, WaveOutSink* sink, std::unique_ptr<PlayedBytes> o) : format(f), gate(sink), out(std::move(o)) {}
    std::mutex mutex;
    PcmFormat format;
    SinkGate<WaveOutSink> gate;
    std::unique_ptr<PlayedBytes> out;
    std::deque<Item> items;
    bool paused = false;
    bool dead = false;
    Micros due = kNone;
    std::map<Micros, orv::clock::EventId> pending;
    Micros front_started_us = 0;  // when the front buffer started or last resumed
    Micros front_elapsed_us = 0;  // its playing time before the last pause
    std::uint64_t done_bytes = 0;
  };

  std::uint64_t front_played_locked() const {
    Micros elapsed = state_->front_elapsed_us;
    if (!state_->paused) elapsed += orv::clock::now_us() - state_->front_started_us;
    return state_->format.bytes_after_us(elapsed);
  }

  void start_front_locked(State& state, Micros at) {
    state.front_started_us = at;
    state.due = at + state.format.duration_us(state.items.front().bytes.size()) - state.front_elapsed_us;
    ensure_event_locked(state_);
  }

  static void ensure_event_locked(const std::shared_ptr<State>& state) {
    if (state->due == kNone) return;
    if (!state->pending.empty() && state->pending.begin()->first <= state->due) return;
    const Micros at = state->due;
    std::weak_ptr<State> weak = state;
    state->pending[at] = orv::clock::schedule_at(at, [weak, at] { on_event(weak, at); });
  }

  // The sink hears of a failure met inside a stream call from the clock, not from inside the call.
  static void fail_later_locked(const std::shared_ptr<State>& state) {
    state->dead = true;
    std::weak_ptr<State> weak = state;
    orv::clock::schedule_at(orv::clock::now_us(), [weak, why = state->out->failure()] {
      if (auto s = weak.lock()) s->gate.call([&](WaveOutSink& sink) { sink.failed(why); });
    });
  }

  static void on_event(const std::weak_ptr<State>& weak, Micros at) {
    auto state = weak.lock();
    if (!state) return;
    std::uint64_t token = 0;
    bool finished = false;
    std::optional<std::string> failure;
    {
      std::lock_guard guard(state->mutex);
      state->pending.erase(at);
      if (state->due != kNone && state->due <= at && !state->items.empty()) {
        const Micros ended = state->due;
        const Item item = state->items.front();
        state->items.pop_front();
        state->done_bytes += item.bytes.size();
        token = item.token;
        finished = true;
        state->due = kNone;
        if (!state->out->consume(item.bytes)) {
          failure = state->out->failure();
          state->dead = true;
          state->items.clear();
        } else if (!state->items.empty()) {
          // The next buffer starts where this one ended, not when this event happened to run.
          state->front_elapsed_us = 0;
          state->front_started_us = ended;
          state->due = ended + state->format.duration_us(state->items.front().bytes.size());
        }
      }
      ensure_event_locked(state);
    }
    if (failure) {
      state->gate.call([&](WaveOutSink& sink) { sink.failed(*failure); });
    } else if (finished) {
      state->gate.call([token](WaveOutSink& sink) { sink.finished(token); });
    }
  }

  std::shared_ptr<State> state_;
};

class Discard final : public PlayedBytes {
 public:
  bool consume(std::span<const std::uint8_t>) override { return true; }
};

// Appends the played bytes to a WAV file and keeps its sizes current after every write, so the
// file is complete whenever someone reads it. (base::WavWriter keeps them current only every
// second, and cannot go on with a file, as a later open in the same run does.) Once a write has
// failed, failure() says why.
class CaptureFile final : public PlayedBytes {
 public:
  static std::unique_ptr<CaptureFile> open(const std::string& path, const PcmFormat& format, MMRESULT& error) {
    const bool fresh = first_open_in_process(path);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | (fresh ? O_TRUNC : 0), 0666);
    if (fd < 0) {
      note_device_failure(write_failure(path, errno));
      error = MMSYSERR_ERROR;
      return nullptr;
    }
    const base::WavFormat wav{format.channels, format.rate_hz, format.bits};
    std::uint32_t data_bytes = 0;
    if (!fresh) {
      // Continue this run's capture when it holds the same format; another format starts anew.
      std::array<std::uint8_t, base::kWavHeaderBytes> old{};
      if (::pread(fd, old.data(), old.size(), 0) == static_cast<ssize_t>(old.size())) {
        const auto header = base::wav_header(wav, 0);
        if (std::equal(old.begin() + 20, old.begin() + 36, header.begin() + 20)) {
          data_bytes = base::le32_at(old, 40).value_or(0);
        } else {
          std::fprintf(stderr, "orvane: %s held another wave format; capture starts again\n", path.c_str());
          if (::ftruncate(fd, 0) != 0) data_bytes = 0;
        }
      }
    }
    auto file = std::unique_ptr<CaptureFile>(new CaptureFile(fd, path, wav, data_bytes));
    if (const auto ms = device_loss_after("wave")) {
      file->bytes_left_ = *ms * format.rate_hz / 1000 * format.block_align();
    }
    if (!file->write_header()) {
      note_device_failure(file->failure_);
      error = MMSYSERR_ERROR;
      return nullptr;
    }
    return file;
  }

  ~CaptureFile() override { ::close(fd_); }

  std::string failure() const override { return failure_; }

  bool consume(std::span<const std::uint8_t> bytes) override {
    if (bytes.empty()) return true;
    if (bytes_left_) {
      if (*bytes_left_ < bytes.size()) {
        failure_ = write_failure(path_, kDeviceLostErrno);
        return false;
      }
      *bytes_left_ -= bytes.size();
    }
    if (!write_at(base::kWavHeaderBytes + static_cast<off_t>(data_bytes_), bytes)) return false;
    data_bytes_ += static_cast<std::uint32_t>(bytes.size());
    return write_header();
  }

 private:
  CaptureFile(int fd, std::string path, const base::WavFormat& format, std::uint32_t data_bytes)
      : fd_(fd), path_(std::move(path)), format_(format), data_bytes_(data_bytes) {}

  // The file grows in place, so it has no pad byte after an odd last byte of sound, and its RIFF
  // size counts none.
  bool write_header() {
    auto header = base::wav_header(format_, data_bytes_);
    (void)base::put_le32(header, 4, 36 + data_bytes_);
    return write_at(0, header);
  }

  bool write_at(off_t offset, std::span<const std::uint8_t> bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failure_ = write_failure(path_, n < 0 ? errno : ENOSPC);
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  int fd_;
  std::string path_;
  base::WavFormat format_;
  std::uint32_t data_bytes_;
  std::optional<std::uint64_t> bytes_left_;  // a device that goes away after so much sound, for tests
  std::string failure_;
};

class PacedDriver final : public WaveOutDriver {
 public:
  // An empty path: the null device.
  explicit PacedDriver(std::string capture_path) : path_(std::move(capture_path)) {}

  std::vector<WaveDeviceInfo> devices() override {
    if (path_.empty()) return {{"Null wave output", "null: paced by the clock"}};
    return {{"Wave capture", "capture into " + path_}};
  }
  MMRESULT supports(std::size_t index, const PcmFormat&) override {
    return index == 0 ? MMSYSERR_NOERROR : MMSYSERR_BADDEVICEID;
  }
  MMRESULT open(std::size_t index, const PcmFormat& format, WaveOutSink& sink, std::unique_ptr<WaveOutStream>& stream) override {
    if (index != 0) return MMSYSERR_BADDEVICEID;
    std::unique_ptr<PlayedBytes> out;
    if (path_.empty()) {
      out = std::make_unique<Discard>();
    } else {
      MMRESULT error = MMSYSERR_NOERROR;
      out = CaptureFile::open(path_, format, error);
      if (!out) return error;
    }
    stream = std::make_unique<PacedStream>(format, sink, std::move(out));
    return MMSYSERR_NOERROR;
  }

 private:
  std::string path_;
};

}  // namespace

std::unique_ptr<WaveOutDriver> make_null_wave_out() { return std::make_unique<PacedDriver>(""); }
std::unique_ptr<WaveOutDriver> make_capture_wave_out(const std::string& host_path) {
  return std::make_unique<PacedDriver>(host_path);
}

}  // namespace orv::mm
