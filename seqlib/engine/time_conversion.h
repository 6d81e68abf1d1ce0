// Ticks and milliseconds by a song's header tempo, and the length of a song.
#pragma once

#include <seqlib/seqlib.h>

namespace orv::seqlib::engine {

// Pos / Division / Tempo x 60000, rounded half to even; 0 for a song without a division or
// tempo (there is no time to give).
DWORD position_to_ms(const TMidiSong* song, DWORD pos);
// Ms / 60000 x Division x Tempo, rounded half to even.
DWORD ms_to_position(const TMidiSong* song, DWORD ms);
// The latest time of an event just before a track's end marker: over slots 1.. for track -1,
// else of the one slot. 0 when there is none.
DWORD max_position(const TMidiSong* song, short track);

}  // namespace orv::seqlib::engine
