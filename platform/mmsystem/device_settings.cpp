/*
 * Finds the configured device for a service and splits it into kind and argument. The environment
 * is asked first, then the platform profile, and with neither the result is an empty setting
 * marked as default.
 */
#include "mmsystem/device_settings.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "mmsystem/host_path.h"

namespace orv::mm {

const char* env_name(Service service) {
  switch (service) {
    case Service::midi_out: return "ORVANE_MIDI_OUT";
    case Service::midi_in: return "ORVANE_MIDI_IN";
    case Service::wave_out: return "ORVANE_WAVE_OUT";
    case Service::wave_in: return "ORVANE_WAVE_IN";
  }
  return "";
}

const char* profile_key(Service service) {
  switch (service) {
    case Service::midi_out: return "MidiOut";
    case Service::midi_in: return "MidiIn";
    case Service::wave_out: return "WaveOut";
    case Service::wave_in: return "WaveIn";
  }
  return "";
}

Setting parse_setting(const std::string& text, std::string origin) {
  Setting s;
  const auto first = text.find_first_not_of(" \t");
  const auto last = text.find_last_not_of(" \t\r\n");
  // Text of blanks only gives an empty kind. " ALSA:FLUID " becomes kind "alsa" and argument
  // "FLUID"; only the kind is lowered, as arguments may be file names.
  const std::string trimmed = first == std::string::npos ? "" : text.substr(first, last - first + 1);
  const auto colon = trimmed.find(':');
  s.kind = trimmed.substr(0, colon);
  for (auto& c : s.kind) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  // Only the first colon splits, so "alsa:128:0" keeps "128:0" as its argument.
  if (colon != std::string::npos) s.argument = trimmed.substr(colon + 1);
  s.origin = s.kind.empty() ? "default" : std::move(origin);
  return s;
}

Setting setting_for(Service service) {
  static std::atomic<bool> told[4] = {false, false, false, false};
  const auto profile = platform_profile_value("devices", profile_key(service));
  const char* env = std::getenv(env_name(service));
  // A variable set to nothing counts as unset and lets the profile decide.
  if (env && *env) {
    // The exchange comes last, so the flag is used up only when there is an override to report.
    if (profile && !profile->empty() && !told[static_cast<int>(service)].exchange(true)) {
      std::fprintf(stderr, "orvane: %s=%s overrides %s=%s of the platform profile\n", env_name(service), env,
                   profile_key(service), profile->c_str());
    }
    return parse_setting(env, env_name(service));
  }
  if (profile) return parse_setting(*profile, std::string("ORVANE.INI [devices] ") + profile_key(service));
  return parse_setting("", "default");
}

}  // namespace orv::mm
