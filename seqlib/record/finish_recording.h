// A recorded song put into the shape the readers give a song.
#pragma once

#include <seqlib/seqlib.h>

namespace orv::seqlib::record {

// Slot 0 gets an end marker; every other track its channel (0 when unassigned) and an end marker
// unless it starts with one; every block is trimmed and the tracks close up from slot 0, setting
// TrackCount. Times and the division stay as recorded.
void finish_recording(TMidiSong& song);

}  // namespace orv::seqlib::record
