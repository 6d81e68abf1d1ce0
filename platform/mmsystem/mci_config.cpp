/*
 * Works out which driver and argument stand behind each MCI device name, and which device plays a
 * file extension. A fixed table gives the names, their order and default drivers; a profile value
 * replaces the default, and for cdaudio an environment variable goes before both. Nothing is
 * cached, so each lookup reads its sources again. Names are compared in lower case, and an empty
 * driver in a result means the device is known but has none.
 */
#include "mmsystem/mci_config.h"

#include <cstdlib>

#include "mci/cd_drive.h"
#include "mmsystem/host_path.h"

namespace orv::mci {
namespace {

// An empty driver leaves the device listed but not openable until a setting names one.
struct Default {
  const char* name;
  UINT type;
  const char* driver;
};
// The device names, in the order of MCI_SYSINFO. No Linux device stands behind overlay, DAT, VCR
// or videodisc: they have a driver only when the profile names one (the test driver).
constexpr Default kDevices[] = {
    {"cdaudio", MCI_DEVTYPE_CD_AUDIO, ""},
    {"waveaudio", MCI_DEVTYPE_WAVEFORM_AUDIO, "waveaudio"},
    {"sequencer", MCI_DEVTYPE_SEQUENCER, "sequencer"},
    {"digitalvideo", MCI_DEVTYPE_DIGITAL_VIDEO, "digitalvideo"},
    {"avivideo", MCI_DEVTYPE_DIGITAL_VIDEO, "digitalvideo"},
    {"overlay", MCI_DEVTYPE_OVERLAY, ""},
    {"dat", MCI_DEVTYPE_DAT, ""},
    {"vcr", MCI_DEVTYPE_VCR, ""},
    {"videodisc", MCI_DEVTYPE_VIDEODISC, ""},
};

struct Extension {
  const char* extension;
  const char* device;
};
constexpr Extension kExtensions[] = {
    {"wav", "waveaudio"}, {"mid", "sequencer"},     {"rmi", "sequencer"},     {"avi", "avivideo"},
    {"mpg", "avivideo"},  {"mp4", "digitalvideo"},  {"mkv", "digitalvideo"},  {"mov", "digitalvideo"},
    {"webm", "digitalvideo"},
};

void parse_value(const std::string& value, DeviceSetting& out) {
  // A drive is named by its device alone: "/dev/sr0".
  if (!value.empty() && value[0] == '/') {
    out.driver = "drive";
    out.argument = value;
    return;
  }
  const auto colon = value.find(':');
  // Only the first colon splits: "Test:a:b" gives driver "test" and argument "a:b". Without a
  // colon the whole value is the driver.
  out.driver = lower(value.substr(0, colon));
  out.argument = colon == std::string::npos ? "" : value.substr(colon + 1);
}

// Besides cdaudio, the profile may name further CD devices: cdaudio1 .. cdaudio9.
constexpr int kMoreCdDevices = 9;

std::optional<std::string> profile_value(const std::string& name) {
  auto value = orv::mm::platform_profile_value("mci", name.c_str());
  // An empty value counts as absent, so the default applies.
  if (value && value->empty()) return std::nullopt;
  return value;
}

DeviceSetting setting_of(const Default& d) {
  DeviceSetting s{d.name, d.type, d.driver, "", "default"};
  if (s.name == "cdaudio") {
    // A variable that is set but empty falls through to the profile.
    if (const char* env = std::getenv("ORVANE_CDAUDIO"); env && *env) {
      parse_value(env, s);
      s.origin = "ORVANE_CDAUDIO";
      return s;
    }
  }
  if (auto value = profile_value(d.name)) {
    parse_value(*value, s);
    s.origin = std::string("ORVANE.INI [mci] ") + d.name;
  } else if (s.name == "cdaudio") {
    // The host is searched for a drive only when nothing is configured; the origin then stays
    // "default".
    if (auto drive = first_host_drive()) {
      s.driver = "drive";
      s.argument = *drive;
    }
  }
  return s;
}

// cdaudio1 .. cdaudio9, as far as the profile names them.
std::optional<DeviceSetting> more_cd_device(int n) {
  const std::string name = "cdaudio" + std::to_string(n);
  auto value = profile_value(name);
  if (!value) return std::nullopt;
  DeviceSetting s{name, MCI_DEVTYPE_CD_AUDIO, "", "", "ORVANE.INI [mci] " + name};
  parse_value(*value, s);
  return s;
}

}  // namespace

std::string lower(std::string text) {
  // Plain ASCII, so the result does not depend on the locale.
  for (auto& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

std::vector<DeviceSetting> device_settings() {
  std::vector<DeviceSetting> out;
  for (const auto& d : kDevices) {
    out.push_back(setting_of(d));
    if (out.back().name != "cdaudio") continue;
    // The numbered devices follow cdaudio directly. Gaps are allowed: cdaudio1 and cdaudio3 may
    // exist without cdaudio2.
    for (int n = 1; n <= kMoreCdDevices; ++n) {
      if (auto more = more_cd_device(n)) out.push_back(*more);
    }
  }
  return out;
}

std::optional<DeviceSetting> device_setting(const std::string& name) {
  const std::string wanted = lower(name);
  for (const auto& d : kDevices) {
    if (wanted == d.name) return setting_of(d);
  }
  for (int n = 1; n <= kMoreCdDevices; ++n) {
    // A numbered device the profile does not name gives nothing, just like an unknown name.
    if (wanted == "cdaudio" + std::to_string(n)) return more_cd_device(n);
  }
  return std::nullopt;
}

std::optional<std::string> device_for_extension(const std::string& extension) {
  const std::string ext = lower(extension);
  if (ext.empty()) return std::nullopt;
  // The profile goes before the table, so it can redirect "avi" or add an extension. The device
  // named is not checked here; open() looks it up afterwards.
  if (auto value = orv::mm::platform_profile_value("mci extensions", ext.c_str()); value && !value->empty()) {
    return lower(*value);
  }
  for (const auto& e : kExtensions) {
    if (ext == e.extension) return std::string(e.device);
  }
  return std::nullopt;
}

}  // namespace orv::mci
