// RIFF WAVE images: reading the PCM format and sound data, writing the 44-byte header.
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

// The canonical 44-byte header for `data_bytes` of sound in `format`.
void write_wav_header(const PcmFormat& format, std::uint32_t data_bytes, std::uint8_t out[44]);

}  // namespace orv::mm
