#include "install/copy_rules.h"

#include <platform/dos_path.h>
#include <platform/ver.h>

#include <sys/stat.h>

#include <cmath>

namespace orv::install {

bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

bool is_install_directory(std::string_view directory) {
  if (directory.size() < 3 || !std::isalpha(static_cast<unsigned char>(directory[0])) || directory[1] != ':' ||
      directory[2] != '\\') {
    return false;
  }
  std::size_t at = 3;
  while (at < directory.size()) {
    const std::size_t end = std::min(directory.find_first_of("\\/", at), directory.size());
    const std::string_view part = directory.substr(at, end - at);
    if (part == "." || part == ".." || part.find(':') != std::string_view::npos) return false;
    at = end + 1;
  }
  return true;
}

bool source_is_not_regular_file(const std::string& dos_path) {
  const std::string host = orv::dos::to_host_path(dos_path);
  struct stat info{};
  if (host.empty() || ::lstat(host.c_str(), &info) != 0) return false;  // missing: VerInstallFile says so
  return !S_ISREG(info.st_mode);
}

int install_failure_message(DWORD result) {
  if (result == VIF_OUTOFSPACE) return 302;
  if (result == VIF_SHARINGVIOLATION || result == VIF_FILEINUSE) return 304;
  if (result == VIF_OUTOFMEMORY) return 306;
  return 308;
}

int percentage(std::int64_t counter, std::int64_t total) {
  if (total == 0) return 0;
  return static_cast<int>(std::lround(static_cast<double>(counter) / static_cast<double>(total) * 100.0));
}

int hint_index(std::int32_t index, std::int32_t hints, std::int32_t entries) {
  if (entries == 0) return 0;
  return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(index) * static_cast<std::uint32_t>(hints)) /
                          entries);
}

}  // namespace orv::install
