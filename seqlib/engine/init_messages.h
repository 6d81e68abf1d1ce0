// How a failed device open in MIDI_INIT reaches the user.
#pragma once

#include <platform/mmsystem_devices.h>

#include "system/messages.h"

namespace orv::seqlib::engine {

inline constexpr Message kMidiDeviceUsed{31026, 31027};
inline constexpr Message kMidiNoMemory{31024, 31025};
inline constexpr Message kMidiDeviceNotFound{31030, 31031};
inline constexpr Message kMidiNoDriver{31028, 31029};
inline constexpr Message kMidiNoDevice{31032, 31033};
inline constexpr Message kMidiDriverError{31034, 31035};

// What MIDI_INIT shows, always (it has no switch for it), when an open fails.
Message open_failure_message(MMRESULT result);

}  // namespace orv::seqlib::engine
