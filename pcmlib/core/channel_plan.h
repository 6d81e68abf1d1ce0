// How the channels of a file reach the output: the channel assignment, whether the data can go to
// the device unchanged, and the format the device gets.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/wave_layout.h"

namespace orv::pcmlib {

// Channel assignment values.
enum ChannelUse : std::uint8_t {
  kUnused = 0,
  kBoth = 1,
  kLeft = 2,
  kRight = 3,
};

struct ChannelAssignment {
  bool stereo = false;                          // the output is stereo
  std::array<std::uint8_t, kMaxChannels> map{};  // a ChannelUse per file channel
  bool operator==(const ChannelAssignment&) const = default;
};

// A mono file feeds both sides of a mono output; any other file puts channel 0 left, channel 1
// right and the rest on both sides of a stereo output.
ChannelAssignment default_assignment(std::uint16_t channels);
// 17 bytes: Stereo (nonzero = stereo), then the map of file channels 0..15. A map value outside
// 0..3 counts as an unused channel.
ChannelAssignment assignment_from_bytes(std::span<const std::uint8_t, kChniBytes> bytes);
// The caller's map wins over the file's "chni" chunk, which wins over the default.
ChannelAssignment choose_assignment(std::uint16_t channels, const std::uint8_t* caller_map,
                                    const std::optional<std::array<std::uint8_t, kChniBytes>>& chni);

enum class StreamMode : std::uint16_t {
  idle = 0,
  direct = 1,  // the file's samples go out unchanged
  mixing = 2,  // the file's channels are mixed into a mono or stereo output
  recording = 3,
};

struct PlayPlan {
  StreamMode mode = StreamMode::idle;
  ChannelAssignment assignment;
  std::uint16_t source_channels = 0;
  std::uint16_t bits = 0;
  std::uint32_t samples_per_second = 0;
  std::uint8_t left_count = 0;   // channels mapped both or left
  std::uint8_t right_count = 0;  // channels mapped both or right

  std::uint16_t output_channels() const { return assignment.stereo ? 2 : 1; }
  std::uint32_t sample_bytes() const { return bits == 16 ? 2u : 1u; }
  std::uint32_t source_frame_bytes() const { return source_channels * sample_bytes(); }
  std::uint32_t output_frame_bytes() const { return output_channels() * sample_bytes(); }
  // Bytes of file data that fill one output buffer of `buffer_size` bytes when mixing.
  std::uint64_t mixing_block_bytes(std::uint32_t buffer_size) const {
    const std::uint64_t bytes = std::uint64_t{buffer_size} * source_channels;
    return assignment.stereo ? bytes / 2 : bytes;
  }
};

PlayPlan plan_playback(const WaveFormat& format, const ChannelAssignment& assignment);

// The part of the sound that plays: `skip` bytes from the start of the data, then `length` bytes.
struct SoundRange {
  std::uint32_t skip = 0;
  std::uint32_t length = 0;
};
inline constexpr std::uint32_t kToTheEnd = 0xFFFFFFFF;
// Bytes start .. end of `data_length` bytes of sound, kept inside the data and on whole frames (a
// range that splits a frame would swap channels or the bytes of a sample).
SoundRange sound_range(std::uint32_t data_length, std::uint32_t start, std::uint32_t end, std::uint32_t frame_bytes);

}  // namespace orv::pcmlib
