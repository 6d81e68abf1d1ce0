/*
 * Converts between a driver's units and the DWORD of an MCI time format, using the rate, unit size
 * and tracks of a Timeline. to_format rounds down and from_format rounds times up, which makes a
 * figure survive the round trip as long as a unit is no longer than one step of the format. Both
 * hold no state, and units_per_second must not be zero, as to_format divides by it.
 */
#include "mmsystem/mci_time.h"

#include <algorithm>

namespace orv::mci {
namespace {

constexpr std::uint64_t kFramesPerSecond = 75;

// At 44100 units per second, 1 ms is 44.1 units and becomes 45, which reads back as 1 ms; 44 would
// read back as 0.
std::uint64_t ceil_div(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

DWORD msf(std::uint64_t frames, BYTE* track = nullptr) {
  // Clamped before the cast to a byte, since 256 minutes would wrap to 0. For example, 4585 frames
  // give 1 minute, 1 second and 10 frames.
  const auto minutes = std::min<std::uint64_t>(frames / (60 * kFramesPerSecond), 255);
  const auto seconds = static_cast<BYTE>(frames / kFramesPerSecond % 60);
  const auto rest = static_cast<BYTE>(frames % kFramesPerSecond);
  if (track) return MCI_MAKE_TMSF(*track, static_cast<BYTE>(minutes), seconds, rest);
  return MCI_MAKE_MSF(static_cast<BYTE>(minutes), seconds, rest);
}

base::Expected<std::uint64_t, MCIERROR> frames_of(BYTE m, BYTE s, BYTE f) {
  if (s >= 60 || f >= kFramesPerSecond) return base::unexpected(MCIERR_OUTOFRANGE);
  return (static_cast<std::uint64_t>(m) * 60 + s) * kFramesPerSecond + f;
}

}  // namespace

// Scans to the end, so of two tracks with the same start the later wins. It gives 1 before the
// first start and also for an empty list, so check the list before indexing with the result.
std::size_t Timeline::track_at(std::uint64_t units) const {
  std::size_t track = 1;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    if (tracks[i].start <= units) track = i + 1;
  }
  return track;
}

DWORD to_format(DWORD format, const Timeline& t, std::uint64_t units, bool length) {
  const std::uint64_t rate = t.units_per_second;
  switch (format) {
    case MCI_FORMAT_SAMPLES: return static_cast<DWORD>(units);
    case MCI_FORMAT_BYTES: return static_cast<DWORD>(units * t.bytes_per_unit);
    case MCI_FORMAT_MSF: return msf(units * kFramesPerSecond / rate);
    case MCI_FORMAT_TMSF: {
      if (length || t.tracks.empty()) return msf(units * kFramesPerSecond / rate);
      const std::size_t track = t.track_at(units);
      // The min keeps the offset at 0 for a position before the first track, where the unsigned
      // subtraction would wrap.
      const std::uint64_t offset = units - std::min(units, t.tracks[track - 1].start);
      BYTE number = static_cast<BYTE>(track);
      return msf(offset * kFramesPerSecond / rate, &number);
    }
    default: return static_cast<DWORD>(std::min<std::uint64_t>(units * 1000 / rate, 0xFFFFFFFFu));
  }
}

base::Expected<std::uint64_t, MCIERROR> from_format(DWORD format, const Timeline& t, DWORD value) {
  const std::uint64_t rate = t.units_per_second;
  switch (format) {
    case MCI_FORMAT_SAMPLES: return std::uint64_t{value};
    case MCI_FORMAT_BYTES:
      if (t.bytes_per_unit == 0) return base::unexpected(MCIERR_BAD_TIME_FORMAT);
      // Rounds down to the unit that contains the byte: with 4 bytes per unit, byte 7 lies in unit
      // 1.
      return std::uint64_t{value} / t.bytes_per_unit;
    case MCI_FORMAT_MSF: {
      auto frames = frames_of(MCI_MSF_MINUTE(value), MCI_MSF_SECOND(value), MCI_MSF_FRAME(value));
      if (!frames) return frames;
      return ceil_div(*frames * rate, kFramesPerSecond);
    }
    case MCI_FORMAT_TMSF: {
      const std::size_t track = MCI_TMSF_TRACK(value);
      // Track 0 must be refused here, as track - 1 indexes the list below.
      if (track < 1 || track > t.tracks.size()) return base::unexpected(MCIERR_OUTOFRANGE);
      auto frames = frames_of(MCI_TMSF_MINUTE(value), MCI_TMSF_SECOND(value), MCI_TMSF_FRAME(value));
      if (!frames) return frames;
      return t.tracks[track - 1].start + ceil_div(*frames * rate, kFramesPerSecond);
    }
    default: return ceil_div(std::uint64_t{value} * rate, 1000);
  }
}

}  // namespace orv::mci
