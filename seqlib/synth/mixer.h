// Mixing one output buffer: per output frame the due events, the voices' sum, the sample written,
// one step of the tick clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "synth/voices.h"

namespace orv::seqlib::synth {

struct OutputFormat {
  std::uint32_t rate_hz = 22050;
  int bits = 8;      // 8 or 16
  int channels = 1;  // 2: the mono mix on both channels, one clock step per frame
  int block_align() const { return channels * (bits == 16 ? 2 : 1); }
};

namespace detail {

// One loop per output format, so the format is not tested once per sample.
template <int Bits, int Channels, typename Song>
void mix_frames(std::uint8_t* out, std::size_t frames, Song& song, Voices& voices) {
  const int count = voices.count();
  const int scale16 = 256 / count;  // the voice count keeps the sum in range: no clipping
  for (std::size_t f = 0; f < frames; ++f) {
    song.dispatch_due();
    const int sum = voices.mix();
    for (int c = 0; c < Channels; ++c) {
      if constexpr (Bits == 16) {
        const auto word = static_cast<std::uint16_t>(static_cast<std::int16_t>(sum * scale16));
        *out++ = static_cast<std::uint8_t>(word & 0xFF);
        *out++ = static_cast<std::uint8_t>(word >> 8);
      } else {
        *out++ = static_cast<std::uint8_t>(sum / count + 128);  // the division truncates toward zero
      }
    }
    song.advance_clock();
  }
}

}  // namespace detail

// Fills the whole frames of `out` (a trailing partial frame is left alone). `song` dispatches the
// due events to the voices (dispatch_due) and steps the tick clock (advance_clock).
template <typename Song>
void mix_buffer(std::span<std::uint8_t> out, const OutputFormat& format, Song& song, Voices& voices) {
  const std::size_t frames = out.size() / static_cast<std::size_t>(format.block_align());
  const bool wide = format.bits == 16;
  const bool stereo = format.channels == 2;
  if (wide && stereo) {
    detail::mix_frames<16, 2>(out.data(), frames, song, voices);
  } else if (wide) {
    detail::mix_frames<16, 1>(out.data(), frames, song, voices);
  } else if (stereo) {
    detail::mix_frames<8, 2>(out.data(), frames, song, voices);
  } else {
    detail::mix_frames<8, 1>(out.data(), frames, song, voices);
  }
}

}  // namespace orv::seqlib::synth
