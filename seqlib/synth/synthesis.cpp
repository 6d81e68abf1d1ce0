#include "synth/synthesis.h"

#include <platform/global_memory.h>
#include <platform/mmio.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#include "wavetable/bank.h"

namespace orv::seqlib::synth {

namespace {

constexpr std::uint32_t kBufferGranule = 16;
constexpr std::uint64_t kMemoryReserve = 100000;
constexpr std::size_t kWavHeaderBytes = 44;

// The device updates a header's flags from its own thread.
DWORD flags_of(const WAVEHDR* header) { return std::atomic_ref<const DWORD>(header->dwFlags).load(); }
void set_flags(WAVEHDR* header, DWORD flags) { std::atomic_ref<DWORD>(header->dwFlags).store(flags); }

void put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
  put16(p, v & 0xFFFF);
  put16(p + 2, v >> 16);
}

// "RIFF" size "WAVE" "fmt " 16 <PCM format> "data" size; the sizes are fixed at the end.
std::array<std::uint8_t, kWavHeaderBytes> wav_header(const OutputFormat& format, std::uint32_t data_bytes) {
  std::array<std::uint8_t, kWavHeaderBytes> h{};
  auto tag = [&h](std::size_t at, const char* four) { std::copy(four, four + 4, h.begin() + static_cast<long>(at)); };
  const auto align = static_cast<std::uint32_t>(format.block_align());
  tag(0, "RIFF");
  put32(&h[4], data_bytes + 36);
  tag(8, "WAVE");
  tag(12, "fmt ");
  put32(&h[16], 16);
  put16(&h[20], WAVE_FORMAT_PCM);
  put16(&h[22], static_cast<std::uint32_t>(format.channels));
  put32(&h[24], format.rate_hz);
  put32(&h[28], format.rate_hz * align);
  put16(&h[32], align);
  put16(&h[34], static_cast<std::uint32_t>(format.bits));
  tag(36, "data");
  put32(&h[40], data_bytes);
  return h;
}

class WavFile {
 public:
  explicit WavFile(const char* name) {
    std::string copy = name;
    file_ = mmioOpen(copy.data(), nullptr, MMIO_CREATE | MMIO_WRITE | MMIO_DENYWRITE | MMIO_ALLOCBUF);
  }
  ~WavFile() { close(); }
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;

  bool is_open() const { return file_ != nullptr; }
  bool write(const std::uint8_t* bytes, std::size_t count) {
    return mmioWrite(file_, reinterpret_cast<const char*>(bytes), static_cast<LONG>(count)) == static_cast<LONG>(count);
  }
  bool write32_at(LONG offset, std::uint32_t value) {
    std::uint8_t bytes[4];
    put32(bytes, value);
    return mmioSeek(file_, offset, SEEK_SET) == offset && write(bytes, 4);
  }
  bool close() {
    if (file_ == nullptr) return true;
    const bool ok = mmioClose(file_, 0) == 0;
    file_ = nullptr;
    return ok;
  }

 private:
  HMMIO file_ = nullptr;
};

}  // namespace

Message open_error_message(MMRESULT result) {
  switch (result) {
    case MMSYSERR_NOMEM: return kNoMemoryForBuffers;
    case WAVERR_BADFORMAT: return kFormatNotSupported;
    case MMSYSERR_ALLOCATED:
    case WAVERR_STILLPLAYING: return kSoundCardUsed;
    case MMSYSERR_BADDEVICEID: return kSoundCardNotFound;
    case MMSYSERR_NODRIVER: return kNoWaveDriver;
    default: return kWaveDriverError;
  }
}

Synthesis::Synthesis() = default;
Synthesis::~Synthesis() { stop(); }

Synthesis& synthesis() {
  static Synthesis the_synthesis;
  return the_synthesis;
}

void Synthesis::configure(const StartArgs& args, const TSampleCollection* samples) {
  samples_ = samples;
  draining_ = false;
  format_.rate_hz = args.sample_rate_hz;
  format_.bits = args.bits == 16 ? 16 : 8;
  format_.channels = args.stereo ? 2 : 1;
  // Whole granules and whole frames; never empty, or the song would not advance.
  const auto align = static_cast<std::uint32_t>(format_.block_align());
  std::uint32_t bytes = std::max(args.buffer_size, kBufferGranule) / kBufferGranule * kBufferGranule;
  buffer_bytes_ = bytes / align * align;
  voices_.configure(args.sample_rate_hz, std::min(args.voices, kMaxVoices));
  transport_.start(args.song, args.notify, args.sample_rate_hz, args.loop, args.solo);
  voices_.clear();
  transport_.seek(args.start_position, voices_);
}

bool Synthesis::start(const StartArgs& args, const TSampleCollection* samples) {
  stop();
  std::lock_guard guard(lock_);
  if (wavetable::free_memory_bytes() < std::uint64_t{args.buffer_size} * 2 + kMemoryReserve) {
    if (args.show_errors) report(kNoMemoryForBuffers);
    return false;
  }
  configure(args, samples);
  if (args.wave_file != nullptr) return render(args.wave_file);
  if (!allocate_buffers(buffer_bytes_)) {
    if (args.show_errors) report(kNoMemoryForBuffers);
    return false;
  }
  return open_output(args);
}

bool Synthesis::allocate_buffers(std::uint32_t bytes) {
  for (Buffer& b : buffers_) {
    b.header_block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, sizeof(WAVEHDR));
    b.data_block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, bytes);
    b.header = b.header_block != nullptr ? static_cast<WAVEHDR*>(GlobalLock(b.header_block)) : nullptr;
    b.data = b.data_block != nullptr ? static_cast<std::uint8_t*>(GlobalLock(b.data_block)) : nullptr;
    if (b.header == nullptr || b.data == nullptr) {
      release_buffers();
      return false;
    }
    b.header->lpData = reinterpret_cast<LPSTR>(b.data);
    b.header->dwBufferLength = bytes;
  }
  return true;
}

void Synthesis::release_buffers() {
  for (Buffer& b : buffers_) {
    for (HGLOBAL block : {b.header_block, b.data_block}) {
      if (block == nullptr) continue;
      while (GlobalUnlock(block)) {
      }
      GlobalFree(block);
    }
    b = Buffer{};
  }
}

bool Synthesis::open_output(const StartArgs& args) {
  PCMWAVEFORMAT pcm{};
  pcm.wf.wFormatTag = WAVE_FORMAT_PCM;
  pcm.wf.nChannels = static_cast<WORD>(format_.channels);
  pcm.wf.nSamplesPerSec = format_.rate_hz;
  pcm.wf.nBlockAlign = static_cast<WORD>(format_.block_align());
  pcm.wf.nAvgBytesPerSec = format_.rate_hz * pcm.wf.nBlockAlign;
  pcm.wBitsPerSample = static_cast<WORD>(format_.bits);
  const DWORD callback = args.notify != nullptr ? CALLBACK_WINDOW : CALLBACK_NULL;
  const MMRESULT result = waveOutOpen(&out_, args.wave_device, &pcm.wf, reinterpret_cast<DWORD_PTR>(args.notify), 0, callback);
  if (result != MMSYSERR_NOERROR) {
    out_ = nullptr;
    release_buffers();
    if (args.show_errors) report(open_error_message(result));
    return false;
  }
  for (Buffer& b : buffers_) {
    waveOutPrepareHeader(out_, b.header, sizeof(WAVEHDR));
    b.header->dwBufferLength = buffer_bytes_;
    set_flags(b.header, WHDR_DONE);  // both are filled at once
  }
  return true;
}

Service Synthesis::service() {
  std::unique_lock guard(lock_, std::try_to_lock);
  // Someone else is filling, or the output is being closed: nothing is left for this caller.
  if (!guard.owns_lock() || out_ == nullptr) return Service::playing;
  if (draining_) return queue_empty() ? Service::ended : Service::playing;
  for (Buffer& b : buffers_) {
    if ((flags_of(b.header) & WHDR_DONE) == 0) continue;
    fill({b.data, buffer_bytes_});
    set_flags(b.header, WHDR_PREPARED);
  }
  for (Buffer& b : buffers_) {
    if (flags_of(b.header) == WHDR_PREPARED) waveOutWrite(out_, b.header, sizeof(WAVEHDR));
  }
  if (!song_over()) return Service::playing;
  if (transport_.loop()) {
    restart();
    return Service::playing;
  }
  // The song ends once what is queued has been heard.
  draining_ = true;
  return queue_empty() ? Service::ended : Service::playing;
}

bool Synthesis::queue_empty() const {
  for (const Buffer& b : buffers_) {
    if ((flags_of(b.header) & WHDR_DONE) == 0) return false;
  }
  return true;
}

bool Synthesis::song_over() {
  if (!transport_.tracks_ended()) return false;
  if (voices_.any_looping()) voices_.release_loops();
  return voices_.all_free();
}

void Synthesis::restart() {
  transport_.restart();
  voices_.clear();
}

bool Synthesis::render(const char* file_name) {
  WavFile file(file_name);
  auto failed = [&file] {
    file.close();
    report(kWaveWriteError);  // file messages appear whatever ShowErrors says
    return false;
  };
  if (!file.is_open()) return failed();
  const auto header = wav_header(format_, 0);
  if (!file.write(header.data(), header.size())) return failed();

  std::vector<std::uint8_t> buffer(buffer_bytes_);
  std::uint32_t data_bytes = 0;
  do {
    fill(buffer);
    if (!file.write(buffer.data(), buffer.size())) return failed();
    data_bytes += buffer_bytes_;
  } while (!song_over());  // a repeating song is rendered once
  if (!file.write32_at(40, data_bytes) || !file.write32_at(4, data_bytes + 36) || !file.close()) return failed();
  return true;
}

void Synthesis::stop() {
  std::lock_guard guard(lock_);
  if (out_ != nullptr) {
    waveOutReset(out_);
    for (Buffer& b : buffers_) waveOutUnprepareHeader(out_, b.header, sizeof(WAVEHDR));
    waveOutClose(out_);
    out_ = nullptr;
  }
  release_buffers();
}

void Synthesis::seek(std::uint32_t position) {
  std::lock_guard guard(lock_);
  transport_.seek(position, voices_);
}

void Synthesis::instruments_off() {
  std::lock_guard guard(lock_);
  transport_.set_loop(false);
  voices_.release_loops();
  transport_.stop_events();
}

void Synthesis::set_instrument_data(int index, std::uint32_t sample_rate_hz, std::uint8_t root_key,
                                    std::uint16_t loop_start, std::uint16_t loop_end) {
  std::lock_guard guard(lock_);
  if (samples_ == nullptr || samples_->Sample(index) == nullptr) return;
  voices_.retune(index, sample_rate_hz, root_key, loop_start, loop_end);
}

}  // namespace orv::seqlib::synth
