// The finishing steps every reader's song goes through.
#include "model/append.h"
#include "model/event_block.h"
#include "model/kinds.h"
#include "readers/readers.h"

#include <cstring>

namespace orv::seqlib {

namespace {

// Brings a freshly read song into its final shape. finish_tracks adds end markers, trims the
// blocks and closes the gaps between slots; finish_song then lowers the division, relying on the
// first TrackCount slots being filled. Markers are appended before trimming, because a trimmed
// block has no room left.
void trim(TMidiTrack* track) {
  if (track->Events != nullptr) track->Events = blocks::shrink(track->Events, track->Used);
  track->Allocated = track->Used;
}

// Looks at the first event only; a track made just to carry a name already begins with its marker.
bool starts_with_end_marker(const TMidiTrack* track) {
  if (track->Used < kEventSize || track->Events == nullptr) return false;
  TMidiEvent first;
  std::memcpy(&first, track->Events, kEventSize);
  return is_end_marker(first);
}

void append_end_marker(TMidiSong& song, int slot) {
  const TMidiEvent end = end_marker();
  append_event(song, static_cast<BYTE>(slot), MIDI_NOCHANNEL, end);
}

void halve_times(TMidiTrack* track) {
  auto* bytes = reinterpret_cast<std::byte*>(track->Events);
  for (std::uint32_t offset = 0; offset + kEventSize <= track->Used; offset += kEventSize) {
    DWORD time;
    std::memcpy(&time, bytes + offset, sizeof time);
    // The end time is a mark, not a time: halved, it would no longer be recognized.
    if (time == MIDI_ENDTIME) continue;
    time /= 2;
    std::memcpy(bytes + offset, &time, sizeof time);
  }
}

}  // namespace

void finish_tracks(TMidiSong& song) {
  append_end_marker(song, 0);
  if (TMidiTrack* conductor = song.Tracks[0]) {
    trim(conductor);
    if (conductor->Channel == MIDI_NOCHANNEL) conductor->Channel = 0;
  }

  // TrackCount is 8 bits, so at most 255 tracks are kept; a 256th (only possible from a file
  // that fills every slot) is released.
  int kept = song.Tracks[0] != nullptr ? 1 : 0;
  for (int slot = 1; slot < 256; ++slot) {
    TMidiTrack* track = song.Tracks[slot];
    if (track == nullptr) continue;
    if (kept == 255) {
      // A temporary song takes over the surplus track, so that deleting it frees this track alone.
      TMidiSong spill;
      std::memset(&spill, 0, sizeof spill);
      spill.Tracks[0] = track;
      spill.TrackCount = 1;
      MIDI_DELETEFILE(&spill);
      song.Tracks[slot] = nullptr;
      continue;
    }
    if (track->Channel == MIDI_NOCHANNEL) track->Channel = 0;
    if (!starts_with_end_marker(track)) append_end_marker(song, slot);
    trim(track);
    // Cleared before storing: when kept equals slot, the other order would wipe the track just
    // placed. Slots 0, 3 and 7 end up as 0, 1 and 2.
    song.Tracks[slot] = nullptr;
    song.Tracks[kept++] = track;
  }
  song.TrackCount = static_cast<BYTE>(kept);
}

void finish_song(TMidiSong& song) {
  finish_tracks(song);
  const int kept = song.TrackCount;
  // A division of 960 passes through 480 to 240, and each event time is halved twice, rounding
  // down.
  while (song.Division > 240) {
    song.Division /= 2;
    for (int slot = 0; slot < kept; ++slot) halve_times(song.Tracks[slot]);
  }
}

}  // namespace orv::seqlib
