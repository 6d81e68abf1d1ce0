// The song model's editing, behind MIDI_ADDEVENT, MIDI_INSERTEVENT, MIDI_DELETEEVENT,
// MIDI_DELETEEVENTDATA and MIDI_DELETEFILE (see <seqlib/seqlib.h> for what each does).
#pragma once

#include <seqlib/seqlib.h>

namespace orv::seqlib::model {

bool add_event(TMidiSong* song, BYTE slot, BYTE channel, const TMidiEvent* event);
void insert_event(TMidiSong* song, BYTE slot, BYTE channel, const TMidiEvent* event);
void delete_event(TMidiSong* song, BYTE slot, DWORD offset);
void delete_event_data(TMidiEvent* event);
void delete_song(TMidiSong* song);

}  // namespace orv::seqlib::model
