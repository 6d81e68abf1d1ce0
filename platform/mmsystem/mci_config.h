// Which MCI devices exist and what stands behind each: the platform profile's [mci] section (one
// key per device name, the value "driver" or "driver:argument") and [mci extensions] (an
// extension without its dot, the value a device name), over defaults that need no file.
//
// cdaudio is set by ORVANE_CDAUDIO when present, else by [mci] cdaudio: "/dev/sr0" (a drive),
// "image:PATH.cue" (a CUE sheet with its BIN), "folder:DIR" (WAV tracks in name order) or
// "test:..." (a test disc). Without either it is the first drive the host has, else nothing.
// Further CD devices, cdaudio1 .. cdaudio9, come from [mci] alone.
#pragma once

#include <platform/mmsystem_mci.h>

#include <optional>
#include <string>
#include <vector>

namespace orv::mci {

struct DeviceSetting {
  std::string name;      // the device name, lower case: "cdaudio"
  UINT type = 0;         // MCI_DEVTYPE_* of the name, whatever driver stands behind it
  std::string driver;    // the driver that opens it, empty: none configured
  std::string argument;  // what follows the driver's name
  std::string origin;    // "ORVANE_CDAUDIO", "ORVANE.INI [mci] cdaudio" or "default"
};

// Every device name MCI knows, in the order MCI_SYSINFO counts them, with its setting.
std::vector<DeviceSetting> device_settings();
// The setting of one name (ignoring case), or nothing for a name MCI does not know.
std::optional<DeviceSetting> device_setting(const std::string& name);
// The device name that plays files with this extension (without its dot, any case).
std::optional<std::string> device_for_extension(const std::string& extension);

std::string lower(std::string text);

}  // namespace orv::mci
