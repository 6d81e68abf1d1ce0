/*
 * Fills an output buffer with the mixed voices in one of four sample layouts. The layout is chosen
 * once per buffer, and the chosen loop then runs frame by frame. The transport gets the voices
 * before they are mixed, so what it changes is heard in the same frame.
 */
#include "synth/mixer.h"

namespace orv::seqlib::synth {

namespace {

// One loop per output format, so the format is not tested once per sample.
template <int Bits, int Channels>
void mix_frames(std::uint8_t* out, std::size_t frames, Transport& transport, Voices& voices,
                const TSampleCollection* samples) {
  const int count = voices.count();
  // The count must not be zero, as both formats divide by it. With 8 voices a sum of 1016 becomes
  // 1016 * 32 = 32512 in 16 bits, or 1016 / 8 + 128 = 255 in 8 bits.
  const int scale16 = 256 / count;  // the voice count keeps the sum in range: no clipping
  for (std::size_t f = 0; f < frames; ++f) {
    transport.before_sample(voices, samples);
    const int sum = voices.mix();
    for (int c = 0; c < Channels; ++c) {
      if constexpr (Bits == 16) {
        const auto word = static_cast<std::uint16_t>(static_cast<std::int16_t>(sum * scale16));
        *out++ = static_cast<std::uint8_t>(word & 0xFF);
        *out++ = static_cast<std::uint8_t>(word >> 8);
      } else {
        *out++ = static_cast<std::uint8_t>(sum / count + 128);  // division truncates toward zero
      }
    }
    transport.after_sample();
  }
}

}  // namespace

void mix_buffer(std::span<std::uint8_t> out, const OutputFormat& format, Transport& transport, Voices& voices,
                const TSampleCollection* samples) {
  const std::size_t frames = out.size() / static_cast<std::size_t>(format.block_align());
  const bool wide = format.bits == 16;
  const bool stereo = format.channels == 2;
  if (wide && stereo) {
    mix_frames<16, 2>(out.data(), frames, transport, voices, samples);
  } else if (wide) {
    mix_frames<16, 1>(out.data(), frames, transport, voices, samples);
  } else if (stereo) {
    mix_frames<8, 2>(out.data(), frames, transport, voices, samples);
  } else {
    mix_frames<8, 1>(out.data(), frames, transport, voices, samples);
  }
}

}  // namespace orv::seqlib::synth
