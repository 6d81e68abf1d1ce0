// The largest FLIC frames ANIMLIB decodes.
//
// A FLIC header may claim up to 65535 x 65535 pixels, a 4 GiB frame buffer for a file of a few
// bytes. Real animations are far smaller (the format was made for 320 x 200 screens; the largest
// in use are video-sized), so frames with a side over 16384 pixels or more than 64 Mpixel (a 64 MiB
// frame buffer, eight times a 3840 x 2160 picture) are refused as a block the system cannot give.
// The side bound also keeps the stride of a row within the seek record's 16-bit field.
#pragma once

#include <cstdint>

namespace orv::animlib {

inline constexpr std::uint32_t kMaxFrameSide = 16384;
inline constexpr std::uint64_t kMaxFramePixels = 64ull * 1024 * 1024;

constexpr bool frame_size_supported(std::uint32_t width, std::uint32_t height) {
  return width <= kMaxFrameSide && height <= kMaxFrameSide &&
         std::uint64_t{width} * height <= kMaxFramePixels;
}

}  // namespace orv::animlib
