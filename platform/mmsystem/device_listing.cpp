/*
 * Builds a text report of the four device services and the state of the host's audio libraries.
 * Each section asks for the current driver choice, writes a heading with the setting and the
 * reason, then lists the devices and where the mapper leads. Asking for the choice may build the
 * driver, so the report shows what an open would use now.
 */
#include <platform/device_listing.h>

#include "host/host_backends.h"
#include "mmsystem/device_settings.h"
#include "mmsystem/drivers.h"

namespace orv::mm {
namespace {

template <typename Driver>
void heading(std::string& out, const char* title, const DriverChoice<Driver>& choice) {
  out += title;
  // For example: MIDI output (ORVANE_MIDI_OUT = null): null port: messages are dropped.
  out += choice.setting.empty() ? " (nothing configured)" : " (" + choice.origin + " = " + choice.setting + ")";
  out += ": " + choice.reason + "\n";
}

void line(std::string& out, std::size_t index, const std::string& name, const std::string& detail) {
  out += "  " + std::to_string(index) + "  " + name;
  if (!detail.empty()) out += "  [" + detail + "]";
  out += "\n";
}

// Both wave kinds: the devices, and the mapper as the first of them.
template <typename Driver>
void wave_section(std::string& out, const char* title, const DriverChoice<Driver>& choice) {
  heading(out, title, choice);
  // A choice without a driver still has a reason, so the heading alone tells why nothing is
  // listed.
  if (!choice.driver) return;
  const auto devices = choice.driver->devices();
  for (std::size_t i = 0; i < devices.size(); ++i) line(out, i, devices[i].name, devices[i].detail);
  out += devices.empty() ? "  mapper: no device\n" : "  mapper: 0 " + devices[0].name + " (the first device)\n";
}

}  // namespace

std::string describe_devices() {
  std::string out;

  const auto midi_out = midi_out_driver();
  heading(out, "MIDI output", midi_out);
  if (midi_out.driver) {
    const auto ports = midi_out.driver->ports();
    for (std::size_t i = 0; i < ports.size(); ++i) {
      line(out, i, ports[i].name, ports[i].address + (ports[i].technology == MOD_SYNTH ? ", synthesizer" : ""));
    }
    out += "  mapper: " + midi_out.driver->mapper_reason() + "\n";
  }

  const auto midi_in = midi_in_driver();
  heading(out, "MIDI input", midi_in);
  if (midi_in.driver) {
    const auto ports = midi_in.driver->ports();
    for (std::size_t i = 0; i < ports.size(); ++i) line(out, i, ports[i].name, ports[i].address);
    std::size_t index = 0;
    // The index is checked against the list fetched above before it is used, so a mapper port
    // outside that list reads as no port.
    if (midi_in.driver->mapper_port(index) == MMSYSERR_NOERROR && index < ports.size()) {
      out += "  mapper: " + std::to_string(index) + " " + ports[index].name + "\n";
    } else {
      out += "  mapper: no port\n";
    }
  }

  wave_section(out, "Wave output", wave_out_driver());
  wave_section(out, "Wave input", wave_in_driver());

  out += "Host: ALSA: " + orv::host::alsa_status() + "; SDL: " + orv::host::sdl_status() + "\n";
  return out;
}

}  // namespace orv::mm
