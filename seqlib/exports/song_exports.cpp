// The song model's exports and the song files: building and dismantling songs, reading and
// writing them.
#include <seqlib/seqlib.h>

#include "exports/library.h"
#include "model/song_edit.h"
#include "readers/readers.h"
#include "system/messages.h"
#include "writer/smf_writer.h"

namespace model = orv::seqlib::model;
using orv::seqlib::exports::guarded;

DWORD MIDI_MAKEEVENT(BYTE status, BYTE data1, BYTE data2, BYTE data3) {
  // Each byte is widened to DWORD before its shift, so a data3 of 0x80 or more does not reach the
  // sign bit of an int. For example 0x90, 60, 100, 0 gives 0x00643C90. Nothing here can throw, so
  // the barrier is not needed.
  return DWORD{status} | DWORD{data1} << 8 | DWORD{data2} << 16 | DWORD{data3} << 24;
}

BOOL MIDI_ADDEVENT(TMidiSong* song, BYTE track, BYTE channel, const TMidiEvent* event) {
  return guarded<BOOL>(FALSE, {}, [&] { return model::add_event(song, track, channel, event) ? TRUE : FALSE; });
}

void MIDI_INSERTEVENT(TMidiSong* song, BYTE track, BYTE channel, const TMidiEvent* event) {
  guarded({}, [&] { model::insert_event(song, track, channel, event); });
}

void MIDI_DELETEEVENT(TMidiSong* song, BYTE track, DWORD offset) {
  guarded({}, [&] { model::delete_event(song, track, offset); });
}

void MIDI_DELETEEVENTDATA(TMidiEvent* event) {
  guarded({}, [&] { model::delete_event_data(event); });
}

void MIDI_DELETEFILE(TMidiSong* song) {
  // If the release throws, the engine is reset, since it could otherwise go on playing from a
  // half-released song.
  guarded({.stop_playback = true}, [&] { model::delete_song(song); });
}

BOOL MIDI_EXPANDFILE(const void* source, DWORD size, TMidiSong* song, BYTE* kind, BOOL show_errors) {
  // An empty Message has text 0, which recover() takes as nothing to show.
  const orv::seqlib::Message no_memory = show_errors ? orv::seqlib::kNoMemoryForSong : orv::seqlib::Message{};
  return guarded<BOOL>(FALSE, {.no_memory = no_memory},
                       [&] { return orv::seqlib::expand_file(source, size, song, kind, show_errors); });
}

BOOL MIDI_SAVEFILE(const char* file_name, TMidiSong* song, WORD /*unused*/) {
  return guarded<BOOL>(FALSE, {}, [&] { return orv::seqlib::save_file(file_name, song); });
}
