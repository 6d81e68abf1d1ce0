#include "mmsystem/mci_config.h"

#include <cstdlib>

#include "mmsystem/host_path.h"

namespace orv::mci {
namespace {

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
  const auto colon = value.find(':');
  out.driver = lower(value.substr(0, colon));
  out.argument = colon == std::string::npos ? "" : value.substr(colon + 1);
}

DeviceSetting setting_of(const Default& d) {
  DeviceSetting s{d.name, d.type, d.driver, "", "default"};
  if (s.name == "cdaudio") {
    if (const char* env = std::getenv("ORVANE_CDAUDIO"); env && *env) {
      parse_value(env, s);
      s.origin = "ORVANE_CDAUDIO";
      return s;
    }
  }
  if (auto value = orv::mm::platform_profile_value("mci", d.name); value && !value->empty()) {
    parse_value(*value, s);
    s.origin = std::string("ORVANE.INI [mci] ") + d.name;
  }
  return s;
}

}  // namespace

std::string lower(std::string text) {
  for (auto& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

std::vector<DeviceSetting> device_settings() {
  std::vector<DeviceSetting> out;
  for (const auto& d : kDevices) out.push_back(setting_of(d));
  return out;
}

std::optional<DeviceSetting> device_setting(const std::string& name) {
  const std::string wanted = lower(name);
  for (const auto& d : kDevices) {
    if (wanted == d.name) return setting_of(d);
  }
  return std::nullopt;
}

std::optional<std::string> device_for_extension(const std::string& extension) {
  const std::string ext = lower(extension);
  if (ext.empty()) return std::nullopt;
  if (auto value = orv::mm::platform_profile_value("mci extensions", ext.c_str()); value && !value->empty()) {
    return lower(*value);
  }
  for (const auto& e : kExtensions) {
    if (ext == e.extension) return std::string(e.device);
  }
  return std::nullopt;
}

}  // namespace orv::mci
