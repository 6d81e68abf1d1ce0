#include "engine/time_conversion.h"

#include <cfenv>
#include <cmath>

#include "engine/song_walk.h"

namespace orv::seqlib::engine {

namespace {

DWORD rounded(double value) {
  if (!(value > 0)) return 0;
  if (value >= 4294967295.0) return 0xFFFFFFFF;
  // nearbyint rounds in the current mode, which is to nearest with halves to even unless a
  // caller changed it: set it for the call.
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value);
  std::fesetround(mode);
  return static_cast<DWORD>(r);
}

bool has_tempo(const TMidiSong* song) { return song != nullptr && song->Division != 0 && song->Tempo != 0; }

// Time of the event just before the end marker, when the track holds more than the marker.
bool last_time(const TMidiTrack* track, std::int32_t& time) {
  if (track == nullptr) return false;
  const std::uint32_t count = event_count(*track);
  std::uint32_t end = 0;
  while (end < count && track->Events[end].Time != MIDI_ENDTIME) ++end;
  if (end == 0) return false;
  time = static_cast<std::int32_t>(track->Events[end - 1].Time);
  return true;
}

}  // namespace

DWORD position_to_ms(const TMidiSong* song, DWORD pos) {
  if (!has_tempo(song)) return 0;
  return rounded(static_cast<double>(pos) / song->Division / song->Tempo * 60000.0);
}

DWORD ms_to_position(const TMidiSong* song, DWORD ms) {
  if (!has_tempo(song)) return 0;
  return rounded(static_cast<double>(ms) / 60000.0 * song->Division * song->Tempo);
}

DWORD max_position(const TMidiSong* song, short track) {
  if (song == nullptr) return 0;
  std::int32_t latest = 0;
  auto consider = [&](std::size_t slot) {
    std::int32_t time = 0;
    if (last_time(song->Tracks[slot], time) && time > latest) latest = time;
  };
  if (track == -1) {
    for (std::size_t slot = 1; slot < song->TrackCount; ++slot) consider(slot);
  } else if (track >= 0 && track < 256) {
    consider(static_cast<std::size_t>(track));
  }
  return static_cast<DWORD>(latest);
}

}  // namespace orv::seqlib::engine
