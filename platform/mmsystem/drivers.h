// The driver behind each service, chosen from its setting (device_settings.h).
//
// Kinds: MIDI out "alsa[:port]", "log:FILE", "null"; MIDI in "alsa[:port]", "script:FILE",
// "null"; wave out "sdl[:name]", "capture:FILE", "null"; wave in "sdl[:name]", "file:FILE.wav",
// "null". Nothing configured: MIDI out and in use ALSA when the host has a sequencer with ports,
// else null; wave out and in use SDL audio when it starts, else null. Under the manual clock the
// defaults are null, so that paced work runs at the speed of the test, not of a sound card.
//
// A new kind of device: implement the service's page (midi_out_backend.h, midi_in_backend.h,
// wave_out_backend.h, wave_in_backend.h) with a factory declared here (or in host/host_backends.h
// when it needs a host library), and give its kind a branch in drivers.cpp.
#pragma once

#include <memory>
#include <string>

#include "mmsystem/midi_in_backend.h"
#include "mmsystem/midi_out_backend.h"
#include "mmsystem/wave_in_backend.h"
#include "mmsystem/wave_out_backend.h"

namespace orv::mm {

template <typename Driver>
struct DriverChoice {
  std::shared_ptr<Driver> driver;  // null: the setting names nothing usable (MMSYSERR_NODRIVER)
  std::string setting;             // the setting used, "" for the default
  std::string origin;              // where the setting came from
  std::string reason;              // why this driver (or why none)
};

// Cached while the setting stays the same; a changed setting builds a new driver (devices open on
// the old one keep it alive).
DriverChoice<MidiOutDriver> midi_out_driver();
DriverChoice<MidiInDriver> midi_in_driver();
DriverChoice<WaveOutDriver> wave_out_driver();
DriverChoice<WaveInDriver> wave_in_driver();

// The drivers of the platform itself.
std::unique_ptr<MidiOutDriver> make_null_midi_out();
std::unique_ptr<MidiOutDriver> make_log_midi_out(const std::string& host_path);
std::unique_ptr<MidiInDriver> make_null_midi_in();
std::unique_ptr<MidiInDriver> make_script_midi_in(const std::string& host_path);
std::unique_ptr<WaveOutDriver> make_null_wave_out();
std::unique_ptr<WaveOutDriver> make_capture_wave_out(const std::string& host_path);
std::unique_ptr<WaveInDriver> make_null_wave_in();
std::unique_ptr<WaveInDriver> make_file_wave_in(const std::string& host_path);

}  // namespace orv::mm
