#include "song_timing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace pdtool {

namespace {

constexpr BYTE kTempoKind = 0x51;

DWORD event_count(const TMidiTrack& track) { return track.Events == nullptr ? 0 : track.Used / sizeof(TMidiEvent); }

TMidiEvent event_at(const TMidiTrack& track, DWORD index) {
  TMidiEvent e;
  std::memcpy(&e, reinterpret_cast<const std::byte*>(track.Events) + std::size_t{index} * sizeof e, sizeof e);
  return e;
}

// A clock that would never move (a division of 0) counts as one tick a second, so that a time
// can still be given.
std::uint32_t usable(std::uint64_t ticks_per_second) {
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(ticks_per_second, 1, 0x7FFFFFFF));
}

}  // namespace

TempoMap::TempoMap(const TMidiSong& song) {
  const std::uint32_t division = song.Division;
  const std::uint32_t tempo = song.Tempo;
  struct Change {
    DWORD tick;
    std::uint32_t ticks_per_second;
  };
  std::vector<Change> changes;
  for (int slot = 0; slot < song.TrackCount; ++slot) {
    const TMidiTrack* track = song.Tracks[slot];
    if (track == nullptr) continue;
    for (DWORD i = 0; i < event_count(*track); ++i) {
      const TMidiEvent e = event_at(*track, i);
      if (e.Time == MIDI_ENDTIME) break;
      last_tick_ = std::max(last_tick_, static_cast<DWORD>(e.Time));
      if (e.Kind != kTempoKind) continue;
      const std::uint32_t us = std::uint32_t{e.Data[0]} << 16 | std::uint32_t{e.Data[1]} << 8 | e.Data[2];
      changes.push_back({e.Time, usable(std::uint64_t{division} * 1000000 / std::max<std::uint32_t>(us, 1))});
    }
  }
  std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.tick < b.tick; });
  segments_.push_back({0, usable(std::uint64_t{division} * tempo / 60), 0.0});
  for (const Change& change : changes) {
    const Segment& last = segments_.back();
    const double start = last.start_ms + (change.tick - last.tick) * 1000.0 / last.ticks_per_second;
    if (change.tick == last.tick) segments_.pop_back();  // the later of two at one tick holds
    segments_.push_back({change.tick, change.ticks_per_second, start});
  }
}

std::uint64_t TempoMap::ms_at(DWORD tick) const {
  auto it = std::upper_bound(segments_.begin(), segments_.end(), tick,
                             [](DWORD t, const Segment& s) { return t < s.tick; });
  const Segment& s = *std::prev(it);
  return static_cast<std::uint64_t>(std::llround(s.start_ms + (tick - s.tick) * 1000.0 / s.ticks_per_second));
}

DWORD TempoMap::tick_at(std::uint64_t ms) const {
  auto it = std::upper_bound(segments_.begin(), segments_.end(), static_cast<double>(ms),
                             [](double t, const Segment& s) { return t < s.start_ms; });
  const Segment& s = *std::prev(it);
  const double ticks = s.tick + (static_cast<double>(ms) - s.start_ms) * s.ticks_per_second / 1000.0;
  return static_cast<DWORD>(std::min(std::llround(ticks), static_cast<long long>(MIDI_ENDTIME - 1)));
}

std::string minutes_text(std::uint64_t ms) {
  char text[40];
  std::snprintf(text, sizeof text, "%02llu:%02llu.%02llu", static_cast<unsigned long long>(ms / 60000),
                static_cast<unsigned long long>(ms / 1000 % 60), static_cast<unsigned long long>(ms / 10 % 100));
  return text;
}

}  // namespace pdtool
