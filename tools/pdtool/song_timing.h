// A song's time as it sounds: through its tempo map (the header tempo, then every tempo event in
// any track), counted as SEQLIB's clock counts it. MIDI_POSTOTIME and MIDI_GETPLAYTIME count at
// the header tempo only, so a song whose tempo changes shows a different length there.
#pragma once

#include <seqlib/seqlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pdtool {

class TempoMap {
 public:
  explicit TempoMap(const TMidiSong& song);

  // The latest event before the end markers, over every track, the first included.
  DWORD last_tick() const { return last_tick_; }
  bool tempo_changes() const { return segments_.size() > 1; }

  std::uint64_t ms_at(DWORD tick) const;
  DWORD tick_at(std::uint64_t ms) const;
  std::uint64_t length_ms() const { return ms_at(last_tick_); }

 private:
  struct Segment {
    DWORD tick;
    std::uint32_t ticks_per_second;  // as the sequencer's clock takes it: whole ticks
    double start_ms;
  };
  std::vector<Segment> segments_;
  DWORD last_tick_ = 0;
};

// "MM:SS.hh", the minutes running on past 59.
std::string minutes_text(std::uint64_t ms);

}  // namespace pdtool
