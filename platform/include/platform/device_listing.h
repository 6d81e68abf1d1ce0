// What the host offers for MIDI and wave, for `pdtool devices` and for diagnostics: the setting in
// force for each service and where it came from, the devices behind it, which one the mapper
// opens and why.
#pragma once

#include <string>

namespace orv::mm {

// Several lines of text, each ending in '\n'.
std::string describe_devices();

// The first device failure since the last call, or empty when there was none: a MIDI or wave
// output that failed while it played ("MIDI output \"MIDI log\" failed: cannot write PATH: REASON",
// "wave output \"SDL default output\" failed: the device went away"), or "cannot write PATH: REASON"
// for a MIDI log or wave capture that could not be opened. The device call that met it returned an
// error (and so does every later call on that device).
std::string take_device_failure();

}  // namespace orv::mm
