// The wavetable and synthesis exports. They hold the engine's lock for their whole work: the
// synthesis reads the wavetable and the voices from the timer's thread.
#include <seqlib/seqlib.h>

#include "engine/engine.h"
#include "exports/library.h"
#include "synth/synthesis.h"
#include "wavetable/bank.h"

namespace {

using orv::seqlib::engine::Engine;
using orv::seqlib::exports::guarded;
using orv::seqlib::synth::synthesis;
using orv::seqlib::wavetable::bank;

bool has_wave_device(const Engine& engine) { return engine.initialised() && engine.wave_device() != MIDI_DEVICE_NONE; }
bool synthesizing(const Engine& engine) { return engine.initialised() && engine.mode() == MIDI_MODE_SYNTHESIS; }

// The caller must hold the engine's lock. The synthesis reads the samples while it plays, so it is
// reset before they are released; playback in another mode is left running. Without a wave device
// nothing happens.
void delete_wavetable(Engine& engine) {
  if (!has_wave_device(engine)) return;
  if (engine.mode() == MIDI_MODE_SYNTHESIS) engine.reset();
  synthesis().release_wavetable();
}

BOOL load_wavetable(const void* source, TMidiSong* song, bool from_file, bool owns, bool show_errors) {
  Engine::Access engine(Engine::instance());
  if (!has_wave_device(*engine) || source == nullptr) return FALSE;
  if (!from_file) {
    delete_wavetable(*engine);
    bank().adopt(*static_cast<const TCollectionList*>(source), owns);
    return TRUE;
  }
  const char* name = static_cast<const char*>(source);
  // This check comes before the delete, so asking again for a file already held neither stops the
  // synthesis nor loads anything.
  if (bank().holds(name, song)) return TRUE;
  // From here on the old wavetable is gone: when the load below fails, it does not come back.
  delete_wavetable(*engine);
  // The box waits until the lock is released: its message loop runs windows that call SEQLIB.
  orv::seqlib::Message failure{};
  if (bank().load_file(name, song, show_errors, &failure)) return TRUE;
  if (failure.text != 0) orv::seqlib::engine::Context(*engine).report(failure);
  return FALSE;
}

}  // namespace

void MIDI_DELETEWAVETABLE() {
  guarded({.stop_playback = true}, [] {
    Engine::Access engine(Engine::instance());
    delete_wavetable(*engine);
  });
}

BOOL MIDI_LOADWAVETABLE(const void* source, TMidiSong* song, BOOL from_file, BOOL owns, BOOL show_errors) {
  const orv::seqlib::Message no_memory =
      show_errors ? orv::seqlib::wavetable::kWavetableNoMemory : orv::seqlib::Message{};
  // A throw can come after the old wavetable was released and before the new one is complete, so
  // recovery also resets the engine.
  return guarded<BOOL>(FALSE, {.no_memory = no_memory, .stop_playback = true}, [&] {
    return load_wavetable(source, song, from_file != FALSE, owns != FALSE, show_errors != FALSE);
  });
}

void MIDI_INSTRUMENTSOFF() {
  guarded({}, [] {
    Engine::Access engine(Engine::instance());
    // In any other mode the call does nothing. The check and the call share one hold of the lock,
    // so the mode cannot change between them.
    if (synthesizing(*engine)) engine->instruments_off();
  });
}

void MIDI_SETINSTRUMENTDATA(BYTE index, DWORD sample_rate, BYTE root_key, WORD loop_start, WORD loop_end) {
  guarded({}, [&] {
    Engine::Access engine(Engine::instance());
    if (synthesizing(*engine)) synthesis().set_instrument_data(index, sample_rate, root_key, loop_start, loop_end);
  });
}
