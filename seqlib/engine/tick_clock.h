// The tick clock: whole song ticks at TicksPerSecond from clock steps at ClocksPerSecond, with an
// error term so that the long-term tick rate is exact however the two rates relate.
#pragma once

#include <cstdint>

namespace orv::seqlib::engine {

class TickClock {
 public:
  // Both rates anew; the error term starts at |ticks - clocks|.
  void start(std::uint32_t ticks_per_second, std::uint32_t clocks_per_second) {
    ticks_per_second_ = at_least_one(ticks_per_second);
    clocks_per_second_ = clocks_per_second == 0 ? 1 : clocks_per_second;  // a step must be able to end
    reset_error();
  }
  // A new tick rate (a tempo event, MIDI_SETTEMPO) at the same clock rate.
  void set_ticks_per_second(std::uint32_t ticks_per_second) {
    ticks_per_second_ = at_least_one(ticks_per_second);
    reset_error();
  }

  // One clock step: the ticks the position moves by. The same as subtracting the tick rate and
  // adding the clock rate back one tick at a time while the error term is negative, in one go.
  std::uint32_t step() {
    accumulator_ -= ticks_per_second_;
    if (accumulator_ >= 0) return 0;
    const std::int64_t ticks = (-accumulator_ + clocks_per_second_ - 1) / clocks_per_second_;
    accumulator_ += ticks * clocks_per_second_;
    return static_cast<std::uint32_t>(ticks);
  }

  std::uint32_t ticks_per_second() const { return ticks_per_second_; }
  std::uint32_t clocks_per_second() const { return clocks_per_second_; }
  std::int64_t accumulator() const { return accumulator_; }

 private:
  // At 0 ticks a second the position would never move and the song never end (a tempo event of
  // a very slow tempo at a small division, MIDI_SETTEMPO(0)): the slowest rate is 1 tick a second.
  static std::uint32_t at_least_one(std::uint32_t ticks_per_second) {
    return ticks_per_second == 0 ? 1 : ticks_per_second;
  }
  void reset_error() {
    const std::int64_t difference = std::int64_t{ticks_per_second_} - std::int64_t{clocks_per_second_};
    accumulator_ = difference < 0 ? -difference : difference;
  }

  std::uint32_t ticks_per_second_ = 1;
  std::uint32_t clocks_per_second_ = 1;
  std::int64_t accumulator_ = 0;  // wider than the 32 bits it needs, so huge rates cannot wrap it
};

// Song ticks per second at `beats_per_minute`: Division x Tempo div 60.
inline std::uint32_t ticks_per_second_at_bpm(std::uint32_t division, std::uint32_t beats_per_minute) {
  return static_cast<std::uint32_t>(std::uint64_t{division} * beats_per_minute / 60);
}

// Song ticks per second from a tempo event's microseconds per quarter note; 0 us counts as 1.
inline std::uint32_t ticks_per_second_at_us_per_quarter(std::uint32_t division, std::uint32_t us_per_quarter) {
  const std::uint64_t tps = std::uint64_t{division} * 1000000 / (us_per_quarter == 0 ? 1 : us_per_quarter);
  return tps > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::uint32_t>(tps);
}

}  // namespace orv::seqlib::engine
