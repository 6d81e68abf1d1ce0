// The recorder's filter table: which row of accept flags decides each kind of message.
#pragma once

#include <seqlib/seqlib.h>

#include "model/kinds.h"

namespace orv::seqlib::record {

namespace status {
inline constexpr BYTE kTuneRequest = 0xF6;
inline constexpr BYTE kTimingClock = 0xF8;
inline constexpr BYTE kStart = 0xFA;
inline constexpr BYTE kContinue = 0xFB;
inline constexpr BYTE kStop = 0xFC;
inline constexpr BYTE kActiveSensing = 0xFE;
}  // namespace status

inline constexpr int kNoRow = -1;

// The row of `kind` (a status nibble for channel messages, the whole status byte otherwise, or a
// meta kind); kNoRow for the kinds the table leaves out (F1, F4, F5, F7, F9, FD, FF).
constexpr int filter_row(BYTE kind) {
  switch (kind) {
    case kind::kNoteOff:
    case kind::kNoteOn: return MIDI_FILTER_NOTES;
    case kind::kProgramChange: return MIDI_FILTER_PROGRAM;
    case kind::kChannelPressure: return MIDI_FILTER_CHANNELPRESSURE;
    case kind::kKeyPressure: return MIDI_FILTER_KEYPRESSURE;
    case kind::kPitchBend: return MIDI_FILTER_PITCHBEND;
    case kind::kControlChange: return MIDI_FILTER_CONTROL;
    case kind::kTempo: return MIDI_FILTER_TEMPO;
    case kind::kLyric: return MIDI_FILTER_LYRIC;
    case kind::kMarker: return MIDI_FILTER_MARKER;
    case kind::kCuePoint: return MIDI_FILTER_CUEPOINT;
    case kind::kCueEvent: return MIDI_FILTER_CUEEVENT;
    case kind::kSysEx: return MIDI_FILTER_SYSEX;
    case kind::kSongPosition: return MIDI_FILTER_SONGPOSITION;
    case kind::kSongSelect: return MIDI_FILTER_SONGSELECT;
    case status::kTuneRequest: return MIDI_FILTER_TUNEREQUEST;
    case status::kTimingClock: return MIDI_FILTER_CLOCK;
    case status::kStart: return MIDI_FILTER_START;
    case status::kContinue: return MIDI_FILTER_CONTINUE;
    case status::kStop: return MIDI_FILTER_STOP;
    case status::kActiveSensing: return MIDI_FILTER_SENSING;
    default: return kNoRow;
  }
}

}  // namespace orv::seqlib::record
