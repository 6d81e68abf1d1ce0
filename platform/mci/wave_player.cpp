#include "mci/wave_player.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace orv::mci {
namespace {

// A quarter of a second each, four ahead: enough to ride out a busy UI thread, short enough that
// a stop is heard at once.
constexpr int kBuffers = 4;
constexpr std::uint32_t kBufferMs = 250;

MCIERROR open_error(MMRESULT result) {
  switch (result) {
    case MMSYSERR_ALLOCATED:
    case WAVERR_STILLPLAYING: return MCIERR_WAVE_OUTPUTSINUSE;
    case WAVERR_BADFORMAT: return MCIERR_WAVE_OUTPUTSUNSUITABLE;
    default: return MCIERR_HARDWARE;
  }
}

}  // namespace

WavePlayer::WavePlayer(mm::PcmFormat format, std::shared_ptr<PcmSource> source)
    : format_(format), source_(std::move(source)) {
  const std::size_t frames = std::max<std::size_t>(1, std::size_t{format.rate_hz} * kBufferMs / 1000);
  buffers_.assign(kBuffers, std::vector<std::uint8_t>(frames * format.block_align()));
  headers_.resize(kBuffers);
}

WavePlayer::~WavePlayer() { stop(); }

MCIERROR WavePlayer::play(std::uint64_t from, std::uint64_t to, PlayEnded ended) {
  stop();
  if (from >= to) {
    set_position(to);
    ended(MCI_NOTIFY_SUCCESSFUL);
    return 0;
  }
  PCMWAVEFORMAT wf{};
  wf.wf.wFormatTag = WAVE_FORMAT_PCM;
  wf.wf.nChannels = format_.channels;
  wf.wf.nSamplesPerSec = format_.rate_hz;
  wf.wf.nAvgBytesPerSec = format_.bytes_per_second();
  wf.wf.nBlockAlign = static_cast<WORD>(format_.block_align());
  wf.wBitsPerSample = format_.bits;
  HWAVEOUT device = nullptr;
  if (MMRESULT r = waveOutOpen(&device, WAVE_MAPPER, &wf.wf, reinterpret_cast<DWORD_PTR>(&WavePlayer::done),
                               reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION)) {
    return open_error(r);
  }
  std::vector<WAVEHDR*> filled;
  {
    std::lock_guard guard(mutex_);
    device_ = device;
    active_ = true;
    start_ = next_ = from;
    to_ = to;
    queued_ = 0;
    ended_ = std::move(ended);
    for (std::size_t i = 0; i < headers_.size(); ++i) {
      headers_[i] = WAVEHDR{};
      headers_[i].lpData = reinterpret_cast<LPSTR>(buffers_[i].data());
      headers_[i].dwBufferLength = static_cast<DWORD>(buffers_[i].size());
      waveOutPrepareHeader(device, &headers_[i], sizeof(WAVEHDR));
      if (fill(headers_[i])) {
        filled.push_back(&headers_[i]);
        ++queued_;
      }
    }
  }
  for (WAVEHDR* header : filled) {
    if (waveOutWrite(device, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
      stop();
      return MCIERR_HARDWARE;
    }
  }
  return 0;
}

bool WavePlayer::fill(WAVEHDR& header) {
  if (next_ >= to_) return false;
  const std::size_t index = static_cast<std::size_t>(&header - headers_.data());
  auto& buffer = buffers_[index];
  const std::uint64_t frames = std::min<std::uint64_t>(buffer.size() / format_.block_align(), to_ - next_);
  const std::span<std::uint8_t> out(buffer.data(), static_cast<std::size_t>(frames * format_.block_align()));
  // What cannot be read plays as silence: the medium was checked when it opened.
  if (!source_->read(next_, out)) std::fill(out.begin(), out.end(), format_.bits == 8 ? 0x80 : 0);
  header.dwBufferLength = static_cast<DWORD>(out.size());
  next_ += frames;
  return true;
}

void CALLBACK WavePlayer::done(HWAVEOUT, UINT msg, DWORD_PTR instance, DWORD_PTR header, DWORD_PTR) {
  if (msg == WOM_DONE) reinterpret_cast<WavePlayer*>(instance)->on_done(reinterpret_cast<WAVEHDR*>(header));
}

void WavePlayer::on_done(WAVEHDR* header) {
  ++in_callback_;
  HWAVEOUT device = nullptr;
  bool refilled = false;
  PlayEnded ended;
  {
    std::lock_guard guard(mutex_);
    if (active_ && device_) {
      --queued_;
      if (fill(*header)) {
        refilled = true;
        ++queued_;
        device = device_;
      } else if (queued_ == 0) {
        active_ = false;
        position_ = to_;
        ended = std::move(ended_);
        ended_ = nullptr;
      }
    }
  }
  // Outside the lock: a reset on another thread calls back into here with the device's lock held.
  if (refilled && waveOutWrite(device, header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) lose_device();
  if (ended) ended(MCI_NOTIFY_SUCCESSFUL);
  --in_callback_;
}

// The wave output went away: every buffer came back and none can go out again. The play ends
// where the sound stopped, with a failure; the device closes at the next look (playing()).
void WavePlayer::lose_device() {
  const std::uint64_t at = position();
  PlayEnded ended;
  {
    std::lock_guard guard(mutex_);
    if (!active_) return;
    active_ = false;
    position_ = at;
    ended = std::move(ended_);
    ended_ = nullptr;
  }
  if (ended) ended(MCI_NOTIFY_FAILURE);
}

void WavePlayer::release_device() {
  HWAVEOUT device = nullptr;
  {
    std::lock_guard guard(mutex_);
    if (active_) return;
    device = device_;
    device_ = nullptr;
  }
  if (!device) return;
  // A callback that refilled a buffer just before the stop may queue it after the reset.
  for (int attempt = 0; attempt < 4; ++attempt) {
    waveOutReset(device);
    for (auto& header : headers_) waveOutUnprepareHeader(device, &header, sizeof(WAVEHDR));
    if (waveOutClose(device) != WAVERR_STILLPLAYING) break;
  }
  while (in_callback_.load() > 0) std::this_thread::yield();
}

void WavePlayer::stop() {
  const std::uint64_t at = position();
  {
    std::lock_guard guard(mutex_);
    if (active_) position_ = at;
    active_ = false;
    ended_ = nullptr;
  }
  release_device();
}

bool WavePlayer::playing() {
  {
    std::lock_guard guard(mutex_);
    if (active_) return true;
  }
  // A play that ended by itself left the device open: its callback could not close it.
  release_device();
  return false;
}

std::uint64_t WavePlayer::position() {
  HWAVEOUT device = nullptr;
  std::uint64_t start = 0;
  std::uint64_t to = 0;
  {
    std::lock_guard guard(mutex_);
    if (!active_) return position_;
    device = device_;
    start = start_;
    to = to_;
  }
  MMTIME time{};
  time.wType = TIME_SAMPLES;
  if (waveOutGetPosition(device, &time, sizeof time) != MMSYSERR_NOERROR) return start;
  return std::min<std::uint64_t>(start + time.u.sample, to);
}

void WavePlayer::set_position(std::uint64_t frame) {
  stop();
  std::lock_guard guard(mutex_);
  position_ = frame;
}

}  // namespace orv::mci
