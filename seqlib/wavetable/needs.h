// The instruments a song plays: its programs and, on the drum channel, 128 + each drum key.
#pragma once

#include <seqlib/seqlib.h>

#include "wavetable/wtb_reader.h"

namespace orv::seqlib::wavetable {

inline constexpr BYTE kDrumChannel = 9;

// The instrument a note plays: 128 + key on the drum channel, else the channel's program. A
// number of 256 or more (a key above 127) names no instrument.
constexpr int instrument_of(BYTE channel, BYTE key, BYTE program) {
  return channel == kDrumChannel ? MIDI_DRUMBASE + key : program;
}

// Every instrument when `song` is nil.
Needs instruments_needed(const TMidiSong* song);

}  // namespace orv::seqlib::wavetable
