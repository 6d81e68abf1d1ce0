// Instrument names and drum channels: the built-in General MIDI names, or a program-names file
// describing the host's own synthesizer.
#pragma once

#include <platform/types.h>

#include "system/messages.h"

namespace orv::seqlib::names {

inline constexpr Message kNamesFileError{31051, 31045};

// Loads the program-names file (a profile file); false, with the message shown, when it does
// not exist. Whatever was loaded before is released first.
bool load(const char* file_name);
// Back to the built-in names.
void release();
// The name as MIDI_GETPGMNAME gives it; valid until the next call.
const char* program_name(BYTE program, BYTE key, BYTE channel, bool kit_name);
bool is_drum_channel(BYTE channel);

}  // namespace orv::seqlib::names
