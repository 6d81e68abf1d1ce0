// The instrument names' exports.
#include <seqlib/seqlib.h>

#include "exports/library.h"
#include "names/names.h"

namespace names = orv::seqlib::names;
using orv::seqlib::exports::guarded;

BOOL MIDI_SETPGMNAMES(const char* file_name) {
  return guarded<BOOL>(FALSE, {}, [&] { return names::load(file_name) ? TRUE : FALSE; });
}

const char* MIDI_GETPGMNAME(BYTE program, BYTE key, BYTE channel, BOOL kit_name) {
  // When the work throws, the caller gets an empty text rather than nil, the same answer as for a
  // program without a name. A nonzero kit_name of whatever value counts as true.
  return guarded<const char*>("", {}, [&] { return names::program_name(program, key, channel, kit_name != FALSE); });
}

BOOL MIDI_ISDRUMCHANNEL(BYTE channel) {
  return guarded<BOOL>(FALSE, {}, [&] { return names::is_drum_channel(channel) ? TRUE : FALSE; });
}
