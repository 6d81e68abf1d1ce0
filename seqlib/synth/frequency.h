// Note frequencies in whole hertz, as the synthesis steps its samples.
#pragma once

#include <array>
#include <cstdint>

namespace orv::seqlib::synth {

// Hz of the octave above the piano's top C, rounded down; lower octaves halve it by shifts.
inline constexpr std::array<std::uint32_t, 12> kTopOctaveHz = {4186, 4435, 4699, 4978, 5274, 5587,
                                                               5920, 6272, 6645, 7040, 7459, 7902};

// Key 69 gives 440, key 60 gives 261; keys 120..127 give 0.
constexpr std::uint32_t frequency_of(unsigned key) {
  const unsigned octave = key / 12;
  if (octave > 9) return 0;
  return kTopOctaveHz[key % 12] >> (9 - octave);
}

}  // namespace orv::seqlib::synth
