// RIFF WAVE images: reading the PCM format and sound data (<base/wav_writer.h> writes them).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "mmsystem/pcm_format.h"

namespace orv::mm {

struct WavImage {
  PcmFormat format;
  std::span<const std::uint8_t> data;  // the sound bytes, inside the image
};

enum class WavError { none, not_riff_wave, no_format, not_pcm, bad_format, no_data };

// Reads "RIFF" size "WAVE" and its chunks in any order; chunk sizes are clamped to the bytes
// present (a "data" chunk cut short by the end of the image keeps what is there), odd chunks are
// padded as RIFF wants. The format must be PCM, 1..2 channels, 8 or 16 bits, 1..192000 Hz.
WavError parse_wav(std::span<const std::uint8_t> image, WavImage& out);
const char* describe(WavError error);

}  // namespace orv::mm
