/*
 * Closes a recorded song in one pass over its 256 slots, moving the tracks down as it goes. The
 * write index never passes the read index, so no unvisited track is overwritten: slots 0, 2 and 5
 * become 0, 1 and 2. A track's end marker has to be appended before the move, because append_event
 * is given the slot number.
 */
#include "record/finish_recording.h"

#include <cstring>

#include "model/append.h"
#include "model/event_block.h"
#include "model/kinds.h"

namespace orv::seqlib::record {

namespace {

void trim(TMidiTrack& track) {
  if (track.Events != nullptr) track.Events = blocks::shrink(track.Events, track.Used);
  track.Allocated = track.Used;
}

bool starts_with_end_marker(const TMidiTrack& track) {
  if (track.Used < kEventSize || track.Events == nullptr) return false;
  TMidiEvent first;
  std::memcpy(&first, track.Events, kEventSize);
  return is_end_marker(first);
}

}  // namespace

void finish_recording(TMidiSong& song) {
  append_event(song, 0, MIDI_NOCHANNEL, end_marker());
  int kept = 0;
  for (int slot = 0; slot < 256; ++slot) {
    TMidiTrack* track = song.Tracks[slot];
    if (track == nullptr) continue;
    if (kept == 255) {
      // TrackCount has 8 bits: a 256th track (only a host's song that filled every slot) goes.
      TMidiSong spill;
      std::memset(&spill, 0, sizeof spill);
      spill.Tracks[0] = track;
      spill.TrackCount = 1;
      MIDI_DELETEFILE(&spill);
      song.Tracks[slot] = nullptr;
      continue;
    }
    if (track->Channel == MIDI_NOCHANNEL) track->Channel = 0;
    if (slot > 0 && !starts_with_end_marker(*track))
      append_event(song, static_cast<BYTE>(slot), MIDI_NOCHANNEL, end_marker());
    trim(*track);
    // Cleared before the store below, so that a track already in its place (kept == slot) is not
    // lost.
    song.Tracks[slot] = nullptr;
    song.Tracks[kept++] = track;
  }
  song.TrackCount = static_cast<BYTE>(kept);
}

}  // namespace orv::seqlib::record
