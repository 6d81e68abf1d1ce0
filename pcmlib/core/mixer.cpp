/*
 * Mixes interleaved PCM into one or two output channels and measures peaks. mix_frames picks a
 * sample type by bit depth; mix_as then builds a Side per output channel from the plan and, for
 * each frame, sums the listed channels, divides and writes. The sample types turn stored bytes
 * into signed values around 0 and back, so the mixing loop is the same for both depths. No state
 * is kept between calls.
 */
#include "core/mixer.h"

#include <base/byte_reader.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace orv::pcmlib {

namespace {

// One side of the mix: the file channels that feed it, and the count it is divided by.
struct Side {
  std::array<std::uint8_t, kMaxChannels> channels{};
  std::size_t taken = 0;
  // Comes from the plan and can differ from taken: a mono output also takes right-only channels,
  // which the left count leaves out.
  int count = 0;
  // Division by the count as a multiplication: with m = 2^32 / count + 1, (n * m) >> 32 is n / count
  // exactly for every |n| below 2^20, and 16 channels of 16-bit samples stay below 2^19.
  std::uint64_t reciprocal = 0;

  // Works on the magnitude, since shifting a negative product would round down instead of toward
  // zero. For sum -7 and count 3 the reciprocal is 1431655766, the shifted product 2 and the
  // result -2.
  long divide(long sum) const {
    const std::uint64_t magnitude = static_cast<std::uint64_t>(sum < 0 ? -sum : sum);
    const auto quotient = static_cast<long>((magnitude * reciprocal) >> 32);
    return sum < 0 ? -quotient : quotient;
  }
};

Side side_of(const PlayPlan& plan, bool right, bool mono) {
  Side side;
  for (std::uint16_t c = 0; c < plan.source_channels && c < kMaxChannels; ++c) {
    const std::uint8_t use = plan.assignment.map[c];
    const bool takes = mono ? use != kUnused : (use == kBoth || use == (right ? kRight : kLeft));
    if (takes) side.channels[side.taken++] = static_cast<std::uint8_t>(c);
  }
  side.count = right ? plan.right_count : plan.left_count;
  // A count of 0 leaves the reciprocal at 0; mix_as tests for it and writes silence.
  if (side.count > 0) side.reciprocal = (std::uint64_t{1} << 32) / static_cast<std::uint64_t>(side.count) + 1;
  return side;
}

// Sample sizes: 8-bit samples are summed in 16 bits, 16-bit samples in 32.
struct Eight {
  using Sum = std::int16_t;
  static constexpr std::size_t kBytes = 1;
  static Sum read(const std::uint8_t* p) { return static_cast<Sum>(*p - 128); }
  // Clamping comes before the shift back to unsigned: a result of 200 becomes 127 and is stored as
  // 255, where a plain cast would wrap.
  static void write(std::uint8_t* p, long value) { *p = static_cast<std::uint8_t>(std::clamp(value, -128L, 127L) + 128); }
};
struct Sixteen {
  using Sum = std::int32_t;
  static constexpr std::size_t kBytes = 2;
  static Sum read(const std::uint8_t* p) { return static_cast<std::int16_t>(base::load_le16(p)); }
  static void write(std::uint8_t* p, long value) {
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(value, -32768L, 32767L)));
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>(v >> 8);
  }
};

template <typename Sample>
std::size_t mix_as(const PlayPlan& plan, std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  const bool mono = !plan.assignment.stereo;
  const std::size_t sides = mono ? 1 : 2;
  Side side[2] = {side_of(plan, false, mono), side_of(plan, true, mono)};
  const std::size_t in_frame = plan.source_frame_bytes();
  const std::size_t out_frame = sides * Sample::kBytes;
  // A partial frame at the end of the input is dropped.
  const std::size_t frames = in.size() / in_frame;
  assert(out.size() >= frames * out_frame);
  const std::uint8_t* src = in.data();
  std::uint8_t* dst = out.data();
  for (std::size_t f = 0; f < frames; ++f, src += in_frame, dst += out_frame) {
    // The left sample is written before the right sum is read, so in a stereo mix the two buffers
    // must not overlap.
    for (std::size_t s = 0; s < sides; ++s) {
      const Side& mixed = side[s];
      typename Sample::Sum sum = 0;
      for (std::size_t i = 0; i < mixed.taken; ++i) {
        sum = static_cast<typename Sample::Sum>(sum + Sample::read(src + mixed.channels[i] * Sample::kBytes));
      }
      Sample::write(dst + s * Sample::kBytes, mixed.count == 0 ? 0L : mixed.divide(sum));
    }
  }
  return frames * out_frame;
}

}  // namespace

std::size_t mix_frames(const PlayPlan& plan, std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  // Without channels the source frame would be 0 bytes long and the frame count a division by
  // zero.
  if (plan.source_channels == 0) return 0;
  return plan.bits == 16 ? mix_as<Sixteen>(plan, in, out) : mix_as<Eight>(plan, in, out);
}

Level peak_level(std::span<const std::uint8_t> pcm, std::uint16_t channels, std::uint16_t bits) {
  // A frame of 0 bytes would keep the loop below from ever advancing.
  if (channels == 0) return {};
  const std::size_t sample = bits == 16 ? 2 : 1;
  const std::size_t frame = sample * channels;
  int peak[2] = {0, 0};
  for (std::size_t at = 0; at + frame <= pcm.size(); at += frame) {
    for (std::uint16_t c = 0; c < channels && c < 2; ++c) {
      const std::uint8_t* p = pcm.data() + at + c * sample;
      const int magnitude = bits == 16 ? std::abs(static_cast<int>(static_cast<std::int16_t>(base::load_le16(p))))
                                       : std::abs(static_cast<int>(*p) - 128) * 256;
      // The lowest sample of either size gives 32768, one above the top of the scale, and is cut
      // to 32767.
      peak[c] = std::max(peak[c], std::min(magnitude, 32767));
    }
  }
  if (channels == 1) peak[1] = peak[0];
  return {static_cast<std::uint16_t>(peak[0]), static_cast<std::uint16_t>(peak[1])};
}

}  // namespace orv::pcmlib
