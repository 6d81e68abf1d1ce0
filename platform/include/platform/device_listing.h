// What the host offers for MIDI and wave, for `pdtool devices` and for diagnostics: the setting in
// force for each service and where it came from, the devices behind it, which one the mapper
// opens and why.
#pragma once

#include <string>

namespace orv::mm {

// Several lines of text, each ending in '\n'.
std::string describe_devices();

}  // namespace orv::mm
