// The default instrument set, computed: one sample per General MIDI program (pianos, mallets,
// organs, guitars, basses, strings, brass, reeds, pipes, leads, pads, effects, ethnic, percussive
// and sound effects) and one per drum key 35..81, made from noise and pitched bursts. The same
// every time: no outside data, no randomness beyond a fixed noise generator.
#pragma once

#include <vector>

#include "wtb_file.h"

namespace wtb {

inline constexpr std::uint32_t kProceduralRateHz = 22050;

// 256 entries: 0..127 the programs, 128 + key the drum sounds (empty outside 35..81).
std::vector<Instrument> procedural_set();

// The General MIDI names of the programs and of the drum keys 35..81 (empty for other keys).
const char* program_name(int program);
const char* drum_name(int key);

}  // namespace wtb
