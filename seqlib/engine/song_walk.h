// Reading a song's event blocks as the engine walks them.
#pragma once

#include <seqlib/seqlib.h>

#include <cstdint>

namespace orv::seqlib::engine {

// Events in the track's block; a track whose block was released has none. A block that lacks
// its end marker ends where its used bytes end.
inline std::uint32_t event_count(const TMidiTrack& track) {
  return track.Events == nullptr ? 0 : track.Used / static_cast<std::uint32_t>(sizeof(TMidiEvent));
}

}  // namespace orv::seqlib::engine
