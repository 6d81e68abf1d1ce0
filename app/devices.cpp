/*
 * Builds the list of multimedia devices from the names that a source function gives for each
 * device type. list_devices walks the types in table order and adds the display texts, while
 * installed_devices matches the source's signature and asks MCI for the names.
 */
#include "app/devices.h"

#include "app/ui/messages.h"

#include <platform/mmsystem.h>
#include <platform/user.h>

namespace orv::pdeck {

std::vector<DeviceEntry> list_devices(HINSTANCE instance, const DeviceSource& source) {
  std::vector<DeviceEntry> entries;
  for (int t = 0; t < static_cast<int>(std::size(kDeviceTypes)); ++t) {
    const std::vector<std::string> names = source(kDeviceTypes[t]);
    // The string numbers run in step with kDeviceTypes: index 2 takes 150 and 163, so a reordered
    // table needs reordered strings.
    const UINT menu_id = 148 + static_cast<UINT>(t);
    const UINT label_id = 161 + static_cast<UINT>(t);
    for (std::size_t i = 0; i < names.size(); ++i) {
      DeviceEntry e{names[i], ui::LoadText(instance, menu_id), ui::LoadText(instance, label_id)};
      if (names.size() > 1) {
        const std::string number = " " + std::to_string(i + 1);
        e.menu += number;
        e.label += number;
      }
      entries.push_back(std::move(e));
    }
  }
  return entries;
}

std::vector<std::string> installed_devices(int type) {
  DWORD count = 0;
  MCI_SYSINFO_PARMS info{};
  // For a quantity query MCI writes a DWORD, not text, through the string pointer.
  info.lpstrReturn = reinterpret_cast<LPSTR>(&count);
  info.dwRetSize = sizeof count;
  info.wDeviceType = static_cast<UINT>(type);
  if (mciSendCommand(MCI_ALL_DEVICE_ID, MCI_SYSINFO, MCI_SYSINFO_QUANTITY | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&info)) != 0) {
    return {};
  }
  std::vector<std::string> names;
  // MCI counts devices from 1. One whose name cannot be read is left out, so the result may be
  // shorter than count.
  for (DWORD i = 1; i <= count; ++i) {
    char name[256] = {};
    MCI_SYSINFO_PARMS one{};
    one.lpstrReturn = name;
    one.dwRetSize = sizeof name;
    one.dwNumber = i;
    one.wDeviceType = static_cast<UINT>(type);
    if (mciSendCommand(MCI_ALL_DEVICE_ID, MCI_SYSINFO, MCI_SYSINFO_NAME | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&one)) == 0) {
      names.emplace_back(name);
    }
  }
  return names;
}

}  // namespace orv::pdeck
