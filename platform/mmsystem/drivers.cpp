/*
 * Turns the setting of each service into a driver, together with a sentence saying why it was
 * picked. The four public functions share one scheme: a named kind is built or reported as
 * unavailable, an unknown kind is refused, and an empty setting leads to a default. Each has its
 * own static cache, so the driver is rebuilt only when the setting or the kind of clock changes.
 */
#include "mmsystem/drivers.h"

#include <platform/clock.h>

#include <mutex>

#include "host/host_backends.h"
#include "mmsystem/device_settings.h"
#include "mmsystem/host_path.h"

namespace orv::mm {
namespace {

// One per service. The choice is meaningful only once valid is set, and the mutex covers all the
// other members.
template <typename Driver>
struct Cache {
  std::mutex mutex;
  std::string key;
  DriverChoice<Driver> choice;
  bool valid = false;
};

// Builds (or reuses) the driver for `service`. `build` turns a setting into a choice.
template <typename Driver, typename Build>
DriverChoice<Driver> cached(Service service, Cache<Driver>& cache, Build build) {
  const Setting setting = setting_for(service);
  // The default depends on the clock too: the manual clock keeps the defaults off host devices.
  const std::string key = setting.text() + (orv::clock::kind() == orv::clock::Kind::manual ? "|manual" : "|real");
  // Held while build runs, so two threads asking at once get the same driver instead of building
  // two.
  std::lock_guard guard(cache.mutex);
  // Reuse matters beyond speed: DeviceTable recognises a port in use by driver pointer and index,
  // so a new driver object for an unchanged setting would let the same port be opened twice. The
  // key for "alsa:128:0" under the real clock is "alsa:128:0|real".
  if (!cache.valid || cache.key != key) {
    cache.choice = build(setting);
    cache.choice.setting = setting.text();
    cache.choice.origin = setting.origin;
    cache.key = key;
    cache.valid = true;
  }
  // Returns a copy that shares the driver, so a later rebuild leaves the one a caller already
  // holds alive.
  return cache.choice;
}

bool manual_clock() { return orv::clock::kind() == orv::clock::Kind::manual; }

// Pairs a driver with its reason; the setting and origin are filled in by cached.
template <typename Driver>
DriverChoice<Driver> chosen(std::unique_ptr<Driver> driver, std::string reason) {
  DriverChoice<Driver> c;
  c.driver = std::move(driver);
  c.reason = std::move(reason);
  return c;
}

// The null driver marks the service as unusable, and the text lists the kinds that would have been
// accepted.
template <typename Driver>
DriverChoice<Driver> unknown(const Setting& s, const char* kinds) {
  return chosen<Driver>(nullptr, "unknown device \"" + s.text() + "\" (" + kinds + ")");
}

}  // namespace

DriverChoice<MidiOutDriver> midi_out_driver() {
  static Cache<MidiOutDriver> cache;
  return cached(Service::midi_out, cache, [](const Setting& s) {
    // The tests run from named kinds to the default, so the checks further down are reached only
    // with an empty setting.
    if (s.kind == "null") return chosen(make_null_midi_out(), "null port: messages are dropped");
    if (s.kind == "log") {
      if (s.argument.empty()) return chosen<MidiOutDriver>(nullptr, "log: needs a file name");
      // The path is converted for opening only; the reason shows the name as it was configured.
      return chosen(make_log_midi_out(host_path(s.argument)), "log file " + s.argument);
    }
    if (s.kind == "alsa") {
      auto alsa = orv::host::make_alsa_midi_out(s.argument);
      // A kind asked for by name does not fall back to the null port. The user gets the ALSA
      // status instead of silence without a cause.
      if (!alsa) return chosen<MidiOutDriver>(nullptr, "ALSA sequencer unavailable: " + orv::host::alsa_status());
      return chosen(std::move(alsa), "ALSA sequencer");
    }
    if (!s.kind.empty()) return unknown<MidiOutDriver>(s, "alsa, log:FILE, null");
    // Tested before the host is probed, so runs under the manual clock do not depend on the
    // machine's devices.
    if (manual_clock()) return chosen(make_null_midi_out(), "default under the manual clock: null port");
    // Default: a sequencer with at least one port to play to, else nothing audible to pick.
    if (auto alsa = orv::host::make_alsa_midi_out(""); alsa && !alsa->ports().empty()) {
      return chosen(std::move(alsa), "default: ALSA sequencer");
    }
    // Reached both when the sequencer cannot be made and when it has no ports.
    return chosen(make_null_midi_out(), "default: null port (no ALSA sequencer port: " + orv::host::alsa_status() + ")");
  });
}

// Follows the same order as midi_out_driver, with a script file as the file-based kind.
DriverChoice<MidiInDriver> midi_in_driver() {
  static Cache<MidiInDriver> cache;
  return cached(Service::midi_in, cache, [](const Setting& s) {
    if (s.kind == "null") return chosen(make_null_midi_in(), "null port: nothing arrives");
    if (s.kind == "script") {
      if (s.argument.empty()) return chosen<MidiInDriver>(nullptr, "script: needs a file name");
      // Only a missing name is caught here; what the script holds is left to the driver.
      return chosen(make_script_midi_in(host_path(s.argument)), "script " + s.argument);
    }
    if (s.kind == "alsa") {
      auto alsa = orv::host::make_alsa_midi_in(s.argument);
      if (!alsa) return chosen<MidiInDriver>(nullptr, "ALSA sequencer unavailable: " + orv::host::alsa_status());
      return chosen(std::move(alsa), "ALSA sequencer");
    }
    if (!s.kind.empty()) return unknown<MidiInDriver>(s, "alsa, script:FILE, null");
    if (manual_clock()) return chosen(make_null_midi_in(), "default under the manual clock: null port");
    if (auto alsa = orv::host::make_alsa_midi_in(""); alsa && !alsa->ports().empty()) {
      return chosen(std::move(alsa), "default: ALSA sequencer");
    }
    return chosen(make_null_midi_in(), "default: null port (no ALSA sequencer port: " + orv::host::alsa_status() + ")");
  });
}

// Chooses between SDL, a capture file and the null device. Both the probe and the creation of the
// SDL driver must succeed for the SDL default; otherwise the null device takes over.
DriverChoice<WaveOutDriver> wave_out_driver() {
  static Cache<WaveOutDriver> cache;
  return cached(Service::wave_out, cache, [](const Setting& s) {
    if (s.kind == "null") return chosen(make_null_wave_out(), "null device paced by the clock");
    if (s.kind == "capture") {
      if (s.argument.empty()) return chosen<WaveOutDriver>(nullptr, "capture: needs a file name");
      return chosen(make_capture_wave_out(host_path(s.argument)), "capture into " + s.argument);
    }
    if (s.kind == "sdl") {
      auto sdl = orv::host::make_sdl_wave_out(s.argument);
      // A null driver with a reason, so a named but unavailable SDL stays visible in the device
      // listing.
      if (!sdl) return chosen<WaveOutDriver>(nullptr, "SDL audio unavailable: " + orv::host::sdl_status());
      return chosen(std::move(sdl), "SDL audio");
    }
    if (!s.kind.empty()) return unknown<WaveOutDriver>(s, "sdl, capture:FILE, null");
    if (manual_clock()) return chosen(make_null_wave_out(), "default under the manual clock: null device");
    // SDL may start and still have no device that opens (no sound server, no card).
    if (orv::host::sdl_default_device_opens(false)) {
      if (auto sdl = orv::host::make_sdl_wave_out("")) return chosen(std::move(sdl), "default: SDL audio");
    }
    return chosen(make_null_wave_out(), "default: null device (SDL audio: " + orv::host::sdl_status() +
                                            ", and no output device opens)");
  });
}

// The recording counterpart of wave_out_driver; the true passed to the probe below asks about
// input devices.
DriverChoice<WaveInDriver> wave_in_driver() {
  static Cache<WaveInDriver> cache;
  return cached(Service::wave_in, cache, [](const Setting& s) {
    if (s.kind == "null") return chosen(make_null_wave_in(), "null device: silence paced by the clock");
    if (s.kind == "file") {
      if (s.argument.empty()) return chosen<WaveInDriver>(nullptr, "file: needs a WAV file name");
      // Sound for recording comes from a WAV file in place of a microphone, and the reason names
      // that file.
      return chosen(make_file_wave_in(host_path(s.argument)), "recording from " + s.argument);
    }
    if (s.kind == "sdl") {
      auto sdl = orv::host::make_sdl_wave_in(s.argument);
      if (!sdl) return chosen<WaveInDriver>(nullptr, "SDL audio unavailable: " + orv::host::sdl_status());
      return chosen(std::move(sdl), "SDL audio capture");
    }
    if (!s.kind.empty()) return unknown<WaveInDriver>(s, "sdl, file:FILE.wav, null");
    // Without a setting, the manual clock gives silence and leaves the host's input untouched.
    if (manual_clock()) return chosen(make_null_wave_in(), "default under the manual clock: null device");
    if (orv::host::sdl_default_device_opens(true)) {
      if (auto sdl = orv::host::make_sdl_wave_in("")) return chosen(std::move(sdl), "default: SDL audio capture");
    }
    // The last resort still yields a working driver, so an empty setting does not leave the
    // service without one.
    return chosen(make_null_wave_in(), "default: null device (SDL audio: " + orv::host::sdl_status() +
                                           ", and no input device opens)");
  });
}

}  // namespace orv::mm
