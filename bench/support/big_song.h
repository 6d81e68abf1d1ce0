// A large Standard MIDI File for the song benchmarks: tracks of notes, controllers, pitch bends
// and lyrics with running status, the same bytes every time. 16 tracks of 60000 notes are about 8 MB.
#pragma once

#include <cstdint>
#include <vector>

namespace orv::bench {

std::vector<std::uint8_t> big_song(int tracks, int notes_per_track);

}  // namespace orv::bench
