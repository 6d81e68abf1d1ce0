// GetDriveType: the kind of a drive, from the host mount that holds its folder.
#include <stdlib.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <platform/dos_path.h>
#include <platform/kernel.h>
#include <platform/testing/kernel_hooks.h>

namespace {

std::mutex source_mutex;
std::string mountinfo_override;
std::string sys_block_override;

struct Mount {
  std::string device;  // "major:minor"
  std::string point;
  std::string type;
};

// Mount points escape blanks and backslashes as octal (\040).
std::string unescape(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        out += static_cast<char>(std::stoi(digits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

// Fields: id parent major:minor root point options [optional...] - type source super-options.
std::vector<Mount> read_mounts(const std::string& path) {
  std::vector<Mount> mounts;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> parts;
    for (std::string part; fields >> part;) parts.push_back(part);
    std::size_t separator = 6;
    while (separator < parts.size() && parts[separator] != "-") ++separator;
    if (parts.size() < 5 || separator + 1 >= parts.size()) continue;
    mounts.push_back({parts[2], unescape(parts[4]), parts[separator + 1]});
  }
  return mounts;
}

bool holds(const std::string& point, const std::string& path) {
  if (point == "/") return true;
  return path.compare(0, point.size(), point) == 0 && (path.size() == point.size() || path[point.size()] == '/');
}

bool starts_with(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

bool is_remote_type(const std::string& type) {
  static const char* const remote[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "9p",
                                       "sshfs", "fuse.sshfs", "davfs", "fuse.davfs2", "glusterfs",
                                       "fuse.glusterfs", "fuse.rclone", "lustre", "coda"};
  for (const char* name : remote) {
    if (type == name) return true;
  }
  return false;
}

bool flag_set(const std::string& path) {
  std::ifstream in(path);
  char c = '0';
  return static_cast<bool>(in >> c) && c == '1';
}

}  // namespace

UINT GetDriveType(int drive) {
  if (drive < 0 || drive >= 26) return DRIVE_DOESNOTEXIST;
  const auto folder = orv::dos::drive_folder(static_cast<char>('A' + drive));
  if (!folder) return DRIVE_DOESNOTEXIST;
  char* real = realpath(folder->c_str(), nullptr);
  if (real == nullptr) return DRIVE_CANNOTDETERMINE;
  const std::string path(real);
  free(real);
  std::string mountinfo = "/proc/self/mountinfo";
  std::string sys_block = "/sys/dev/block";
  {
    std::lock_guard lock(source_mutex);
    if (!mountinfo_override.empty()) mountinfo = mountinfo_override;
    if (!sys_block_override.empty()) sys_block = sys_block_override;
  }
  const Mount* best = nullptr;
  const auto mounts = read_mounts(mountinfo);
  // The longest mount point that holds the folder; a later mount over the same point wins.
  for (const auto& mount : mounts) {
    if (holds(mount.point, path) && (best == nullptr || mount.point.size() >= best->point.size())) best = &mount;
  }
  if (best == nullptr) return DRIVE_FIXED;  // no mount table to ask: a local folder
  if (is_remote_type(best->type)) return DRIVE_REMOTE;
  // The old platform reported CD-ROM drives as network drives.
  if (best->type == "iso9660" || best->type == "udf") return DRIVE_REMOTE;
  if (starts_with(best->point, "/media/") || starts_with(best->point, "/run/media/")) return DRIVE_REMOVABLE;
  // A partition's flag is on its disk, one level up.
  const std::string device = sys_block + "/" + best->device;
  if (flag_set(device + "/removable") || flag_set(device + "/../removable")) return DRIVE_REMOVABLE;
  return DRIVE_FIXED;
}

namespace orv::testing_hooks {

void set_mount_table(std::string mountinfo_path, std::string sys_block_dir) {
  std::lock_guard lock(source_mutex);
  mountinfo_override = std::move(mountinfo_path);
  sys_block_override = std::move(sys_block_dir);
}

}  // namespace orv::testing_hooks
