/*
 * Decides which names and directories an install may use, sets execute bits on installed programs,
 * and turns results and counts into message numbers and figures. No state is kept between calls.
 * The name tests work on the text alone, while the two functions that take a DOS path convert it
 * to a host path and look at the disk.
 */
#include "install/copy_rules.h"

#include <platform/dos_path.h>
#include <platform/ver.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>

namespace orv::install {

bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    // Without the unsigned cast, a byte from 0x80 up would be negative where char is signed, and
    // an accented letter would be refused as a control character.
    if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

bool is_platform_file(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == "ORVANE.INI" || upper == "PROGMAN.INI" || (upper.size() > 4 && upper.ends_with(".GRP"));
}

bool is_install_directory(std::string_view directory) {
  if (directory.size() < 3 || !std::isalpha(static_cast<unsigned char>(directory[0])) || directory[1] != ':' ||
      directory[2] != '\\') {
    return false;
  }
  std::size_t at = 3;
  while (at < directory.size()) {
    // Without a further separator, end becomes the size, so at moves past it and the loop stops.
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

bool make_runnable_if_program(const std::string& dos_path) {
  const std::string host = orv::dos::to_host_path(dos_path);
  const int fd = ::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  char head[4] = {};
  const bool program = ::read(fd, head, sizeof head) >= 2 &&
                       ((head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') ||
                        (head[0] == '#' && head[1] == '!'));
  struct stat info{};
  bool ok = ::fstat(fd, &info) == 0;
  if (ok && program) {
    const mode_t read_bits = info.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
    // Shifting a read bit right by two gives the execute bit of the same class: 0644 has read bits
    // 0444, which become 0111, and the file ends up 0755.
    ok = ::fchmod(fd, (info.st_mode & 07777) | (read_bits >> 2)) == 0;
  }
  ::close(fd);
  return ok;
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

// The product is formed unsigned so that an overflow wraps instead of being undefined. With 4
// hints and 10 entries, index 5 gives 20 / 10 = 2.
int hint_index(std::int32_t index, std::int32_t hints, std::int32_t entries) {
  if (entries == 0) return 0;
  return static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(index) * static_cast<std::uint32_t>(hints)) /
                          entries);
}

}  // namespace orv::install
