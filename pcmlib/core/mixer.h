// Mixing the channels of a file into a mono or stereo output, frame by frame.
#pragma once

#include <cstdint>
#include <span>

#include "core/channel_plan.h"

namespace orv::pcmlib {

// Mixes the whole frames of `in` (plan.source_frame_bytes() each) into `out`, which must hold
// their output frames; returns the output bytes written.
//
// Mono: the sum of every channel in use, divided by the left count. Stereo: the left sum takes the
// channels mapped both or left, divided by the left count; the right sum likewise. A count of 0
// gives silence. 8-bit samples are unsigned around 128. Divisions truncate toward zero; a result
// outside the sample range (channels mapped right-only in a mono output add without being counted)
// is clipped rather than wrapped.
std::size_t mix_frames(const PlayPlan& plan, std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

// Peak levels of interleaved PCM, 0 .. 32767 for both sample sizes (an 8-bit sample counts 256
// times its distance from 128). A mono buffer gives the same level on both sides.
struct Level {
  std::uint16_t left = 0;
  std::uint16_t right = 0;
};
Level peak_level(std::span<const std::uint8_t> pcm, std::uint16_t channels, std::uint16_t bits);

}  // namespace orv::pcmlib
