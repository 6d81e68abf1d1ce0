// MIDI_LOADWAVETABLE and MIDI_DELETEWAVETABLE. Both hold the engine's lock for the whole call:
// the synthesis reads the wavetable from the timer's thread.
#include <seqlib/seqlib.h>

#include "engine/engine.h"
#include "synth/synthesis.h"
#include "wavetable/bank.h"

namespace {

using orv::seqlib::engine::Engine;
using orv::seqlib::wavetable::bank;

bool has_wave_device(const Engine& engine) { return engine.initialised() && engine.wave_device() != MIDI_DEVICE_NONE; }

void delete_wavetable(Engine& engine) {
  if (!has_wave_device(engine)) return;
  if (engine.mode() == MIDI_MODE_SYNTHESIS) engine.reset();
  orv::seqlib::synth::synthesis().release_wavetable(engine);
}

}  // namespace

SEQLIB_API void MIDI_DELETEWAVETABLE() {
  Engine::Access engine(Engine::instance());
  delete_wavetable(*engine);
}

SEQLIB_API BOOL MIDI_LOADWAVETABLE(const void* Source, TMidiSong* Song, BOOL FromFile, BOOL Owns, BOOL ShowErrors) {
  Engine::Access engine(Engine::instance());
  if (!has_wave_device(*engine) || Source == nullptr) return FALSE;
  // A library linked in pieces (the test archive) has not run the synthesis' own registration.
  if (engine->synthesizer() == nullptr) engine->set_synthesizer(&orv::seqlib::synth::synthesis());
  if (!FromFile) {
    delete_wavetable(*engine);
    bank().adopt(*static_cast<const TCollectionList*>(Source), Owns != FALSE);
    return TRUE;
  }
  const char* name = static_cast<const char*>(Source);
  if (bank().holds(name, Song)) return TRUE;
  delete_wavetable(*engine);
  // The box waits until the lock is released: its message loop runs windows that call SEQLIB.
  orv::seqlib::Message failure{};
  if (bank().load_file(name, Song, ShowErrors != FALSE, &failure)) return TRUE;
  if (failure.text != 0) engine->report_after_unlock(failure);
  return FALSE;
}
