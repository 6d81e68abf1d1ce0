// The readers' way into MIDI_ADDEVENT: the common case (room in an existing block) inline, since
// a large song appends millions of events.
#pragma once

#include <seqlib/seqlib.h>

#include "model/kinds.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orv::seqlib {

// Stores an event without a data block straight into an event block, field by field: building
// the packed record on the stack and copying it whole stalls on the overlapping loads.
inline void store_short_event(std::byte* at, DWORD time, BYTE kind, BYTE d1, BYTE d2) {
  std::memcpy(at, &time, sizeof time);
  at[4] = static_cast<std::byte>(kind);
  at[5] = static_cast<std::byte>(d1);
  at[6] = static_cast<std::byte>(d2);
  std::memset(at + 7, 0, kEventSize - 7);  // Data3, Data4 and the rest of the pointer
}

inline bool append_event(TMidiSong& song, BYTE slot, BYTE channel, const TMidiEvent& event) {
  TMidiTrack* track = song.Tracks[slot];
  if (track != nullptr && track->Events != nullptr) {
    const BYTE assigned = track->Channel;
    if (assigned != MIDI_NOCHANNEL && channel != MIDI_NOCHANNEL && assigned != channel) return false;
    const DWORD used = track->Used;
    if (used + kEventSize < track->Allocated) {
      std::memcpy(reinterpret_cast<std::byte*>(track->Events) + used, &event, kEventSize);
      track->Used = used + kEventSize;
      if (channel != MIDI_NOCHANNEL) track->Channel = channel;
      return true;
    }
  }
  return MIDI_ADDEVENT(&song, slot, channel, &event) != FALSE;
}

// The same for an event without a data block.
inline bool append_short_event(TMidiSong& song, BYTE slot, BYTE channel, DWORD time, BYTE kind, BYTE d1, BYTE d2) {
  TMidiTrack* track = song.Tracks[slot];
  if (track != nullptr && track->Events != nullptr) {
    const BYTE assigned = track->Channel;
    if (assigned != MIDI_NOCHANNEL && channel != MIDI_NOCHANNEL && assigned != channel) return false;
    const DWORD used = track->Used;
    if (used + kEventSize < track->Allocated) {
      store_short_event(reinterpret_cast<std::byte*>(track->Events) + used, time, kind, d1, d2);
      track->Used = used + kEventSize;
      if (channel != MIDI_NOCHANNEL) track->Channel = channel;
      return true;
    }
  }
  const TMidiEvent event = make_event(time, kind, d1, d2);
  return MIDI_ADDEVENT(&song, slot, channel, &event) != FALSE;
}

}  // namespace orv::seqlib
