#include "tools/distdisks/disk_layout.h"

#include <algorithm>

namespace orv::distdisks {

int assign_disks(std::vector<DiskFile>& files, std::uint64_t first_disk_reserve, std::uint64_t capacity) {
  std::vector<std::uint64_t> used{first_disk_reserve};  // disk 1 first
  for (DiskFile& file : files) {
    std::size_t disk = 0;
    while (disk < used.size() && used[disk] + file.stored_size > capacity) ++disk;
    if (disk == used.size()) used.push_back(0);  // a file larger than a disk also lands here, alone
    used[disk] += file.stored_size;
    file.disk = static_cast<int>(disk) + 1;
  }
  return static_cast<int>(used.size());
}

std::string files_section(const std::vector<DiskFile>& files) {
  std::string text = "[FILES]\n";
  for (const DiskFile& f : files) {
    std::string description = f.description;
    std::replace(description.begin(), description.end(), ' ', '\\');
    text += f.source + "=" + f.target + " disk" + std::to_string(f.disk) + " size" +
            std::to_string((f.original_size + 1023) / 1024);
    if (!description.empty()) text += " name" + description;
    if (!f.attributes.empty()) text += " " + f.attributes;
    text += "\n";
  }
  return text;
}

}  // namespace orv::distdisks
