/*
 * Lays out install disks first fit, in whole clusters, and writes the matching [FILES] lines.
 * Names are made unique first, assign_disks then sets each file's disk from its stored size, and
 * files_section reads those numbers, so it has to run last.
 */
#include "tools/distdisks/disk_layout.h"

#include <algorithm>
#include <cctype>

namespace orv::distdisks {

namespace {

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// Rounds up to a whole cluster: with 512-byte clusters, 513 bytes count as 1024, and 0 stays 0.
std::uint64_t in_clusters(std::uint64_t bytes, std::uint64_t cluster) { return (bytes + cluster - 1) / cluster * cluster; }

}  // namespace

bool fits_on_a_disk(std::uint64_t stored_size, std::uint64_t capacity, std::uint64_t cluster) {
  return cluster + in_clusters(stored_size, cluster) <= capacity;
}

int assign_disks(std::vector<DiskFile>& files, std::uint64_t first_disk_reserve, std::uint64_t capacity,
                 std::uint64_t cluster) {
  std::vector<std::uint64_t> used{first_disk_reserve};  // disk 1 first
  for (DiskFile& file : files) {
    const std::uint64_t size = in_clusters(file.stored_size, cluster);
    // The search starts again at disk 1 for each file, so a small file can fill a gap on an
    // earlier disk than the file before it.
    std::size_t disk = 0;
    while (disk < used.size() && used[disk] + size > capacity) ++disk;
    if (disk == used.size()) used.push_back(cluster);  // a file that fits no disk also lands here, alone
    used[disk] += size;
    file.disk = static_cast<int>(disk) + 1;
  }
  return static_cast<int>(used.size());
}

std::string unique_disk_name(const std::string& name, std::vector<std::string>& taken) {
  const auto is_taken = [&](const std::string& candidate) {
    return std::find(taken.begin(), taken.end(), upper(candidate)) != taken.end();
  };
  std::string candidate = name;
  // A name without a dot takes its full length here, which leaves the extension empty.
  const std::size_t dot = std::min(name.find('.'), name.size());
  const std::string base = name.substr(0, dot);
  const std::string extension = name.substr(dot);
  for (int n = 1; is_taken(candidate) && n < 10; ++n) {
    // Each try starts from the original name, so digits do not pile up: PICTURES.FL_ becomes
    // PICTURE1.FL_, then PICTURE2.FL_.
    candidate = (base.size() < 8 ? base : base.substr(0, 7)) + std::to_string(n) + extension;
  }
  if (is_taken(candidate)) return "";
  taken.push_back(upper(candidate));
  return candidate;
}

std::string files_section(const std::vector<DiskFile>& files) {
  std::string text = "[FILES]\n";
  for (const DiskFile& f : files) {
    std::string description = f.description;
    std::replace(description.begin(), description.end(), ' ', '\\');
    // The size is in units of 1024 bytes, rounded up: 1025 bytes give size2. Spaces separate the
    // fields of a line, which is why those in the description became backslashes.
    text += f.source + "=" + f.target + " disk" + std::to_string(f.disk) + " size" +
            std::to_string((f.original_size + 1023) / 1024);
    if (!description.empty()) text += " name" + description;
    if (!f.attributes.empty()) text += " " + f.attributes;
    text += "\n";
  }
  return text;
}

}  // namespace orv::distdisks
