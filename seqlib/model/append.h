// The readers' way into MIDI_ADDEVENT: the common case (room in an existing block) inline, since
// a large song appends millions of events.
#pragma once

#include <seqlib/seqlib.h>

#include "model/kinds.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orv::seqlib {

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

// The same for an event without a data block, stored field by field: building the packed record
// on the stack and copying it whole stalls on the overlapping loads.
inline bool append_short_event(TMidiSong& song, BYTE slot, BYTE channel, DWORD time, BYTE kind, BYTE d1, BYTE d2) {
  TMidiTrack* track = song.Tracks[slot];
  if (track != nullptr && track->Events != nullptr) {
    const BYTE assigned = track->Channel;
    if (assigned != MIDI_NOCHANNEL && channel != MIDI_NOCHANNEL && assigned != channel) return false;
    const DWORD used = track->Used;
    if (used + kEventSize < track->Allocated) {
      auto* at = reinterpret_cast<std::byte*>(track->Events) + used;
      const std::uint64_t data = d1 | (std::uint64_t{d2} << 8);
      std::memcpy(at, &time, sizeof time);
      std::memcpy(at + 4, &kind, 1);
      std::memcpy(at + 5, &data, kEventSize - 5);  // little-endian: Data1, Data2, then zeros
      track->Used = used + kEventSize;
      if (channel != MIDI_NOCHANNEL) track->Channel = channel;
      return true;
    }
  }
  const TMidiEvent event = make_event(time, kind, d1, d2);
  return MIDI_ADDEVENT(&song, slot, channel, &event) != FALSE;
}

}  // namespace orv::seqlib
