// The Windows and system directories, module file names and the free system resources.
#include <dirent.h>
#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <platform/kernel.h>
#include <platform/testing/kernel_hooks.h>

#include "kernel/kernel_internal.h"
#include "kernel/profile_document.h"

namespace orv::kernel {

namespace {

// XDG_CONFIG_HOME counts only as an absolute path and is then returned as it stands. Otherwise
// "/.config" is added to HOME if that is absolute, else to the user's passwd folder, else to
// "/tmp", so the result is never empty.
std::string config_home() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') return xdg;
  const char* home = std::getenv("HOME");
  std::string base = (home != nullptr && *home == '/') ? home : "";
  if (base.empty()) {
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) base = entry->pw_dir;
  }
  return (base.empty() ? std::string("/tmp") : base) + "/.config";
}

// mkdir -p; failures show later, when the folder is used.
void make_folders(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return;
  // Parents come first: "/a/b" makes "/a", then, with no slash left, the whole path. The search
  // starts at 1 to pass over the root slash. mkdir on a prefix that exists just fails, which does
  // no harm.
  for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    mkdir(prefix.c_str(), 0777);
    if (slash == std::string::npos) break;
  }
}

// Copies `text` as the old directory queries do: the length, or the size needed when cut.
UINT copy_directory(const std::string& text, LPSTR buffer, UINT size) {
  if (text.empty()) return 0;
  // `size` counts the terminator, the returned length does not: a path of 10 characters needs 11.
  // With 10 the result is 11 and the buffer stays untouched; with 11 the result is 10.
  if (buffer == nullptr || text.size() + 1 > size) return static_cast<UINT>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<UINT>(text.size());
}

std::mutex module_mutex;
// Built on first use, so it is ready however early a module registers. Hold module_mutex for as
// long as the returned reference is in use.
std::map<HINSTANCE, std::string>& module_files() {
  static std::map<HINSTANCE, std::string> files;
  return files;
}

// Negative means no override; zero is a real figure to report.
std::atomic<int> resources_override{-1};

}  // namespace

std::string host_join(const std::string& folder, std::string_view name) {
  if (!folder.empty() && folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

// Gives the name as the disk spells it. The exact spelling wins without a scan; among several
// others the smallest in byte order wins ("System" before "system"), so the answer does not hang
// on the order readdir gives.
std::optional<std::string> find_name_ignoring_case(const std::string& folder, std::string_view name) {
  const std::string exact = host_join(folder, name);
  struct stat info {};
  if (lstat(exact.c_str(), &info) == 0) return std::string(name);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view candidate(entry->d_name);
    if (!profile::equal_ignoring_case(candidate, name)) continue;
    // Copied, because `candidate` points into the directory entry, which the next readdir may
    // overwrite.
    if (!best || candidate < *best) best = std::string(candidate);
  }
  closedir(dir);
  return best;
}

std::string windows_directory_host() {
  std::string folder;
  if (const char* forced = std::getenv("ORVANE_WINDOWS_DIR"); forced != nullptr && *forced != '\0') {
    folder = forced;
  } else {
    folder = config_home() + "/orvane";
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  make_folders(folder);
  return folder;
}

}  // namespace orv::kernel

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
  return orv::kernel::copy_directory(orv::dos::to_dos_path(orv::kernel::windows_directory_host()), buffer, size);
}

UINT GetSystemDirectory(LPSTR buffer, UINT size) {
  const std::string windows = orv::kernel::windows_directory_host();
  // A folder already there as "system" or "System" is used again, rather than a second one made
  // beside it.
  const auto name = orv::kernel::find_name_ignoring_case(windows, "SYSTEM");
  const std::string system = orv::kernel::host_join(windows, name ? *name : "SYSTEM");
  orv::kernel::make_folders(system);
  return orv::kernel::copy_directory(orv::dos::to_dos_path(system), buffer, size);
}

// Unlike the directory queries, this cuts a long path to fit and returns the characters copied
// without the terminator: at most 7 for a size of 8. A null or unregistered instance gets the path
// of the running program.
int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  std::string host;
  if (instance != nullptr) {
    std::lock_guard lock(orv::kernel::module_mutex);
    const auto& files = orv::kernel::module_files();
    if (const auto it = files.find(instance); it != files.end()) host = it->second;
  }
  if (host.empty()) {
    std::vector<char> link(4096);
    // readlink writes no terminator, so only `length` tells where the path ends.
    const ssize_t length = readlink("/proc/self/exe", link.data(), link.size() - 1);
    if (length <= 0) {
      buffer[0] = '\0';
      return 0;
    }
    host.assign(link.data(), static_cast<std::size_t>(length));
  }
  const std::string dos = orv::dos::to_dos_path(host);
  // `size` is at least 1 here, so the subtraction cannot wrap, and one byte stays free for the
  // terminator.
  const std::size_t copied = std::min(dos.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, dos.data(), copied);
  buffer[copied] = '\0';
  return static_cast<int>(copied);
}

UINT GetFreeSystemResources(UINT kind) {
  (void)kind;  // the host has one figure for all three heaps
  const int forced = orv::kernel::resources_override.load();
  return forced >= 0 ? static_cast<UINT>(forced) : 90;
}

namespace orv::kernel {

// dladdr finds the loaded file that holds `address`; when it finds none, nothing is recorded.
// Registering an instance again replaces its path.
void register_module_file(HINSTANCE instance, const void* address) {
  Dl_info info{};
  if (instance == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr) return;
  std::string path = info.dli_fname;
  // The loader's name may be relative or a symbolic link. If it cannot be resolved it is kept as
  // it is.
  if (char* real = realpath(path.c_str(), nullptr)) {
    path = real;
    std::free(real);
  }
  std::lock_guard lock(module_mutex);
  module_files()[instance] = path;
}

}  // namespace orv::kernel

namespace orv::testing_hooks {

// The cap comes before the cast, so a huge UINT cannot turn negative and read as "no override":
// 250 is stored as 100. An empty optional brings back the default.
void set_free_system_resources(std::optional<UINT> percent) {
  orv::kernel::resources_override.store(percent ? static_cast<int>(std::min<UINT>(*percent, 100)) : -1);
}

}  // namespace orv::testing_hooks
