// Positions and lengths of an MCI device between a driver's units and the time formats.
#pragma once

#include <base/expected.h>
#include <platform/mci_driver.h>

#include <cstdint>
#include <vector>

namespace orv::mci {

struct Timeline {
  std::uint32_t units_per_second = 1000;
  std::uint32_t bytes_per_unit = 0;
  std::vector<Track> tracks;

  std::uint64_t start() const { return tracks.empty() ? 0 : tracks.front().start; }
  std::uint64_t end() const { return tracks.empty() ? 0 : tracks.back().start + tracks.back().length; }
  // The track (from 1) that holds `units`: the last one starting at or before it.
  std::size_t track_at(std::uint64_t units) const;
};

// A position (or, with `length`, a length) in `format`. TMSF lengths come as MSF, as lengths
// have no track.
DWORD to_format(DWORD format, const Timeline& timeline, std::uint64_t units, bool length);
// A position given in `format`: MCIERR_OUTOFRANGE for a track that is not there or a second or
// frame field past its range. Milliseconds and frames round up to the next unit, so that a
// position read back gives the same figure.
base::Expected<std::uint64_t, MCIERROR> from_format(DWORD format, const Timeline& timeline, DWORD value);

}  // namespace orv::mci
