// MIDI_INSTRUMENTSOFF and MIDI_SETINSTRUMENTDATA: the exports that act on running voices.
#include <seqlib/seqlib.h>

#include "engine/engine.h"
#include "synth/synthesis.h"

using orv::seqlib::engine::Engine;
using orv::seqlib::synth::synthesis;

// Does nothing, and gives the caller no sign of it, before initialisation or in a mode other than
// synthesis.
SEQLIB_API void MIDI_INSTRUMENTSOFF() {
  Engine::Access engine(Engine::instance());
  if (!engine->initialised() || engine->mode() != MIDI_MODE_SYNTHESIS) return;
  synthesis().instruments_off(*engine);
}

// Index is passed on unchecked; the synthesizer ignores one for which the loaded collection has no
// sample.
SEQLIB_API void MIDI_SETINSTRUMENTDATA(BYTE Index, DWORD SampleRate, BYTE RootKey, WORD LoopStart, WORD LoopEnd) {
  Engine::Access engine(Engine::instance());
  if (!engine->initialised() || engine->mode() != MIDI_MODE_SYNTHESIS) return;
  synthesis().set_instrument_data(Index, SampleRate, RootKey, LoopStart, LoopEnd);
}
