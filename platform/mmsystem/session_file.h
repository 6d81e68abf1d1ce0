// Files that devices write (the MIDI log, the wave capture): the first open of a path in this
// process starts the file afresh, later opens in the same process continue it, so one run's output
// is one file and a second run does not add to the first.
#pragma once

#include <string>

namespace orv::mm {

// True the first time a path is asked for in this process (the caller then truncates).
bool first_open_in_process(const std::string& host_path);

// Keeps "cannot write PATH: <strerror(error_number)>" as the device failure, unless one is kept
// already (take_device_failure() in <platform/device_listing.h>).
void note_write_failure(const std::string& host_path, int error_number);

}  // namespace orv::mm
