// The 44-byte RIFF WAVE header of a recording: "RIFF", size, "WAVE", "fmt ", 16, the PCM format,
// "data", size. The two sizes are written when the recording stops.
#pragma once

#include <array>
#include <cstdint>

namespace orv::pcmlib {

inline constexpr std::size_t kRecordingHeaderBytes = 44;
inline constexpr std::uint32_t kRiffSizeOffset = 4;  // data bytes + 36
inline constexpr std::uint32_t kDataSizeOffset = 40;  // data bytes

struct RecordingFormat {
  std::uint32_t samples_per_second = 0;
  std::uint16_t channels = 0;
  std::uint16_t bits = 0;

  // As the recorder has always computed them: a sample is 2 bytes at 16 bits, else 1; bytes per
  // second count 2 channels only for a channel count of exactly 2.
  std::uint16_t block_align() const { return static_cast<std::uint16_t>(channels * (bits == 16 ? 2 : 1)); }
  std::uint32_t bytes_per_second() const { return samples_per_second * (bits == 16 ? 2u : 1u) * (channels == 2 ? 2u : 1u); }
};

// The header with both sizes 0.
std::array<std::uint8_t, kRecordingHeaderBytes> recording_header(const RecordingFormat& format);

}  // namespace orv::pcmlib
