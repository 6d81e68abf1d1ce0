// Mixing one output buffer: per output frame the due events, the voices' sum, the sample written,
// one step of the tick clock.
#pragma once

#include <cstdint>
#include <span>

#include "synth/transport.h"
#include "synth/voices.h"

namespace orv::seqlib::synth {

struct OutputFormat {
  std::uint32_t rate_hz = 22050;
  int bits = 8;      // 8 or 16
  int channels = 1;  // 2: the mono mix on both channels, one clock step per frame
  int block_align() const { return channels * (bits == 16 ? 2 : 1); }
};

// Fills whole frames of `out` (a trailing partial frame is left alone).
void mix_buffer(std::span<std::uint8_t> out, const OutputFormat& format, Transport& transport, Voices& voices,
                const TSampleCollection* samples);

}  // namespace orv::seqlib::synth
