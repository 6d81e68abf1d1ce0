/*
 * Breaks millisecond counts into clock fields by integer division, and picks the lower row's time.
 */
#include "app/media/time_display.h"

namespace orv::pdeck::media {

// Each remainder feeds the next field: 3725450 ms gives 1 hour with 125450 over, then 2 minutes, 5
// seconds and 45 hundredths; the last digit of the milliseconds is dropped.
TimeRecord to_time_record(std::int32_t ms) {
  const auto v = static_cast<std::uint32_t>(ms);
  std::uint32_t rest = v % 3600000;
  TimeRecord t;
  t.hours = static_cast<std::uint8_t>(v / 3600000);
  t.minutes = static_cast<std::uint8_t>(rest / 60000);
  rest %= 60000;
  t.seconds = static_cast<std::uint8_t>(rest / 1000);
  t.hundredths = static_cast<std::uint8_t>(rest % 1000 / 10);
  return t;
}

TimeRecord to_short_time(std::int32_t ms) {
  const auto v = static_cast<std::uint32_t>(ms);
  const std::uint32_t rest = v % 60000;
  TimeRecord t;
  // With no hours field, 100 minutes stay 100 here, so time_digits yields 10 as the first digit.
  t.minutes = static_cast<std::uint8_t>(v / 60000);
  t.seconds = static_cast<std::uint8_t>(rest / 1000);
  t.hundredths = static_cast<std::uint8_t>(rest % 1000 / 10);
  return t;
}

std::int32_t lower_time(int time_mode, const Times& t) {
  switch (time_mode) {
    case 1: return t.media_length - t.media_start;
    case 2: return t.position - t.media_start;
    case 3: return t.track_start + t.track_length - t.position;
    case 4: return t.track_length;
    default: return t.media_length - t.position;
  }
}

std::array<int, 4> time_digits(std::int32_t ms) {
  const TimeRecord t = to_short_time(ms < 0 ? 0 : ms);
  return {t.minutes / 10, t.minutes % 10, t.seconds / 10, t.seconds % 10};
}

}  // namespace orv::pdeck::media
