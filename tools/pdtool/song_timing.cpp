#include "song_timing.h"

#include <seqlib/song_tools.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pdtool {

TempoMap::TempoMap(const TMidiSong& song) : song_(song), length_ms_(orv::seqlib::song_length_ms(&song)) {
  for (int slot = 0; slot < song.TrackCount; ++slot) {
    const TMidiTrack* track = song.Tracks[slot];
    if (track == nullptr || track->Events == nullptr) continue;
    // The event before the end marker; the record is packed, so its time is copied out.
    const DWORD count = track->Used / sizeof(TMidiEvent);
    for (DWORD i = count; i-- > 0;) {
      DWORD time;
      std::memcpy(&time, reinterpret_cast<const std::byte*>(track->Events) + std::size_t{i} * sizeof(TMidiEvent),
                  sizeof time);
      if (time == MIDI_ENDTIME) continue;
      last_tick_ = std::max(last_tick_, time);
      break;
    }
  }
}

std::uint64_t TempoMap::ms_at(DWORD tick) const { return orv::seqlib::tempo_map_ms(&song_, tick); }

DWORD TempoMap::tick_at(std::uint64_t ms) const {
  // Time grows with the ticks: the first tick that reaches `ms`, by halving.
  DWORD low = 0;
  DWORD high = MIDI_ENDTIME - 1;
  while (low < high) {
    const DWORD middle = low + (high - low) / 2;
    if (ms_at(middle) < ms) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

std::string minutes_text(std::uint64_t ms) {
  char text[40];
  std::snprintf(text, sizeof text, "%02llu:%02llu.%02llu", static_cast<unsigned long long>(ms / 60000),
                static_cast<unsigned long long>(ms / 1000 % 60), static_cast<unsigned long long>(ms / 10 % 100));
  return text;
}

}  // namespace pdtool
