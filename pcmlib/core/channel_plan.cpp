/*
 * Settles where each file channel goes and which bytes of the sound play. An assignment is chosen
 * first; plan_playback then joins it with the format, counts the channels feeding each side and
 * picks the stream mode. The mixer later divides by those counts, so they must match the map.
 * sound_range stands apart and works on byte offsets alone.
 */
#include "core/channel_plan.h"

#include <algorithm>

namespace orv::pcmlib {

ChannelAssignment default_assignment(std::uint16_t channels) {
  ChannelAssignment a;
  if (channels <= 1) {
    a.map[0] = kBoth;
    return a;
  }
  a.stereo = true;
  a.map.fill(kBoth);
  a.map[0] = kLeft;
  a.map[1] = kRight;
  return a;
}

ChannelAssignment assignment_from_bytes(std::span<const std::uint8_t, kChniBytes> bytes) {
  ChannelAssignment a;
  a.stereo = bytes[0] != 0;
  for (std::size_t i = 0; i < kMaxChannels; ++i) {
    const std::uint8_t use = bytes[i + 1];
    a.map[i] = use <= kRight ? use : static_cast<std::uint8_t>(kUnused);
  }
  return a;
}

ChannelAssignment choose_assignment(std::uint16_t channels, const std::uint8_t* caller_map,
                                    const std::optional<std::array<std::uint8_t, kChniBytes>>& chni) {
  // caller_map is a bare pointer, so all 17 bytes must be readable behind it.
  if (caller_map) return assignment_from_bytes(std::span<const std::uint8_t, kChniBytes>(caller_map, kChniBytes));
  if (chni) return assignment_from_bytes(*chni);
  return default_assignment(channels);
}

PlayPlan plan_playback(const WaveFormat& format, const ChannelAssignment& assignment) {
  PlayPlan plan;
  plan.assignment = assignment;
  plan.source_channels = format.channels;
  plan.bits = format.bits_per_sample;
  plan.samples_per_second = format.samples_per_second;
  for (std::uint16_t c = 0; c < format.channels && c < kMaxChannels; ++c) {
    const std::uint8_t use = assignment.map[c];
    if (use == kBoth || use == kLeft) ++plan.left_count;
    if (use == kBoth || use == kRight) ++plan.right_count;
  }
  // Two channels mapped right, left still need mixing, because direct output cannot swap them.
  const bool mono_as_is = !assignment.stereo && format.channels == 1 && assignment.map[0] == kBoth;
  const bool stereo_as_is =
      assignment.stereo && format.channels == 2 && assignment.map[0] == kLeft && assignment.map[1] == kRight;
  plan.mode = mono_as_is || stereo_as_is ? StreamMode::direct : StreamMode::mixing;
  return plan;
}

SoundRange sound_range(std::uint32_t data_length, std::uint32_t start, std::uint32_t end, std::uint32_t frame_bytes) {
  const std::uint32_t frame = std::max<std::uint32_t>(frame_bytes, 1);
  // With 10 bytes, start 5, end 11 and frames of 4, stop is 8, skip 4 and the length 4. Limiting
  // start to stop keeps the subtraction from wrapping.
  const std::uint32_t stop = std::min(end, data_length) / frame * frame;
  const std::uint32_t skip = std::min(start, stop) / frame * frame;
  return {skip, stop - skip};
}

}  // namespace orv::pcmlib
