/*
 * Plays a wave file through two alternating device buffers, or records from a device into a new
 * file, with one set of state for both. A start opens file and device and prepares both slots;
 * from then on each service call reads the done flags in the headers, moves data and queues the
 * buffers again, until stop_locked winds up. Public methods take the recursive lock, and the
 * private ones expect it to be held. Reported start failures go through fail, which like
 * stop_locked relies on release_everything to undo whatever has been set up so far.
 */
#include "exports/voice_stream.h"

#include <platform/global_memory.h>

#include <algorithm>
#include <new>

#include "core/wave_layout.h"
#include "exports/platform_glue.h"
#include "resources/pcmlib/strings.h"

namespace orv::pcmlib {

namespace {

constexpr DWORD kMaxBlockBytes = 0xFFFFFFFF;
// The mixing block has a few bytes to spare beyond one buffer's worth of file data.
constexpr std::uint64_t kMixingSlack = 4;

// The cast by way of int extends the sign, so -3 becomes 0xFFFFFFFD rather than 65533, which could
// pass for a device index.
UINT device_number(std::int16_t device) {
  // -1 is the mapper; any other negative number names no device and is refused by the driver.
  return device == -1 ? WAVE_MAPPER : static_cast<UINT>(static_cast<int>(device));
}

DWORD callback_flags(HWND wnd) { return wnd ? CALLBACK_WINDOW : CALLBACK_NULL; }

PCMWAVEFORMAT device_format(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits, std::uint16_t block_align,
                            std::uint32_t bytes_per_second) {
  PCMWAVEFORMAT f{};
  f.wf.wFormatTag = WAVE_FORMAT_PCM;
  f.wf.nChannels = channels;
  f.wf.nSamplesPerSec = rate;
  f.wf.nAvgBytesPerSec = bytes_per_second;
  f.wf.nBlockAlign = block_align;
  f.wBitsPerSample = bits;
  return f;
}

// The format the input device gets, as the recorder has always computed it: a sample is 2 bytes at
// 16 bits, else 1; bytes per second count 2 channels only for a channel count of exactly 2.
PCMWAVEFORMAT recording_device_format(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits) {
  // For example, 44100 Hz with 2 channels at 16 bits gives a block of 4 bytes and 176400 bytes per
  // second.
  const std::uint32_t sample = bits == 16 ? 2u : 1u;
  return device_format(rate, channels, bits, static_cast<std::uint16_t>(channels * sample),
                       rate * sample * (channels == 2 ? 2u : 1u));
}

}  // namespace

// Expects an empty block, since the handle is overwritten. The size comes in as 64 bits so that
// one too large for the DWORD below is refused instead of being cut down to a small block.
bool VoiceStream::Block::allocate(std::uint64_t size) {
  if (size == 0 || size > kMaxBlockBytes) return false;
  handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, static_cast<DWORD>(size));
  if (!handle) return false;
  bytes = static_cast<std::uint8_t*>(GlobalLock(handle));
  if (!bytes) {
    release();
    return false;
  }
  return true;
}

// Unlocks before freeing, and clears both fields so that a second call does nothing. It also copes
// with a handle whose lock failed, where bytes is null.
void VoiceStream::Block::release() {
  if (handle) {
    if (bytes) GlobalUnlock(handle);
    GlobalFree(handle);
  }
  handle = nullptr;
  bytes = nullptr;
}

// The stream is built on the first call, and every export shares that one object.
VoiceStream& voice() {
  static VoiceStream stream;
  return stream;
}

bool VoiceStream::fail_no_memory(bool show) {
  std::lock_guard guard(mutex_);
  return fail(strings::kNoMemory, show);
}

// Always returns false, so callers can write "return fail(...)". Everything is released before the
// box appears: if the box lets messages through, a service call that re-enters on this thread gets
// past the recursive lock but finds the stream idle. The id is stored after the release and stays
// until the next start.
bool VoiceStream::fail(UINT text_id, bool show) {
  release_everything();
  last_failure_ = text_id;
  if (show) glue::show_stop_message(text_id);
  return false;
}

// Maps a driver result to a text. WAVERR_STILLPLAYING means a device in use for output only; for
// input it counts as a general driver error, like any code not listed.
bool VoiceStream::fail_device(MMRESULT result, bool output, bool show) {
  switch (result) {
    case MMSYSERR_BADDEVICEID: return fail(strings::kNoDevice, show);
    case MMSYSERR_ALLOCATED: return fail(strings::kDeviceInUse, show);
    case WAVERR_STILLPLAYING: return fail(output ? strings::kDeviceInUse : strings::kDriverError, show);
    case MMSYSERR_NODRIVER: return fail(strings::kNoDriver, show);
    case MMSYSERR_NOMEM: return fail(strings::kNoMemory, show);
    case WAVERR_BADFORMAT: return fail(strings::kUnsupportedFormat, show);
    default: return fail(strings::kDriverError, show);
  }
}

bool VoiceStream::allocate_buffers(bool show) {
  // Callers round the size down to a multiple of 4, so a request for 0 to 3 bytes arrives here as
  // 0.
  if (buffer_size_ == 0) return fail(strings::kNoMemory, show);
  // Asks for room for three buffers though two are allocated, which leaves a margin: buffers of
  // 4096 bytes need 12288 free. The 3ull keeps the product in 64 bits, as three times a large
  // DWORD would wrap.
  if (glue::free_memory_bytes() < 3ull * buffer_size_) return fail(strings::kNoMemory, show);
  for (Slot& slot : slots_) {
    if (!slot.data.allocate(buffer_size_) || !slot.header_block.allocate(sizeof(WAVEHDR))) {
      return fail(strings::kNoMemory, show);
    }
    // The header is built inside its own global block and is never destroyed separately; freeing
    // the block ends it. The driver keeps using this address, so it must not move before the
    // header is unprepared.
    slot.header = new (slot.header_block.bytes) WAVEHDR{};
    slot.header->lpData = reinterpret_cast<LPSTR>(slot.data.bytes);
    slot.header->dwBufferLength = buffer_size_;
    slot.queued_as = 0;
    slot.level.reset();
  }
  return true;
}

bool VoiceStream::start_output(const OutputRequest& request) {
  std::lock_guard guard(mutex_);
  // Stopping comes before any check of the request, so even a start for device -2 ends the running
  // stream and clears the last failure.
  stop_locked();
  last_failure_ = 0;
  if (request.device == -2) return false;
  const bool show = request.show_errors;

  file_ = request.file_name ? _lopen(request.file_name, OF_READ | OF_SHARE_DENY_WRITE) : HFILE_ERROR;
  if (file_ == HFILE_ERROR) return fail(strings::kReadError, show);
  glue::FileSource source(file_);
  WaveLayout layout;
  switch (read_wave_layout(source, request.file_offset, layout)) {
    case LayoutError::none: break;
    case LayoutError::read_error: return fail(strings::kReadError, show);
    case LayoutError::unknown_format: return fail(strings::kUnknownFormat, show);
  }
  plan_ = plan_playback(layout.format, choose_assignment(layout.format.channels, request.channel_map, layout.chni));
  // A file without sound is no reported failure: the handle is closed, last_failure_ stays 0 and
  // no box is shown.
  if (layout.data_length == 0) {
    release_everything();
    return false;
  }

  // Rounds down to a multiple of 4, so 4099 becomes 4096. The mixing block is sized from the
  // rounded value, so this has to come first.
  buffer_size_ = request.buffer_size / 4 * 4;
  if (plan_.mode == StreamMode::mixing) {
    // mixing_bytes_ is the file data read for one output buffer. The slack goes into the
    // allocation only and is not added to the reads.
    mixing_bytes_ = plan_.mixing_block_bytes(buffer_size_);
    if (mixing_bytes_ == 0 || !mixing_.allocate(mixing_bytes_ + kMixingSlack)) return fail(strings::kNoMemory, show);
  }

  const std::uint16_t out_channels = plan_.output_channels();
  const auto block_align = static_cast<std::uint16_t>(out_channels * plan_.sample_bytes());
  const PCMWAVEFORMAT format = device_format(plan_.samples_per_second, out_channels, plan_.bits, block_align,
                                             plan_.samples_per_second * block_align);

  // A range without sound starts all the same; its first service finds nothing to play and ends it.
  const SoundRange range = sound_range(layout.data_length, request.start_offset, request.end_offset, plan_.source_frame_bytes());
  // The skip counts from the start of the sound data, not from the start of the file. From here on
  // the file is read strictly in sequence, so the position is set just this once.
  if (!glue::seek_to(file_, layout.data_position + range.skip)) return fail(strings::kUnknownFormat, show);
  remaining_ = range.length;

  const MMRESULT opened = waveOutOpen(&out_, device_number(request.device), &format.wf,
                                      reinterpret_cast<DWORD_PTR>(request.wnd), 0, callback_flags(request.wnd));
  if (opened != MMSYSERR_NOERROR) {
    // A failed open must leave no handle behind, or release_everything would reset and close it.
    out_ = nullptr;
    return fail_device(opened, true, show);
  }
  mode_ = plan_.mode;
  if (!allocate_buffers(show)) return false;
  for (Slot& slot : slots_) {
    if (MMRESULT r = waveOutPrepareHeader(out_, slot.header, sizeof(WAVEHDR)); r != MMSYSERR_NOERROR) {
      return fail_device(r, true, show);
    }
    // Set for each slot as it succeeds, so that a failure on the second one unprepares only the
    // first.
    slot.prepared = true;
    // Marks the empty buffer as already played, because filling takes only buffers with this flag.
    // It has to follow the prepare call, which works on the same flags.
    slot.header->dwFlags |= WHDR_DONE;
  }
  service_playback();
  return true;
}

bool VoiceStream::start_input(const InputRequest& request) {
  std::lock_guard guard(mutex_);
  stop_locked();
  last_failure_ = 0;
  recording_error_.clear();
  // Returns before the file is created, so an existing recording of that name keeps its contents.
  if (request.device == -2) return false;
  const bool show = request.show_errors;

  // A start that fails takes the file it created away again.
  auto discard = [&](bool ok) {
    if (!ok) recording_.discard();
    return ok;
  };
  const base::WavFormat file_format{request.channels, request.samples_per_second, request.bits};
  // The file comes before the device, so a name that can't be created never opens the device. The
  // reason is copied because recording_error reports the stream's copy.
  if (!recording_.create(request.file_name, file_format)) {
    recording_error_ = recording_.error();
    return fail(strings::kWriteError, show);
  }
  const PCMWAVEFORMAT format = recording_device_format(request.samples_per_second, request.channels, request.bits);
  const MMRESULT opened = waveInOpen(&in_, device_number(request.device), &format.wf,
                                     reinterpret_cast<DWORD_PTR>(request.wnd), 0, callback_flags(request.wnd));
  if (opened != MMSYSERR_NOERROR) {
    in_ = nullptr;
    return discard(fail_device(opened, false, show));
  }
  buffer_size_ = request.buffer_size / 4 * 4;
  record_channels_ = request.channels;
  record_bits_ = request.bits;
  if (!allocate_buffers(show)) return discard(false);
  for (Slot& slot : slots_) {
    if (MMRESULT r = waveInPrepareHeader(in_, slot.header, sizeof(WAVEHDR)); r != MMSYSERR_NOERROR) {
      return discard(fail_device(r, false, show));
    }
    slot.prepared = true;
  }
  // Set before the first buffer is queued, as service ignores messages while the mode is idle.
  // Failures below go through release_everything and not stop_locked, so no sizes are written to a
  // file that is about to be removed.
  mode_ = StreamMode::recording;
  for (Slot& slot : slots_) {
    if (MMRESULT r = waveInAddBuffer(in_, slot.header, sizeof(WAVEHDR)); r != MMSYSERR_NOERROR) {
      return discard(fail_device(r, false, show));
    }
    // The counter only grows and is never reset, so comparing two slots always tells which was
    // queued first.
    slot.queued_as = ++queue_counter_;
  }
  if (MMRESULT r = waveInStart(in_); r != MMSYSERR_NOERROR) return discard(fail_device(r, false, show));
  return true;
}

bool VoiceStream::fill_for_playback(Slot& slot) {
  WAVEHDR* h = slot.header;
  // A buffer the device still holds is left alone. With nothing left to read, a done buffer keeps
  // its flag, which is how service_playback sees the end.
  if (!(h->dwFlags & WHDR_DONE) || remaining_ == 0) return true;
  const bool mixing = mode_ == StreamMode::mixing;
  std::uint8_t* target = mixing ? mixing_.bytes : slot.data.bytes;
  // With 10000 bytes left and direct buffers of 4096, successive reads ask for 4096, 4096 and 1808
  // bytes, and remaining_ goes to 5904, 1808 and 0.
  const auto want = static_cast<UINT>(std::min<std::uint64_t>(mixing ? mixing_bytes_ : buffer_size_, remaining_));
  const UINT got = _lread(file_, target, want);
  if (got == static_cast<UINT>(HFILE_ERROR)) {
    stop_locked();
    return false;
  }
  // A file that ends before its data chunk does plays what it has, then the sound is over.
  remaining_ = got < want ? 0 : remaining_ - got;
  std::size_t length = 0;
  if (mixing) {
    length = mix_frames(plan_, {target, got}, {slot.data.bytes, buffer_size_});
  } else {
    // Only whole frames go to the device: with frames of 4 bytes, 1003 bytes read become 1000.
    length = got / plan_.source_frame_bytes() * plan_.source_frame_bytes();
  }
  if (length == 0) return true;
  h->dwBufferLength = static_cast<DWORD>(length);
  // Prepared and nothing else means filled but not yet queued, the state service_playback looks
  // for. The assignment also drops WHDR_DONE, so the buffer isn't filled again before it has
  // played.
  h->dwFlags = WHDR_PREPARED;
  slot.level.reset();  // measured when asked for: most hosts never ask
  return true;
}

// Fills both buffers before queueing either, then ends the stream once no data is left and both
// have come back. Since it goes by the flags, a call with nothing finished changes nothing.
void VoiceStream::service_playback() {
  for (Slot& slot : slots_) {
    // A read error has already stopped the stream, and the headers are gone with it, so nothing
    // below may run.
    if (!fill_for_playback(slot)) return;
  }
  for (Slot& slot : slots_) {
    if (slot.header->dwFlags != WHDR_PREPARED) continue;
    if (waveOutWrite(out_, slot.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
      stop_locked();  // the device is gone: nothing would ever come back
      return;
    }
    slot.queued_as = ++queue_counter_;
  }
  const bool both_done = std::all_of(slots_.begin(), slots_.end(), [](const Slot& s) { return (s.header->dwFlags & WHDR_DONE) != 0; });
  if (remaining_ == 0 && both_done) stop_locked();
}

bool VoiceStream::write_recorded(bool requeue) {
  // The device fills buffers in the order they were added; write them in that order.
  std::array<Slot*, 2> order{&slots_[0], &slots_[1]};
  // If slot 0 was queued as number 6 and slot 1 as number 5, slot 1 holds the older sound and goes
  // first.
  if (order[1]->queued_as < order[0]->queued_as) std::swap(order[0], order[1]);
  std::array<Slot*, 2> written{};
  std::size_t written_count = 0;
  for (Slot* slot : order) {
    WAVEHDR* h = slot->header;
    // Stops at the first buffer still out, even if the other is done, because writing the newer
    // one first would put the sound out of order.
    if (!(h->dwFlags & WHDR_DONE)) break;
    const UINT n = h->dwBytesRecorded;
    if (n > 0) {
      const std::uint32_t w = recording_.append({slot->data.bytes, n});
      if (w < n) {
        // Keeps stop_locked from writing further buffers behind the gap this failure left in the
        // file.
        write_failed_ = true;
        h->dwFlags = WHDR_PREPARED;
        return false;
      }
      record_level_ = peak_level({slot->data.bytes, n}, record_channels_, record_bits_);
    }
    // Dropping the done flag keeps the final pass in stop_locked from writing this buffer a second
    // time.
    h->dwFlags = WHDR_PREPARED;
    written[written_count++] = slot;
  }
  // The final pass stops here: the device has been reset and must get no more buffers.
  if (!requeue || mode_ != StreamMode::recording) return true;
  for (std::size_t i = 0; i < written_count; ++i) {
    Slot* slot = written[i];
    if (slot->header->dwFlags != WHDR_PREPARED) continue;
    // write_failed_ stays false in this case, so the stop that follows still writes any buffer
    // that comes back full.
    if (waveInAddBuffer(in_, slot->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return false;
    slot->queued_as = ++queue_counter_;
  }
  return true;
}

void VoiceStream::service_recording() {
  if (!write_recorded(true)) stop_locked();
}

void VoiceStream::service(UINT msg) {
  // The number serves as a filter only. Either message services whichever stream runs, and the
  // flags decide what is done, so a host without a window can call this at any time.
  if (msg != MM_WOM_DONE && msg != MM_WIM_DATA) return;
  std::lock_guard guard(mutex_);
  if (mode_ == StreamMode::direct || mode_ == StreamMode::mixing) {
    service_playback();
  } else if (mode_ == StreamMode::recording) {
    service_recording();
  }
}

void VoiceStream::stop_locked() {
  if (mode_ == StreamMode::idle) return;
  if (mode_ == StreamMode::recording) {
    // The reset hands back the buffers still queued, the current one with what it holds so far, so
    // the last part of the sound can be written. Going idle next keeps write_recorded from
    // queueing them again.
    waveInReset(in_);
    mode_ = StreamMode::idle;
    if (!write_failed_) write_recorded(false);
    (void)recording_.finish();  // a failure is kept in the file's error
    // Copied here because the next recording clears the file's own error.
    recording_error_ = recording_.error();
  }
  release_everything();
}

// Can be called at any stage of a start, since null handles and unprepared slots are skipped. The
// order matters: the reset takes the buffers back from the driver, then they are unprepared, then
// the device is closed, and only then is their memory freed. last_failure_ and recording_error_
// are left alone so they can be read afterwards.
void VoiceStream::release_everything() {
  if (out_) {
    waveOutReset(out_);
    for (Slot& slot : slots_) {
      if (slot.prepared) waveOutUnprepareHeader(out_, slot.header, sizeof(WAVEHDR));
    }
  }
  if (in_) {
    waveInReset(in_);
    for (Slot& slot : slots_) {
      if (slot.prepared) waveInUnprepareHeader(in_, slot.header, sizeof(WAVEHDR));
    }
  }
  if (file_ != HFILE_ERROR) _lclose(file_);
  file_ = HFILE_ERROR;
  recording_.close();
  mode_ = StreamMode::idle;
  if (out_) waveOutClose(out_);
  if (in_) waveInClose(in_);
  out_ = nullptr;
  in_ = nullptr;
  mixing_.release();
  mixing_bytes_ = 0;
  for (Slot& slot : slots_) {
    slot.data.release();
    slot.header_block.release();
    slot.header = nullptr;
    slot.prepared = false;
    slot.queued_as = 0;
    slot.level.reset();
  }
  paused_ = false;
  write_failed_ = false;
  remaining_ = 0;
  record_level_ = {};
}

void VoiceStream::stop() {
  std::lock_guard guard(mutex_);
  stop_locked();
}

void VoiceStream::pause() {
  std::lock_guard guard(mutex_);
  // Only playback can be paused. While idle there is no output handle, and a recording leaves
  // paused_ false.
  if (mode_ != StreamMode::direct && mode_ != StreamMode::mixing) return;
  paused_ = true;
  waveOutPause(out_);
}

void VoiceStream::resume() {
  std::lock_guard guard(mutex_);
  if (mode_ != StreamMode::direct && mode_ != StreamMode::mixing) return;
  paused_ = false;
  waveOutRestart(out_);
}

StreamMode VoiceStream::mode() const {
  std::lock_guard guard(mutex_);
  return mode_;
}

bool VoiceStream::paused() const {
  std::lock_guard guard(mutex_);
  return paused_;
}

void VoiceStream::position(MMTIME* time) const {
  std::lock_guard guard(mutex_);
  if (!time) return;
  if (mode_ == StreamMode::direct || mode_ == StreamMode::mixing) {
    waveOutGetPosition(out_, time, sizeof(MMTIME));
  } else if (mode_ == StreamMode::recording) {
    waveInGetPosition(in_, time, sizeof(MMTIME));
  }
}

Level VoiceStream::level() const {
  std::lock_guard guard(mutex_);
  if (mode_ == StreamMode::recording) return record_level_;
  // Has to come before the loop, as an idle stream's slots have null headers.
  if (mode_ == StreamMode::idle) return {};
  // The buffer that plays is the one queued first among those still queued.
  const Slot* playing = nullptr;
  for (const Slot& slot : slots_) {
    if (!(slot.header->dwFlags & WHDR_INQUEUE)) continue;
    // The lower number plays first: with slots queued as 5 and 4, the one with 4 is playing.
    if (!playing || slot.queued_as < playing->queued_as) playing = &slot;
  }
  if (!playing) return {};
  // The buffer stays as filled while the device plays it.
  if (!playing->level) {
    // Measures just the filled part, which dwBufferLength holds, and keeps the result in the slot
    // so that repeated calls don't scan it again. The next fill clears it.
    playing->level = peak_level({playing->data.bytes, playing->header->dwBufferLength}, plan_.output_channels(), plan_.bits);
  }
  return *playing->level;
}

// Returns a copy made under the lock, so the caller's text doesn't change when another recording
// starts.
std::string VoiceStream::recording_error() const {
  std::lock_guard guard(mutex_);
  return recording_error_;
}

UINT VoiceStream::last_failure() const {
  std::lock_guard guard(mutex_);
  return last_failure_;
}

}  // namespace orv::pcmlib
