// A wavetable from a SoundFont 2 file: for every General MIDI program (bank 0) the sample that
// plays middle C, and for every drum key the sample the percussion bank (bank 128, preset 0)
// plays there, each cut and resampled to fit 65535 8-bit unsigned mono bytes.
//
// What a wavetable entry cannot hold is left out: envelopes, filters, modulators, layering and
// velocity splits (the zone for velocity 100 is taken), the second channel of stereo pairs.
// Decaying sounds are kept for at most kMaxOneShotSeconds; looped ones up to their loop end.
// Drum sounds are pitched to their key ahead of time, since the synthesis plays them at their
// recorded pitch.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wtb_file.h"

namespace wtb {

inline constexpr double kMaxOneShotSeconds = 3.0;

// 256 entries; an error text when the file is not a SoundFont 2 or is broken.
std::optional<std::vector<Instrument>> import_sf2(std::span<const std::uint8_t> file, std::string& error);
std::optional<std::vector<Instrument>> import_sf2_file(const std::string& path, std::string& error);

}  // namespace wtb
