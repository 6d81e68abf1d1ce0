// What the suite's own tools (pdtool) need beside the MIDI_* exports: real time through a song's
// tempo map, and a bound on renders. Not part of the library's documented interface.
#pragma once

#include <cstdint>

#define SEQLIB_CXX_API __attribute__((visibility("default")))

struct TMidiSong;

namespace orv::seqlib {

// Milliseconds from the start of `song` to `ticks` through its header tempo and every tempo
// event (of every track, in time order), at the tick rates playback runs at. Unlike
// MIDI_POSTOTIME, which uses the header tempo only. 0 for a song without a tick rate.
SEQLIB_CXX_API std::uint64_t tempo_map_ms(const TMidiSong* song, std::uint32_t ticks);
// The song's real length: its last event, of any track, through the tempo map.
SEQLIB_CXX_API std::uint64_t song_length_ms(const TMidiSong* song);

// The longest sound a render (MIDI_PLAYBUFFER with a wave file) writes, in milliseconds, for
// every later render of the process; 0 (the start) leaves only the library's own bound: the
// song's length through its tempo map and a minute for the last notes to sound out. A render
// that reaches the bound ends there with a complete file.
SEQLIB_CXX_API void set_render_limit_ms(std::uint64_t ms);

// What the recording in progress (or the last one) has taken so far, for a display.
struct RecordingMeter {
  std::uint32_t events = 0;   // recorded
  std::uint32_t notes = 0;    // note ons among them
  std::uint32_t held = 0;     // notes sounding now
  std::uint8_t velocity = 0;  // of the latest note on
};
SEQLIB_CXX_API RecordingMeter recording_meter();

}  // namespace orv::seqlib
