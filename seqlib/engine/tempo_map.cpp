/*
 * Converts ticks to real time by splitting the song at its tempo changes and adding up each
 * stretch at its own tick rate. Tempo events are first gathered from all slots into one
 * time-ordered list, since a change in any track affects the whole song. The song's length is the
 * same conversion applied to its latest event.
 */
#include "engine/tempo_map.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/song_walk.h"
#include "engine/tick_clock.h"
#include "model/kinds.h"

namespace orv::seqlib::engine {

namespace {

struct TempoChange {
  std::int32_t time = 0;
  std::uint32_t ticks_per_second = 0;
};

// The clock never runs slower than one tick a second (see TickClock).
std::uint32_t at_least_one(std::uint32_t ticks_per_second) { return ticks_per_second == 0 ? 1 : ticks_per_second; }

std::vector<TempoChange> tempo_changes(const TMidiSong& song) {
  std::vector<TempoChange> changes;
  for (std::size_t slot = 0; slot < song.TrackCount; ++slot) {
    const TMidiTrack* track = song.Tracks[slot];
    if (track == nullptr) continue;
    const std::uint32_t count = event_count(*track);
    for (std::uint32_t i = 0; i < count && !is_end_marker(track->Events[i]); ++i) {
      const TMidiEvent& e = track->Events[i];
      if (e.Kind != kind::kTempo) continue;
      // Three bytes, high first, give microseconds per quarter note: 07 A1 20 is 500000, or 120
      // beats a minute.
      const std::uint32_t us = std::uint32_t{e.Data[0]} << 16 | std::uint32_t{e.Data[1]} << 8 | e.Data[2];
      changes.push_back({static_cast<std::int32_t>(e.Time),
                         at_least_one(ticks_per_second_at_us_per_quarter(song.Division, us))});
    }
  }
  // Stable: at one time the slots' order stays, and the last change applied is the one in force.
  std::stable_sort(changes.begin(), changes.end(),
                   [](const TempoChange& a, const TempoChange& b) { return a.time < b.time; });
  return changes;
}

}  // namespace

// At 960 ticks a second with a change to 480 at tick 1920, tick 2400 gives 2000 + 1000 = 3000 ms.
// The zero test keeps the header rate from being a divisor of 0; later rates are at least 1.
std::uint64_t ticks_to_ms(const TMidiSong* song, std::uint32_t ticks) {
  if (song == nullptr || ticks_per_second_at_bpm(song->Division, song->Tempo) == 0) return 0;
  const auto end = static_cast<std::int64_t>(ticks);
  std::uint32_t rate = ticks_per_second_at_bpm(song->Division, song->Tempo);
  std::int64_t at = 0;
  double ms = 0;
  for (const TempoChange& change : tempo_changes(*song)) {
    // A change exactly at the end tick cannot affect the time before it, and the list is sorted,
    // so the walk stops.
    if (change.time >= end) break;
    // A negative time counts as tick 0: it adds no milliseconds but its rate still takes over.
    const std::int64_t from = std::max<std::int64_t>(change.time, 0);
    ms += static_cast<double>(from - at) * 1000.0 / rate;
    at = from;
    rate = change.ticks_per_second;
  }
  ms += static_cast<double>(end - at) * 1000.0 / rate;
  return static_cast<std::uint64_t>(std::llround(ms));
}

std::uint32_t last_event_tick(const TMidiSong* song) {
  if (song == nullptr) return 0;
  std::int32_t latest = 0;
  for (std::size_t slot = 0; slot < song->TrackCount; ++slot) {
    const TMidiTrack* track = song->Tracks[slot];
    if (track == nullptr) continue;
    const std::uint32_t count = event_count(*track);
    std::uint32_t end = 0;
    while (end < count && !is_end_marker(track->Events[end])) ++end;
    // Only the last event of each track is read, which relies on events being stored in time
    // order. Empty tracks are skipped, and a song without events gives 0.
    if (end > 0) latest = std::max(latest, static_cast<std::int32_t>(track->Events[end - 1].Time));
  }
  return static_cast<std::uint32_t>(latest);
}

std::uint64_t song_length_ms(const TMidiSong* song) { return ticks_to_ms(song, last_event_tick(song)); }

}  // namespace orv::seqlib::engine
