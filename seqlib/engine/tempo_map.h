// Real time in a song: ticks to milliseconds through the header tempo and every tempo event, at
// the tick rates the player's clock runs at.
#pragma once

#include <seqlib/seqlib.h>

#include <cstdint>

namespace orv::seqlib::engine {

// Milliseconds from tick 0 to `ticks`, rounded to the nearest. Tempo events of every slot count,
// in time order (of two at one time, the later slot's wins, as in playback); 0 for a song that
// has no tick rate.
std::uint64_t ticks_to_ms(const TMidiSong* song, std::uint32_t ticks);
// The time of the latest event before an end marker, over every slot (the conductor's too).
std::uint32_t last_event_tick(const TMidiSong* song);
// The song's length: ticks_to_ms of its last event.
std::uint64_t song_length_ms(const TMidiSong* song);

}  // namespace orv::seqlib::engine
