// Writing wavetable files (.wtb): one 8-bit unsigned mono sample per instrument,
// 0..127 the General MIDI programs, 128 + key the drum sounds.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wtb {

inline constexpr std::uint16_t kNoLoop = 0xFFFF;
inline constexpr int kEntries = 256;
inline constexpr int kDrumBase = 128;
inline constexpr std::size_t kMaxSampleBytes = 65535;
inline constexpr std::size_t kMaxNameBytes = 255;

struct Instrument {
  std::string name;
  std::uint32_t sample_rate_hz = 22050;
  std::uint8_t root_key = 60;
  std::uint16_t loop_start = kNoLoop;  // kNoLoop: a one-shot sample
  std::uint16_t loop_end = kNoLoop;    // kNoLoop: a note off does not cut the note
  std::vector<std::uint8_t> data;      // 8-bit unsigned, 128 = silence, at most 65535 bytes
};

// The file image: header, the pointer to the first entry, the entries in order. Names longer than
// 255 bytes and data longer than 65535 bytes are cut.
std::vector<std::uint8_t> write(std::span<const Instrument> instruments);

}  // namespace wtb
