// What the CD drivers (a drive, a disc image) share: the sound of an audio CD and the rule that a
// data track does not play.
#pragma once

#include <platform/mci_driver.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "mmsystem/pcm_format.h"

namespace orv::mci {

inline constexpr mm::PcmFormat kCdFormat{44100, 2, 16};
inline constexpr std::uint32_t kCdFrameBytes = 4;
inline constexpr std::uint32_t kFramesPerSector = 588;  // 2352 bytes, 1/75 s

// A play may not start in a data track, and ends where one begins.
inline MCIERROR audio_range(const std::vector<Track>& tracks, std::uint64_t from, std::uint64_t& to) {
  for (const auto& t : tracks) {
    if (t.audio) continue;
    if (from >= t.start && from < t.start + t.length) return MCIERR_HARDWARE;
    if (t.start > from) to = std::min(to, t.start);
  }
  return 0;
}

// A CD driver: TMSF by default, as a CD player counts, and the door.
inline Driver cd_driver(const char* name, std::function<OpenResult(const OpenRequest&)> open) {
  Driver d;
  d.name = name;
  d.can_eject = true;
  d.default_time_format = MCI_FORMAT_TMSF;
  d.time_formats = {MCI_FORMAT_MILLISECONDS, MCI_FORMAT_MSF, MCI_FORMAT_TMSF, MCI_FORMAT_SAMPLES, MCI_FORMAT_BYTES};
  d.open = std::move(open);
  return d;
}

}  // namespace orv::mci
