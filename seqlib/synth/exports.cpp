// MIDI_INSTRUMENTSOFF and MIDI_SETINSTRUMENTDATA: the synthesis's own exports.
#include <seqlib/seqlib.h>

#include "synth/engine_link.h"
#include "synth/synthesis.h"

using orv::seqlib::synth::synthesis;

SEQLIB_API void MIDI_INSTRUMENTSOFF() {
  if (!orv::seqlib::engine::synthesis_running()) return;
  synthesis().instruments_off();
}

SEQLIB_API void MIDI_SETINSTRUMENTDATA(BYTE Index, DWORD SampleRate, BYTE RootKey, WORD LoopStart, WORD LoopEnd) {
  if (!orv::seqlib::engine::synthesis_running()) return;
  synthesis().set_instrument_data(Index, SampleRate, RootKey, LoopStart, LoopEnd);
}
