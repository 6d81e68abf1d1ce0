#include "app/devices.h"

#include "app/ui/messages.h"

#include <platform/user.h>

namespace orv::pdeck {

std::vector<DeviceEntry> list_devices(HINSTANCE instance, const DeviceSource& source) {
  std::vector<DeviceEntry> entries;
  for (int t = 0; t < static_cast<int>(std::size(kDeviceTypes)); ++t) {
    const std::vector<std::string> names = source(kDeviceTypes[t]);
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

std::vector<std::string> installed_devices(int) { return {}; }

}  // namespace orv::pdeck
