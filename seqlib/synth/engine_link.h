// What the wavetable and synthesis exports ask of the playback engine. The engine defines these;
// until it is linked in, they are absent and the exports act as if SEQLIB were not initialised.
#pragma once

#include <platform/types.h>

namespace orv::seqlib::engine {

// MIDI_INIT has been called (and not yet matched by the last MIDI_DONE) with a wave device.
bool wave_ready() __attribute__((weak));
// The engine's Mode.
BYTE mode() __attribute__((weak));
// MIDI_RESET.
void reset() __attribute__((weak));

inline bool linked() { return wave_ready != nullptr && mode != nullptr && reset != nullptr; }
inline bool synthesis_ready() { return linked() && wave_ready(); }
inline bool synthesis_running() { return synthesis_ready() && mode() == 2; }

}  // namespace orv::seqlib::engine
