// GetPrivateProfileString and its family over the shared profile parser.
//
// The last profile read is cached together with its file's identity and modification time, so
// a caller reading many keys parses the file once; any change of the file is seen at the next
// call.
#include <platform/profile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <platform/dos_path.h>

#include <base/output_file.h>

#include "kernel/host_open.h"
#include "kernel/kernel_internal.h"
#include "kernel/profile_document.h"

namespace {

using orv::kernel::profile::Document;

struct Identity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t mtime_ns = 0;
  std::int64_t ctime_ns = 0;
  off_t size = 0;
  friend bool operator==(const Identity&, const Identity&) = default;
};

Identity identify(const std::string& host) {
  struct stat info {};
  if (stat(host.c_str(), &info) != 0) return {};
  return {true, info.st_dev, info.st_ino,
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
          static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec, info.st_size};
}

// File times move in steps of a clock tick, so a file changed twice within one tick can keep its
// time and size. A file modified in the last two seconds is therefore always read again.
bool recently_changed(const Identity& identity) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::int64_t now_ns = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  return now_ns - identity.mtime_ns < 2'000'000'000;
}

struct Cache {
  std::mutex mutex;
  std::string path;
  Identity identity;
  std::shared_ptr<const Document> document;
};

Cache& cache() {
  static Cache instance;
  return instance;
}

// The host path a profile name stands for: a bare name lives in the Windows directory.
std::string profile_host_path(LPCSTR file_name) {
  const std::string_view name(file_name);
  if (name.find_first_of("\\/:") == std::string_view::npos) {
    const std::string folder = orv::kernel::windows_directory_host();
    const auto found = orv::kernel::find_name_ignoring_case(folder, name);
    return orv::kernel::host_join(folder, found ? *found : std::string(name));
  }
  return orv::dos::to_host_path(name);
}

bool read_file(const std::string& host, std::string& text) {
  const int fd = orv::kernel::open_host_file(host, O_RDONLY);
  if (fd < 0) return false;
  text.clear();
  char chunk[16384];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return true;
}

// The parsed file (an empty document when it does not exist).
std::shared_ptr<const Document> load(const std::string& host) {
  auto& c = cache();
  const Identity identity = identify(host);
  {
    std::lock_guard lock(c.mutex);
    if (c.document && c.path == host && c.identity == identity && !recently_changed(identity)) return c.document;
  }
  std::string text;
  auto document = std::make_shared<const Document>(identity.exists && read_file(host, text) ? Document::parse(text)
                                                                                            : Document::parse(""));
  std::lock_guard lock(c.mutex);
  c.path = host;
  c.identity = identity;
  c.document = document;
  return document;
}

// Writes the whole file anew through a temporary file in the same folder.
bool store(const std::string& host, const Document& document) {
  std::string target = host;
  if (char* real = realpath(host.c_str(), nullptr)) {
    target = real;  // write through a link, do not replace it
    std::free(real);
  }
  struct stat info {};
  mode_t mode = 0644;
  if (stat(target.c_str(), &info) == 0) {
    if (orv::kernel::is_read_only(info)) return false;
    mode = info.st_mode & 07777;
  }
  // Written under ".NAME.PID.tmp" and renamed over NAME; one left by a process that was killed
  // part-way is removed by the next write in that folder.
  auto file = orv::base::OutputFile::create(target);
  if (!file) return false;
  const std::string text = document.serialize();
  // Tests can make the disk fill up part-way; the old file must survive that.
  const auto fault = orv::kernel::consult_fault(orv::testing_hooks::FileOperation::write, text.size());
  const std::size_t wanted = fault.error_number != 0 ? static_cast<std::size_t>(fault.allowed) : text.size();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (!file->write({bytes, wanted}) || fault.error_number != 0) return false;
  if (::chmod(orv::base::temporary_name(target).c_str(), mode) != 0 || !file->commit()) return false;
  auto& c = cache();
  std::lock_guard lock(c.mutex);
  c.path = host;
  c.identity = identify(host);
  c.document = std::make_shared<const Document>(document);
  return true;
}

// Copies NUL-separated names ending in a second NUL; when they do not fit, the last name is cut
// and the result is size - 2.
int copy_list(const std::vector<std::string_view>& names, LPSTR buffer, int size) {
  if (size < 2) {
    if (size == 1) buffer[0] = '\0';
    return 0;
  }
  const std::size_t room = static_cast<std::size_t>(size);
  std::size_t at = 0;
  for (const auto name : names) {
    if (at + name.size() + 1 > room - 1) {
      const std::size_t part = room - 2 > at ? room - 2 - at : 0;
      std::memcpy(buffer + at, name.data(), part);
      buffer[room - 2] = '\0';
      buffer[room - 1] = '\0';
      return size - 2;
    }
    std::memcpy(buffer + at, name.data(), name.size());
    at += name.size();
    buffer[at++] = '\0';
  }
  buffer[at] = '\0';
  if (at == 0) buffer[1] = '\0';  // an empty list still ends in two NULs
  return static_cast<int>(at);
}

int copy_value(std::string_view value, LPSTR buffer, int size) {
  const std::size_t copied = std::min(value.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, value.data(), copied);
  buffer[copied] = '\0';
  return static_cast<int>(copied);
}

// One pair of matching quotes around a value is not part of it.
std::string_view unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

bool has_line_break(LPCSTR text) { return std::strpbrk(text, "\r\n") != nullptr; }

}  // namespace

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, int size,
                            LPCSTR file_name) {
  if (buffer == nullptr || size <= 0) return 0;
  if (default_value == nullptr) default_value = "";
  if (file_name == nullptr || *file_name == '\0') return copy_value(default_value, buffer, size);
  const auto document = load(profile_host_path(file_name));
  const auto trim = orv::kernel::profile::trim_blanks;
  if (section == nullptr) return copy_list(document->section_names(), buffer, size);
  if (key == nullptr) return copy_list(document->key_names(trim(section)), buffer, size);
  const auto value = document->value(trim(section), trim(key));
  if (!value) return copy_value(default_value, buffer, size);
  return copy_value(unquote(*value), buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int default_value, LPCSTR file_name) {
  if (section == nullptr || key == nullptr || file_name == nullptr || *file_name == '\0') {
    return static_cast<UINT>(default_value);
  }
  const auto document = load(profile_host_path(file_name));
  const auto trim = orv::kernel::profile::trim_blanks;
  const auto found = document->value(trim(section), trim(key));
  if (!found) return static_cast<UINT>(default_value);
  const std::string_view text = unquote(*found);
  if (text.empty()) return static_cast<UINT>(default_value);
  std::size_t at = 0;
  bool negative = false;
  if (text[at] == '-' || text[at] == '+') negative = text[at++] == '-';
  std::uint64_t number = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    number = std::min<std::uint64_t>(number * 10 + static_cast<std::uint64_t>(text[at] - '0'), UINT_MAX);
  }
  // The old function gave 0 for text that is not a number and for a negative number.
  return negative ? 0 : static_cast<UINT>(number);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file_name) {
  if (file_name == nullptr || *file_name == '\0') return FALSE;
  // All null only flushed the old platform's cache; this one is always written through.
  if (section == nullptr) return (key == nullptr && value == nullptr) ? TRUE : FALSE;
  const auto trim = orv::kernel::profile::trim_blanks;
  const std::string_view section_name = trim(section);
  if (has_line_break(section) || section_name.find(']') != std::string_view::npos) return FALSE;
  std::string_view key_name;
  if (key != nullptr) {
    key_name = trim(key);
    if (key_name.empty() || has_line_break(key) || key_name.find('=') != std::string_view::npos ||
        key_name.front() == '[' || key_name.front() == ';') {
      return FALSE;
    }
  }
  if (value != nullptr && has_line_break(value)) return FALSE;

  const std::string host = profile_host_path(file_name);
  if (host.empty()) return FALSE;
  // Two writers in this process must not both start from the same old text.
  static std::mutex write_mutex;
  std::lock_guard lock(write_mutex);
  Document document = *load(host);
  if (key == nullptr) {
    if (!document.remove_section(section_name)) return TRUE;  // nothing to delete, nothing to write
  } else if (value == nullptr) {
    if (!document.remove_key(section_name, key_name)) return TRUE;
  } else {
    document.set(section_name, key_name, value);
  }
  return store(host, document) ? TRUE : FALSE;
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, int size) {
  return GetPrivateProfileString(section, key, default_value, buffer, size, "WIN.INI");
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int default_value) {
  return GetPrivateProfileInt(section, key, default_value, "WIN.INI");
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileString(section, key, value, "WIN.INI");
}
