// A song's time as it sounds: through its tempo map (the header tempo, then every tempo event in
// any track), as SEQLIB's own tools count it. MIDI_POSTOTIME and MIDI_GETPLAYTIME count at the
// header tempo only, so a song whose tempo changes shows a different length there.
#pragma once

#include <seqlib/seqlib.h>

#include <cstdint>
#include <string>

namespace pdtool {

class TempoMap {
 public:
  explicit TempoMap(const TMidiSong& song);

  // The latest event before the end markers, over every track, the first included.
  DWORD last_tick() const { return last_tick_; }
  std::uint64_t length_ms() const { return length_ms_; }

  std::uint64_t ms_at(DWORD tick) const;
  // The first tick at or after `ms`.
  DWORD tick_at(std::uint64_t ms) const;

 private:
  const TMidiSong& song_;
  DWORD last_tick_ = 0;
  std::uint64_t length_ms_ = 0;
};

// "MM:SS.hh", the minutes running on past 59.
std::string minutes_text(std::uint64_t ms);

}  // namespace pdtool
