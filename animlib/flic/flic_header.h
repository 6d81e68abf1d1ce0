// The 128-byte FLIC file header: the few fields the decoder reads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace orv::animlib {

inline constexpr std::size_t kFlicHeaderSize = 128;
inline constexpr std::uint16_t kFliMagic = 0xAF11;
inline constexpr std::uint16_t kFlcMagic = 0xAF12;
inline constexpr std::size_t kFirstFrameField = 80;  // FLC: file offset of the first frame

enum class FlicKind { kFli, kFlc };

struct FlicHeader {
  FlicKind kind = FlicKind::kFli;
  std::uint16_t frames = 0;  // not counting the ring frame some files append
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint32_t speed = 0;        // FLI: 1/70 s; FLC: milliseconds
  std::uint32_t first_frame = 0;  // file offset of frame 0
};

// Null when fewer than 128 bytes are given or the magic is neither FLI nor FLC.
std::optional<FlicHeader> parse_flic_header(std::span<const std::uint8_t> bytes);

// Milliseconds between frames as the player times them (before 0 is raised to 10 ms).
std::uint32_t frame_period_ms(const FlicHeader& header);

}  // namespace orv::animlib
