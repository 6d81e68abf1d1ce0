// Times on the panel: the packed time record, the lower row's time by time mode, and the four
// LED digits of a time.
#pragma once

#include <array>
#include <cstdint>

namespace orv::pdeck::media {

struct TimeRecord {
  std::uint8_t hours = 0;
  std::uint8_t minutes = 0;
  std::uint8_t seconds = 0;
  std::uint8_t hundredths = 0;
  friend bool operator==(const TimeRecord&, const TimeRecord&) = default;
};

TimeRecord to_time_record(std::int32_t ms);
// Without hours: the minutes are all of them, cut to 8 bits.
TimeRecord to_short_time(std::int32_t ms);

// What the lower row shows in time modes 0..4 (disc remaining, total, played, track remaining,
// track length); a mode past 4 shows the first.
struct Times {
  std::int32_t position = 0;
  std::int32_t media_start = 0;
  std::int32_t media_length = 0;
  std::int32_t track_start = 0;
  std::int32_t track_length = 0;
};
std::int32_t lower_time(int time_mode, const Times& t);

// Minutes tens, minutes units, seconds tens, seconds units; a negative time shows 00:00. A tens
// digit above 9 is left to the digit window, which shows it blank.
std::array<int, 4> time_digits(std::int32_t ms);

}  // namespace orv::pdeck::media
