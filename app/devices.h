// The MCI devices PDECK offers: device names, menu texts and Edit Program labels, in menu order.
#pragma once

#include <platform/windows.h>

#include <functional>
#include <string>
#include <vector>

namespace orv::pdeck {

// CD audio, video overlay, DAT, VCR, videodisc: the order of the lists and of the commands.
inline constexpr int kDeviceTypes[] = {516, 515, 517, 513, 514};
inline constexpr int kFirstDeviceCommand = 800;

struct DeviceEntry {
  std::string name;   // as MCI reports it ("cdaudio")
  std::string menu;   // "CD Player", or "CD Player 1" when the type has several
  std::string label;  // "@BMCI_CD@T CD Player"
};

// The names of the installed devices of one MCI device type.
using DeviceSource = std::function<std::vector<std::string>(int type)>;

// Entry k has the menu command 800 + k.
std::vector<DeviceEntry> list_devices(HINSTANCE instance, const DeviceSource& source);

// The installed devices of a type as MCI_SYSINFO reports them.
std::vector<std::string> installed_devices(int type);

}  // namespace orv::pdeck
