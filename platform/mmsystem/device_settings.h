// Which host device stands behind each multimedia service.
//
// A setting is "kind" or "kind:argument" (alsa:128:0, alsa:FLUID, log:/tmp/m.log, null, sdl,
// sdl:NAME, capture:/tmp/out.wav, file:/tmp/in.wav, script:/tmp/in.txt). It comes from the
// environment variable of the service when set (ORVANE_MIDI_OUT, ORVANE_MIDI_IN, ORVANE_WAVE_OUT,
// ORVANE_WAVE_IN), else from the platform profile ORVANE.INI, section [devices], keys MidiOut,
// MidiIn, WaveOut, WaveIn, else it is empty and the service picks its default.
#pragma once

#include <string>

namespace orv::mm {

enum class Service { midi_out, midi_in, wave_out, wave_in };

struct Setting {
  std::string kind;      // empty: nothing configured
  std::string argument;  // after the first ':'
  std::string origin;    // "ORVANE_MIDI_OUT", "ORVANE.INI [devices] MidiOut" or "default"
  std::string text() const { return argument.empty() ? kind : kind + ":" + argument; }
};

// Read on every call, so a changed environment or profile takes effect at the next open. When the
// environment wins over a profile entry, that is said once per service on stderr.
Setting setting_for(Service service);

Setting parse_setting(const std::string& text, std::string origin);
const char* env_name(Service service);
const char* profile_key(Service service);

}  // namespace orv::mm
