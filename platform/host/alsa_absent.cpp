// Stand-in for builds without ALSA: no sequencer ports.
#include "host/host_backends.h"

namespace orv::host {

std::unique_ptr<mm::MidiOutDriver> make_alsa_midi_out(std::string_view) { return nullptr; }
std::unique_ptr<mm::MidiInDriver> make_alsa_midi_in(std::string_view) { return nullptr; }
std::string alsa_status() { return "this build has no ALSA sequencer support"; }
void silence_alsa_library_messages() {}

}  // namespace orv::host
