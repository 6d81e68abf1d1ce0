// The PCM formats the wave devices take.
#pragma once

#include <platform/mmsystem_devices.h>

#include <cstdint>

namespace orv::mm {

struct PcmFormat {
  std::uint32_t rate_hz = 0;
  std::uint16_t channels = 0;
  std::uint16_t bits = 0;

  std::uint32_t block_align() const { return static_cast<std::uint32_t>(channels) * (bits / 8u); }
  std::uint32_t bytes_per_second() const { return rate_hz * block_align(); }
  // Microseconds that `bytes` take to play, rounded down.
  std::int64_t duration_us(std::uint64_t bytes) const {
    return static_cast<std::int64_t>(bytes * 1000000ull / bytes_per_second());
  }
  // Bytes played after `us` microseconds, whole frames only.
  std::uint64_t bytes_after_us(std::int64_t us) const {
    const std::uint64_t frames = static_cast<std::uint64_t>(us) * rate_hz / 1000000ull;
    return frames * block_align();
  }
  bool operator==(const PcmFormat&) const = default;
};

// PCM, 8 or 16 bits, 1 or 2 channels, 8000 .. 48000 Hz, with nBlockAlign and nAvgBytesPerSec
// consistent: MMSYSERR_NOERROR and the format, else WAVERR_BADFORMAT (or MMSYSERR_INVALPARAM for
// a null pointer).
inline MMRESULT check_pcm_format(const WAVEFORMAT* wf, PcmFormat& out) {
  if (!wf) return MMSYSERR_INVALPARAM;
  if (wf->wFormatTag != WAVE_FORMAT_PCM) return WAVERR_BADFORMAT;
  // The caller passes the WAVEFORMAT at the start of a PCMWAVEFORMAT for PCM.
  const auto* pcm = reinterpret_cast<const PCMWAVEFORMAT*>(wf);
  PcmFormat f{wf->nSamplesPerSec, wf->nChannels, pcm->wBitsPerSample};
  if (f.channels < 1 || f.channels > 2) return WAVERR_BADFORMAT;
  if (f.bits != 8 && f.bits != 16) return WAVERR_BADFORMAT;
  if (f.rate_hz < 8000 || f.rate_hz > 48000) return WAVERR_BADFORMAT;
  if (wf->nBlockAlign != f.block_align() || wf->nAvgBytesPerSec != f.bytes_per_second()) return WAVERR_BADFORMAT;
  out = f;
  return MMSYSERR_NOERROR;
}

}  // namespace orv::mm
