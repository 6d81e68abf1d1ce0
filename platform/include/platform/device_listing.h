// What the host offers for MIDI and wave, for `pdtool devices` and for diagnostics: the setting in
// force for each service and where it came from, the devices behind it, which one the mapper
// opens and why.
#pragma once

#include <string>

namespace orv::mm {

// Several lines of text, each ending in '\n'.
std::string describe_devices();

// The first failure of a device writing a file (a MIDI log, a wave capture) since the last call:
// "cannot write PATH: REASON", or empty when there was none. The device call that met it returned
// MMSYSERR_ERROR (and so does every later call on that device), so its caller can name it.
std::string take_device_failure();

}  // namespace orv::mm
