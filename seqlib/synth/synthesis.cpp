/*
 * Turns song events into voices and sends their mix to a wave device or a WAV file. open fixes the
 * format and configures the voices; for a device it also allocates two buffers and opens the
 * output. From then on service refills the buffers the device has finished with, while render
 * instead loops through the song at once with a buffer of its own. Both pull events through the
 * context as they mix, and these come back in through play. The header flags are shared with the
 * device and decide who may touch a buffer.
 */
#include "synth/synthesis.h"

#include <platform/global_memory.h>
#include <platform/mmio.h>

#include <base/wav_writer.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "model/kinds.h"
#include "wavetable/bank.h"

namespace orv::seqlib::synth {

namespace {

constexpr std::uint32_t kBufferGranule = 16;
constexpr std::uint64_t kMemoryReserve = 100000;

// The device updates a header's flags from its own thread.
DWORD flags_of(const WAVEHDR* header) { return std::atomic_ref<const DWORD>(header->dwFlags).load(); }
void set_flags(WAVEHDR* header, DWORD flags) { std::atomic_ref<DWORD>(header->dwFlags).store(flags); }

// The file's header, before the sound and again with the sizes once it is all there.
std::array<std::uint8_t, base::kWavHeaderBytes> wav_header_for(const OutputFormat& format, std::uint32_t data_bytes) {
  return base::wav_header({static_cast<std::uint16_t>(format.channels), format.rate_hz,
                           static_cast<std::uint16_t>(format.bits)},
                          data_bytes);
}

// Owns the file handle and closes it at the latest on destruction. write and write_at need an open
// file, so is_open has to be asked first.
class WavFile {
 public:
  explicit WavFile(const char* name) {
    // mmioOpen takes a writable name, so it gets a copy rather than the caller's string.
    std::string copy = name;
    file_ = mmioOpen(copy.data(), nullptr, MMIO_CREATE | MMIO_WRITE | MMIO_DENYWRITE | MMIO_ALLOCBUF);
  }
  ~WavFile() { close(); }
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;

  bool is_open() const { return file_ != nullptr; }
  bool write(const std::uint8_t* bytes, std::size_t count) {
    // A short write counts as a failure, not only an error return.
    return mmioWrite(file_, reinterpret_cast<const char*>(bytes), static_cast<LONG>(count)) == static_cast<LONG>(count);
  }
  bool write_at(LONG offset, std::span<const std::uint8_t> bytes) {
    return mmioSeek(file_, offset, SEEK_SET) == offset && write(bytes.data(), bytes.size());
  }
  // Can be called again: the handle is cleared even when closing fails, and later calls return
  // true. The result matters because the file is buffered and its last bytes may be written only
  // here.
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

Synthesis::~Synthesis() {
  close_output();
  release_buffers();
}

Synthesis& synthesis() {
  static Synthesis the_synthesis;
  return the_synthesis;
}

bool Synthesis::ready() const { return wavetable::bank().samples() != nullptr; }

// Anything left from an earlier open is torn down first, the device before the memory it plays
// from. On failure no output is open and no buffer is left allocated.
bool Synthesis::open(engine::Context& context, const engine::SynthRequest& request) {
  close_output();
  release_buffers();
  // Widened to 64 bits before doubling, so a large size cannot wrap. A buffer_size of 65536 needs
  // 131072 + 100000 = 231072 free bytes, and the test also applies to rendering.
  if (wavetable::free_memory_bytes() < std::uint64_t{request.buffer_size} * 2 + kMemoryReserve) {
    if (request.show_errors) context.report(kNoMemoryForBuffers);
    return false;
  }
  samples_ = wavetable::bank().samples();
  draining_ = false;
  format_.rate_hz = request.sample_rate;
  format_.bits = request.bits == 16 ? 16 : 8;
  format_.channels = request.stereo ? 2 : 1;
  // Whole granules and whole frames; never empty, or the song would not advance.
  const auto align = static_cast<std::uint32_t>(format_.block_align());
  // A request of 1000 becomes 62 * 16 = 992 bytes, and one of 5 is raised to 16.
  const std::uint32_t bytes = std::max<std::uint32_t>(request.buffer_size, kBufferGranule) / kBufferGranule * kBufferGranule;
  buffer_bytes_ = bytes / align * align;

  if (!request.has_wave_file) {
    if (!allocate_buffers()) {
      if (request.show_errors) context.report(kNoMemoryForBuffers);
      return false;
    }
    if (!open_output(context, request)) return false;
  }
  voices_.configure(request.sample_rate, std::min<int>(request.voices, kMaxVoices));
  voices_.clear();
  return true;
}

bool Synthesis::allocate_buffers() {
  for (Buffer& b : buffers_) {
    b.header_block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, sizeof(WAVEHDR));
    b.data_block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, buffer_bytes_);
    b.header = b.header_block != nullptr ? static_cast<WAVEHDR*>(GlobalLock(b.header_block)) : nullptr;
    b.data = b.data_block != nullptr ? static_cast<std::uint8_t*>(GlobalLock(b.data_block)) : nullptr;
    if (b.header == nullptr || b.data == nullptr) {
      // Frees whatever part of the pair exists, and the other buffer too if it was already made.
      release_buffers();
      return false;
    }
    b.header->lpData = reinterpret_cast<LPSTR>(b.data);
    b.header->dwBufferLength = buffer_bytes_;
  }
  return true;
}

void Synthesis::release_buffers() {
  for (Buffer& b : buffers_) {
    for (HGLOBAL block : {b.header_block, b.data_block}) {
      if (block == nullptr) continue;
      // The block has to be fully unlocked before it is freed; GlobalUnlock returns nonzero as
      // long as a lock remains.
      while (GlobalUnlock(block)) {
      }
      GlobalFree(block);
    }
    b = Buffer{};
  }
}

bool Synthesis::open_output(engine::Context& context, const engine::SynthRequest& request) {
  PCMWAVEFORMAT pcm{};
  pcm.wf.wFormatTag = WAVE_FORMAT_PCM;
  pcm.wf.nChannels = static_cast<WORD>(format_.channels);
  pcm.wf.nSamplesPerSec = format_.rate_hz;
  pcm.wf.nBlockAlign = static_cast<WORD>(format_.block_align());
  pcm.wf.nAvgBytesPerSec = format_.rate_hz * pcm.wf.nBlockAlign;
  pcm.wBitsPerSample = static_cast<WORD>(format_.bits);
  const UINT device = request.wave_device == MIDI_DEVICE_MAPPER ? WAVE_MAPPER : static_cast<UINT>(request.wave_device);
  const DWORD callback = request.window != nullptr ? CALLBACK_WINDOW : CALLBACK_NULL;
  const MMRESULT result =
      waveOutOpen(&out_, device, &pcm.wf, reinterpret_cast<DWORD_PTR>(request.window), 0, callback);
  if (result != MMSYSERR_NOERROR) {
    // With a null handle, later close_output calls skip a device that was never opened.
    out_ = nullptr;
    release_buffers();
    if (request.show_errors) context.report(open_error_message(result));
    return false;
  }
  for (Buffer& b : buffers_) {
    waveOutPrepareHeader(out_, b.header, sizeof(WAVEHDR));
    b.header->dwBufferLength = buffer_bytes_;
    // Done is what service looks for, so its first call fills both buffers without waiting for the
    // device.
    set_flags(b.header, WHDR_DONE);  // both are filled at once
  }
  return true;
}

void Synthesis::close_output() {
  if (out_ == nullptr) return;
  // The reset returns queued buffers as done. Without it the headers could not be unprepared nor
  // the device closed while sound is still queued, and the callers free the memory right
  // afterwards.
  waveOutReset(out_);
  for (Buffer& b : buffers_) waveOutUnprepareHeader(out_, b.header, sizeof(WAVEHDR));
  waveOutClose(out_);
  out_ = nullptr;
}

// Works in two passes, filling the finished buffers and then queuing them. While draining it fills
// nothing more and only reports when the device has played both buffers out.
engine::SoundState Synthesis::service(engine::Context& context) {
  if (out_ == nullptr) return engine::SoundState::playing;
  if (draining_) return queue_empty() ? engine::SoundState::heard : engine::SoundState::playing;
  for (Buffer& b : buffers_) {
    if ((flags_of(b.header) & WHDR_DONE) == 0) continue;
    fill(context, {b.data, buffer_bytes_});
    // Clears done, so the buffer is not filled again before it has played, and restores the
    // prepared mark that waveOutWrite requires.
    set_flags(b.header, WHDR_PREPARED);
  }
  for (Buffer& b : buffers_) {
    // Exactly prepared means filled but not queued, since waveOutWrite adds the in-queue flag. A
    // header still in this state at the next call is written again without being refilled.
    if (flags_of(b.header) != WHDR_PREPARED) continue;
    const MMRESULT result = waveOutWrite(out_, b.header, sizeof(WAVEHDR));
    if (result == MMSYSERR_ERROR || result == MMSYSERR_NODRIVER) return engine::SoundState::lost;
  }
  return song_over(context) ? engine::SoundState::over : engine::SoundState::playing;
}

bool Synthesis::drain() {
  draining_ = true;
  return queue_empty();
}

bool Synthesis::queue_empty() const {
  for (const Buffer& b : buffers_) {
    if ((flags_of(b.header) & WHDR_DONE) == 0) return false;
  }
  return true;
}

bool Synthesis::song_over(const engine::Context& context) {
  // The last event is not the end of the sound: voices may still be playing, so they must fall
  // silent too.
  if (!context.tracks_ended()) return false;
  if (voices_.any_looping()) voices_.release_loops();
  return voices_.all_free();
}

void Synthesis::restart() { voices_.clear(); }

// Relies on open for the format, the buffer size and the voices. A failure closes the file but
// does not delete what was written.
bool Synthesis::render(engine::Context& context, const engine::SynthRequest& request, std::uint64_t max_frames) {
  WavFile file(request.wave_file.c_str());
  auto failed = [&file, &context] {
    file.close();
    context.report(kWaveWriteError);  // file messages appear whatever ShowErrors says
    return false;
  };
  if (!file.is_open()) return failed();
  const auto header = wav_header_for(format_, 0);
  if (!file.write(header.data(), header.size())) return failed();

  // A repeating song is rendered once; a song that will not end stops at the bound, and no file
  // grows past what its 32-bit sizes can tell.
  const auto align = static_cast<std::uint64_t>(format_.block_align());
  // Taking the smaller frame count before multiplying keeps the product from overflowing. With
  // 4-byte frames the limit is 4294967259 / 4 = 1073741814 frames, or 4294967256 bytes, so the
  // data ends on a whole frame.
  const std::uint64_t max_bytes = std::min(max_frames, (0xFFFFFFFFu - 36) / align) * align;
  std::vector<std::uint8_t> buffer(buffer_bytes_);
  std::uint64_t data_bytes = 0;
  while (data_bytes < max_bytes) {
    fill(context, buffer);
    // Cuts the last buffer at the bound. A song that ends earlier is checked only after a write,
    // so its file runs to the end of that buffer, trailing silence included.
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), max_bytes - data_bytes));
    if (!file.write(buffer.data(), count)) return failed();
    data_bytes += count;
    if (song_over(context)) break;
  }
  const auto size = static_cast<std::uint32_t>(data_bytes);
  // The sizes are known only now, so the header is written over the first one, which has the same
  // length. If close itself fails, the second close in failed does nothing.
  if (!file.write_at(0, wav_header_for(format_, size)) || !file.close()) return failed();
  return true;
}

void Synthesis::close() {
  close_output();
  release_buffers();
  draining_ = false;
}

void Synthesis::ring_out() { voices_.release_loops(); }

void Synthesis::release_wavetable() {
  // Dropped before the bank lets go of the samples, so that no later note is started from the old
  // pointer.
  samples_ = nullptr;
  wavetable::bank().release();
}

void Synthesis::play(engine::Context& context, const TMidiTrack& track, const TMidiEvent& event) {
  const auto channel = static_cast<std::uint8_t>(track.Channel & 15);
  if (event.Kind == kind::kProgramChange) {  // also on a muted track
    voices_.set_program(channel, event.Data[0]);
    // Otherwise the next note would put the track's own program back over this one. With a track
    // program of 5 and an event for 40, the note has to use 40.
    context.clear_pending_program(channel);
    return;
  }
  if (track.Mute != 0) return;
  // A note on with velocity 0 is a note off in MIDI and takes the branch below.
  if (event.Kind == kind::kNoteOn && event.Data[1] != 0) {
    if (context.take_pending_program(channel)) voices_.set_program(channel, track.Program);
    voices_.note_on(samples_, NoteOn{channel, event.Data[0], event.Data[1], track.Volume, context.position()});
  } else if (event.Kind == kind::kNoteOn || event.Kind == kind::kNoteOff) {
    voices_.note_off(channel, event.Data[0]);
  }
}

void Synthesis::begin_seek(engine::Context&) { voices_.silence(); }

// Only program changes have an effect here; a note passed in starts no voice.
void Synthesis::chase(engine::Context&, const TMidiTrack& track, const TMidiEvent& event) {
  if (event.Kind == kind::kProgramChange) voices_.set_program(static_cast<std::uint8_t>(track.Channel & 15), event.Data[0]);
}

void Synthesis::set_instrument_data(int index, std::uint32_t sample_rate_hz, std::uint8_t root_key,
                                    std::uint16_t loop_start, std::uint16_t loop_end) {
  // Tested first, so voices are retuned only for an index that has a sample in the loaded
  // collection.
  if (samples_ == nullptr || samples_->Sample(index) == nullptr) return;
  voices_.retune(index, sample_rate_hz, root_key, loop_start, loop_end);
}

}  // namespace orv::seqlib::synth
