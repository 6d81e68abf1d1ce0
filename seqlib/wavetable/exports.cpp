// MIDI_LOADWAVETABLE and MIDI_DELETEWAVETABLE.
#include <seqlib/seqlib.h>

#include "synth/engine_link.h"
#include "wavetable/bank.h"

using orv::seqlib::wavetable::bank;

SEQLIB_API void MIDI_DELETEWAVETABLE() {
  if (!orv::seqlib::engine::synthesis_ready()) return;
  if (orv::seqlib::engine::synthesis_running()) orv::seqlib::engine::reset();
  bank().release();
}

SEQLIB_API BOOL MIDI_LOADWAVETABLE(const void* Source, TMidiSong* Song, BOOL FromFile, BOOL Owns, BOOL ShowErrors) {
  if (!orv::seqlib::engine::synthesis_ready()) return FALSE;
  if (!FromFile) {
    if (Source == nullptr) return FALSE;
    MIDI_DELETEWAVETABLE();
    bank().adopt(*static_cast<const TCollectionList*>(Source), Owns != FALSE);
    return TRUE;
  }
  const char* name = static_cast<const char*>(Source);
  if (bank().holds(name, Song)) return TRUE;
  MIDI_DELETEWAVETABLE();
  return bank().load_file(name, Song, ShowErrors != FALSE) ? TRUE : FALSE;
}
