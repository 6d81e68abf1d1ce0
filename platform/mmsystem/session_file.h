// Files that devices write (the MIDI log, the wave capture): the first open of a path in this
// process starts the file afresh, later opens in the same process continue it, so one run's output
// is one file and a second run does not add to the first.
#pragma once

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv::mm {

// True the first time a path is asked for in this process (the caller then truncates).
bool first_open_in_process(const std::string& host_path);

// How much a file device takes before it goes away, for tests of what its callers do then (see
// <platform/testing/hooks.h>): ORVANE_DEVICE_LOSS="midi:N" for N messages of the MIDI log,
// "wave:MS" for MS milliseconds of sound in the wave capture; none when not set for `device`.
std::optional<std::uint64_t> device_loss_after(std::string_view device);

// The error a device lost that way meets: the one of an unplugged device.
inline constexpr int kDeviceLostErrno = ENODEV;

}  // namespace orv::mm
