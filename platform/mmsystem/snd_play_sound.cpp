// sndPlaySound: one sound at a time on the wave mapper, from a RIFF WAVE file or image.
#include <platform/clock.h>
#include <platform/mmio.h>
#include <platform/mmsystem_devices.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "mmsystem/sound_player.h"
#include "mmsystem/wav_file.h"

namespace orv::mm {
namespace {

// Its raw address is the callback instance given to waveOutOpen, and the device works on its
// header while playing, so a Sound must stay put and outlive its open device.
struct Sound {
  HWAVEOUT device = nullptr;
  WAVEHDR header{};
  std::vector<std::uint8_t> owned;  // the file's bytes; a memory image stays the caller's
  bool loop = false;
  std::atomic<bool> stopping{false};
  std::atomic<bool> done{false};
};

// Recursive because waveOutOpen can ask for a release on the thread already inside sndPlaySound:
// the second lock succeeds and finds no current sound, since stop_locked has just cleared it.
std::recursive_mutex& player_mutex() {
  static std::recursive_mutex m;
  return m;
}
std::shared_ptr<Sound>& current() {
  static std::shared_ptr<Sound> s;
  return s;
}
std::mutex done_mutex;
std::condition_variable done_cv;

// Takes done_mutex but not player_mutex, which stop_locked holds across waveOutReset while the
// buffer comes back.
void CALLBACK sound_done(HWAVEOUT device, UINT msg, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
  if (msg != WOM_DONE) return;
  auto* sound = reinterpret_cast<Sound*>(instance);
  if (sound->loop && !sound->stopping.load()) {
    // A failed write falls through and marks the sound done, so that its device can still be
    // released.
    if (waveOutWrite(device, &sound->header, sizeof sound->header) == MMSYSERR_NOERROR) return;
  }
  {
    // Stored under the mutex so that a waiter between testing done and going to sleep cannot miss
    // the notification.
    std::lock_guard guard(done_mutex);
    sound->done.store(true);
  }
  done_cv.notify_all();
}

// Caller holds player_mutex().
void stop_locked() {
  auto& sound = current();
  if (!sound) return;
  // Set before the reset, which hands the buffer back: a looping sound would otherwise queue it
  // again from sound_done.
  sound->stopping.store(true);
  waveOutReset(sound->device);
  waveOutUnprepareHeader(sound->device, &sound->header, sizeof sound->header);
  waveOutClose(sound->device);
  sound.reset();
}

bool load_file(LPCSTR name, std::vector<std::uint8_t>& bytes) {
  HMMIO file = mmioOpen(const_cast<LPSTR>(name), nullptr, MMIO_READ | MMIO_DENYWRITE);
  if (!file) return false;
  const LONG size = mmioSeek(file, 0, SEEK_END);
  // mmioSeek returns the new position, so 0 means success here; an empty file or a failed seek
  // (-1) is refused.
  bool ok = size > 0 && mmioSeek(file, 0, SEEK_SET) == 0;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(size));
    ok = mmioRead(file, reinterpret_cast<char*>(bytes.data()), size) == size;
  }
  mmioClose(file, 0);
  return ok;
}

void wait_until_done(Sound& sound) {
  if (orv::clock::kind() == orv::clock::Kind::manual) {
    // Nothing else moves the manual clock while we wait: step it to each event until the end.
    while (!sound.done.load() && orv::clock::run_next_event()) {
    }
    return;
  }
  std::unique_lock lock(done_mutex);
  done_cv.wait(lock, [&] { return sound.done.load(); });
}

}  // namespace

bool sound_player_release_if_finished() {
  std::unique_lock lock(player_mutex(), std::try_to_lock);
  if (!lock.owns_lock()) return true;  // sndPlaySound itself is opening the device
  auto& sound = current();
  if (!sound) return true;
  if (!sound->done.load()) return false;
  stop_locked();
  return true;
}

}  // namespace orv::mm

BOOL sndPlaySound(LPCSTR name, UINT flags) {
  using namespace orv::mm;
  std::unique_lock lock(player_mutex());
  auto& sound = current();
  if (sound && !sound->done.load() && (flags & SND_NOSTOP) && name) return FALSE;
  // The old sound is gone before the new one is loaded, so a call that then fails leaves silence.
  stop_locked();
  if (!name) return TRUE;

  auto next = std::make_shared<Sound>();
  std::span<const std::uint8_t> image;
  if (flags & SND_MEMORY) {
    // The image's length is not passed: the RIFF header gives it.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name);
    // Little-endian, and not counting the first eight bytes: 24 08 00 00 gives 0x824 = 2084, so
    // the image is 2092 bytes long.
    const std::uint32_t riff_size = static_cast<std::uint32_t>(bytes[4] | (bytes[5] << 8) | (bytes[6] << 16)) |
                                    (static_cast<std::uint32_t>(bytes[7]) << 24);
    if (bytes[0] != 'R' || bytes[1] != 'I' || bytes[2] != 'F' || bytes[3] != 'F' || riff_size > 0x7FFFFFF0u) return FALSE;
    image = {bytes, static_cast<std::size_t>(riff_size) + 8};
  } else {
    if (!load_file(name, next->owned)) return FALSE;
    image = next->owned;
  }
  WavImage wav;
  if (parse_wav(image, wav) != WavError::none || wav.data.empty()) return FALSE;

  PCMWAVEFORMAT format{};
  format.wf.wFormatTag = WAVE_FORMAT_PCM;
  format.wf.nChannels = wav.format.channels;
  format.wf.nSamplesPerSec = wav.format.rate_hz;
  format.wf.nAvgBytesPerSec = wav.format.bytes_per_second();
  format.wf.nBlockAlign = static_cast<WORD>(wav.format.block_align());
  format.wBitsPerSample = wav.format.bits;
  if (waveOutOpen(&next->device, WAVE_MAPPER, &format.wf, reinterpret_cast<DWORD_PTR>(&sound_done),
                  reinterpret_cast<DWORD_PTR>(next.get()), CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
    return FALSE;
  }
  // A synchronous loop would never finish its wait, so SND_LOOP counts only together with
  // SND_ASYNC.
  next->loop = (flags & SND_LOOP) && (flags & SND_ASYNC);
  // Points into next->owned or into the caller's own image, which must therefore stay in place
  // until the sound ends.
  next->header.lpData = const_cast<LPSTR>(reinterpret_cast<const char*>(wav.data.data()));
  next->header.dwBufferLength = static_cast<DWORD>(wav.data.size());
  waveOutPrepareHeader(next->device, &next->header, sizeof next->header);
  if (waveOutWrite(next->device, &next->header, sizeof next->header) != MMSYSERR_NOERROR) {
    waveOutUnprepareHeader(next->device, &next->header, sizeof next->header);
    waveOutClose(next->device);
    return FALSE;
  }
  sound = std::move(next);
  if (!(flags & SND_ASYNC)) {
    // Held here too, so that a stop from another thread while we wait frees nothing we use.
    std::shared_ptr<Sound> playing = sound;
    lock.unlock();
    wait_until_done(*playing);
    lock.lock();
    // While unlocked, another call may have stopped this sound or started a different one, which
    // must not be cut off here.
    if (current() == playing) stop_locked();
  }
  return TRUE;
}
