// Drive map, current directories and the mapping between DOS and host paths.
#include <platform/dos_path.h>

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "kernel/kernel_internal.h"
#include "kernel/profile_document.h"

namespace orv::dos {

namespace {

using Components = std::vector<std::string>;
constexpr std::size_t kDrives = 26;

// ASCII letters only, whatever the locale; drive letters need no more.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
std::optional<std::size_t> drive_index(char letter) {
  if (!is_letter(letter)) return std::nullopt;
  return static_cast<std::size_t>(upper(letter) - 'A');
}

// Works on the text alone: links are not followed and nothing has to exist. Empty parts and "."
// vanish and ".." takes back the part before it, so "/a//b/../c" gives a, c. A ".." with nothing
// before it is dropped, so the result stays at or below "/".
Components split_host(std::string_view path) {
  Components parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto end = std::min(path.find('/', start), path.size());
    const auto part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    start = end + 1;
  }
  return parts;
}

std::string join_host(const Components& parts) {
  std::string out;
  for (const auto& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

std::string host_working_directory() {
  std::vector<char> buffer(4096);
  // The buffer doubles while getcwd reports ERANGE, from 4096 bytes up to 2 MiB. After that, or on
  // another error such as a deleted working directory, "/" stands in.
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// Gives one plain spelling: a leading slash, no trailing one and no dots. Folders stored in the
// map pass through here, so drive_for can compare them part by part.
std::string absolute_host(std::string_view path) {
  if (!path.empty() && path.front() == '/') return join_host(split_host(path));
  return join_host(split_host(host_working_directory() + "/" + std::string(path)));
}

std::string home_folder() {
  // A relative HOME is passed over, since it would make the home folder depend on the working
  // directory; the password database is asked next.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
  return "/";
}

// What the drive map was built from; a change of any of them rebuilds it.
struct MapSource {
  // Unset and set-but-empty differ: an empty value still takes the place of the profile and maps
  // no drive.
  std::optional<std::string> drives_variable;
  std::string profile_path;
  bool profile_exists = false;
  std::int64_t profile_mtime_ns = 0;
  std::int64_t profile_size = 0;
  ino_t profile_inode = 0;
  friend bool operator==(const MapSource&, const MapSource&) = default;
};

MapSource current_source() {
  MapSource source;
  if (const char* value = std::getenv("ORVANE_DRIVES")) source.drives_variable = value;
  // While the variable is set the profile is not looked at, so edits to it cause no rebuild.
  if (!source.drives_variable) {
    source.profile_path = platform_profile_path();
    struct stat info {};
    if (stat(source.profile_path.c_str(), &info) == 0) {
      source.profile_exists = true;
      // Seconds and nanoseconds are joined in one number so that two edits within a second still
      // differ. Size and inode catch a file replaced by one with the same time.
      source.profile_mtime_ns = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
      source.profile_size = static_cast<std::int64_t>(info.st_size);
      source.profile_inode = info.st_ino;
    }
  }
  return source;
}

using Folders = std::array<std::optional<std::string>, kDrives>;

// Reads entries such as "C=/srv/c,D=/srv/d". An entry with no folder after "=" (under 3
// characters) or no letter before it is skipped, and a later entry for the same letter wins.
// Relative folders count from the host's working directory at the time of the rebuild.
Folders parse_drives_variable(std::string_view text) {
  Folders folders;
  while (!text.empty()) {
    const auto end = std::min(text.find(','), text.size());
    const auto entry = kernel::profile::trim_blanks(text.substr(0, end));
    // The last entry has no comma, so end + 1 would pass the end of the text; remove_prefix must
    // not go beyond it.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (entry.size() < 3 || entry[1] != '=') continue;
    const auto index = drive_index(entry[0]);
    if (!index) continue;
    folders[*index] = absolute_host(entry.substr(2));
  }
  return folders;
}

Folders build_folders(const MapSource& source) {
  if (source.drives_variable) return parse_drives_variable(*source.drives_variable);
  Folders folders;
  // Defaults that hold without a profile. The entries read below replace them, and an empty value
  // for a letter unmaps it, C and H included.
  folders['C' - 'A'] = "/";
  folders['H' - 'A'] = absolute_host(home_folder());
  if (!source.profile_exists) return folders;
  std::ifstream in(source.profile_path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const auto doc = kernel::profile::Document::parse(text.str());
  for (std::size_t i = 0; i < kDrives; ++i) {
    const char key[2] = {static_cast<char>('A' + i), '\0'};
    if (const auto value = doc.value("drives", key)) {
      if (value->empty()) {
        folders[i].reset();
      } else if (value->size() >= 2 && (*value)[0] == '~' && (*value)[1] == '/') {
        // substr(1) drops the "~" and keeps the slash: "~/games" with home "/home/u" becomes
        // "/home/u/games".
        folders[i] = absolute_host(home_folder() + std::string(value->substr(1)));
      } else {
        folders[i] = absolute_host(*value);
      }
    }
  }
  return folders;
}

// The longest drive folder that holds `host_parts`: the drive and the components below it.
std::optional<std::pair<std::size_t, Components>> drive_for(const Folders& folders, const Components& host_parts) {
  std::optional<std::pair<std::size_t, Components>> best;
  std::size_t best_length = 0;
  for (std::size_t i = 0; i < kDrives; ++i) {
    if (!folders[i]) continue;
    const Components root = split_host(*folders[i]);
    // Whole components are compared, in exact case, so a drive on "/home/a" does not claim
    // "/home/ab".
    if (root.size() > host_parts.size() || !std::equal(root.begin(), root.end(), host_parts.begin())) continue;
    // Testing `best` first lets a drive on "/" match, since its length 0 equals the starting
    // best_length. With C on "/" and H on "/home/u", "/home/u/docs" first matches C, then H with
    // length 2 replaces it, leaving "docs". Of two drives on the same folder the earlier letter
    // stays.
    if (best && root.size() <= best_length) continue;
    best_length = root.size();
    best.emplace(i, Components(host_parts.begin() + static_cast<std::ptrdiff_t>(root.size()), host_parts.end()));
  }
  return best;
}

// What the functions below share. The mutex guards every field, and refresh() has to run under it
// before the folders or current directories are read, or they may reflect an old profile.
struct State {
  std::mutex mutex;
  bool loaded = false;
  MapSource source;
  Folders folders;
  // One current directory per drive, held as components below the drive's folder; an empty list is
  // the root.
  std::array<Components, kDrives> current;
  std::size_t current_drive = 'C' - 'A';

  // Rebuilds the map when its sources changed. Caller holds the mutex.
  void refresh() {
    MapSource now = current_source();
    // The usual way out: with unchanged sources a call costs building and comparing a MapSource,
    // not parsing the profile.
    if (loaded && now == source) return;
    source = std::move(now);
    folders = build_folders(source);
    for (std::size_t i = 0; i < kDrives; ++i) {
      // An unmapped drive forgets its directory, so it starts at the root if it is mapped again
      // later.
      if (!folders[i]) current[i].clear();
    }
    // Later rebuilds skip this, so a profile edit does not undo a directory the program has set
    // since.
    if (!loaded) {
      // The process starts where the host started it, when a drive covers that folder.
      if (auto start = drive_for(folders, split_host(host_working_directory()))) {
        current_drive = start->first;
        current[start->first] = std::move(start->second);
      }
    }
    // The current drive may have just been unmapped. C is preferred, then the first mapped letter.
    // With no drive mapped the loop ends on Z, still without a folder, so locate and
    // current_directory test the folder again.
    if (!folders[current_drive]) {
      current_drive = folders['C' - 'A'] ? 'C' - 'A' : 0;
      for (std::size_t i = 0; i < kDrives && !folders[current_drive]; ++i) current_drive = i;
    }
    loaded = true;
  }
};

State& state() {
  static State instance;
  return instance;
}

// A DOS path taken apart: its drive and its components below the drive's root, with "." and
// ".." applied. Nothing when the drive is not mapped.
struct Location {
  std::size_t drive = 0;
  // A copy of the map's entry, so that resolve can walk the file system after the mutex is
  // released.
  std::string folder;
  Components components;
};

// Takes the mutex itself, so the caller must not hold it. The work is on text only: whether the
// path exists is left to resolve.
std::optional<Location> locate(std::string_view dos_path) {
  std::string path(dos_path);
  for (auto& c : path) {
    if (c == '/') c = '\\';
  }
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.refresh();
  std::string_view rest(path);
  std::size_t drive = s.current_drive;
  if (rest.size() >= 2 && rest[1] == ':' && is_letter(rest[0])) {
    drive = *drive_index(rest[0]);
    rest.remove_prefix(2);
  }
  if (!s.folders[drive]) return std::nullopt;
  Location location{drive, *s.folders[drive], {}};
  // Without a leading backslash the path starts from that drive's own current directory. If D is
  // at \WORK, "D:A.TXT" gives WORK, A.TXT while "D:\A.TXT" gives A.TXT.
  if (rest.empty() || rest.front() != '\\') location.components = s.current[drive];
  while (!rest.empty()) {
    const auto end = std::min(rest.find('\\'), rest.size());
    const auto part = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (part == "..") {
      // At the root ".." has no effect: "C:\A\..\..\B" gives just B.
      if (!location.components.empty()) location.components.pop_back();
    } else if (!part.empty() && part != ".") {
      location.components.emplace_back(part);
    }
  }
  return location;
}

// Walks the components down from the drive folder, taking each existing name in the host's
// spelling. `actual` receives the names used (the given ones for the part that does not exist).
std::string resolve(const Location& location, Components* actual = nullptr) {
  std::string host = location.folder;
  bool exists = true;
  for (const auto& part : location.components) {
    std::string name = part;
    if (exists) {
      // The lookup uses the host path built so far, so each part is matched inside the folder
      // actually found for the part before it.
      if (auto found = kernel::find_name_ignoring_case(host, part)) {
        name = std::move(*found);
      } else {
        exists = false;  // the rest cannot exist either: keep it as given
      }
    }
    host = kernel::host_join(host, name);
    if (actual != nullptr) actual->push_back(std::move(name));
  }
  return host;
}

// A host path with each component that is missing in the given case matched ignoring case, as
// `resolve` does below a drive. "." and ".." are kept for the host to apply, so links behave as
// the host has them. The part that does not exist is kept as given.
std::string resolve_host(std::string_view path) {
  std::string exact(path);
  struct stat info {};
  // An exact match wins over one that ignores case. lstat rather than stat, so a link whose target
  // is missing still counts as existing.
  if (lstat(exact.c_str(), &info) == 0) return exact;
  std::string host = "/";
  std::size_t start = 1;
  bool exists = true;
  while (start < path.size()) {
    const auto end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    std::string name(part);
    if (exists && part != "." && part != "..") {
      if (auto found = kernel::find_name_ignoring_case(host, part)) {
        name = std::move(*found);
      } else {
        exists = false;
      }
    }
    host = kernel::host_join(host, name);
  }
  // The loop drops empty parts and with them a trailing slash; it is put back because the host
  // treats "name/" as a folder. A bare "/" already ends in one.
  if (path.size() > 1 && path.back() == '/') host += '/';
  return host;
}

// The root keeps its backslash, "C:\"; deeper paths end without one, as in "C:\A\B".
std::string dos_text(std::size_t drive, const Components& components) {
  std::string out{static_cast<char>('A' + drive), ':', '\\'};
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) out += '\\';
    out += components[i];
  }
  return out;
}

bool is_directory(const std::string& host) {
  struct stat info {};
  return stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string to_host_path(std::string_view dos_or_host_path) {
  // A leading slash marks a host path, which needs neither the drive map nor the mutex. Slashes
  // further in, as in "C:/A/B", are DOS separators.
  if (!dos_or_host_path.empty() && dos_or_host_path.front() == '/') return resolve_host(dos_or_host_path);
  const auto location = locate(dos_or_host_path);
  if (!location) return {};
  return resolve(*location);
}

std::string to_dos_path(std::string_view host_path) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.refresh();
  const auto found = drive_for(s.folders, split_host(absolute_host(host_path)));
  // No drive covers the path, which can happen once C no longer maps "/". Callers see an empty
  // string.
  if (!found) return {};
  return dos_text(found->first, found->second);
}

// Called from refresh() with the state mutex held. That mutex is not recursive, so nothing here
// may call a function that takes it, such as to_host_path.
std::string platform_profile_path() {
  const std::string folder = kernel::windows_directory_host();
  const auto name = kernel::find_name_ignoring_case(folder, "ORVANE.INI");
  return kernel::host_join(folder, name ? *name : "ORVANE.INI");
}

std::optional<std::string> drive_folder(char drive_letter) {
  const auto index = drive_index(drive_letter);
  if (!index) return std::nullopt;
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.refresh();
  return s.folders[*index];
}

char current_drive() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.refresh();
  return static_cast<char>('A' + s.current_drive);
}

bool set_current_drive(char drive_letter) {
  const auto index = drive_index(drive_letter);
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.refresh();
  // Tested after refresh, so a drive just added to the profile is accepted. On failure the current
  // drive stays as it was.
  if (!index || !s.folders[*index]) {
    set_last_error(FileError::invalid_drive);
    return false;
  }
  s.current_drive = *index;
  set_last_error(FileError::none);
  return true;
}

std::optional<std::string> current_directory(char drive_letter) {
  auto& s = state();
  std::size_t drive = 0;
  std::string folder;
  Components components;
  {
    // The lock covers just the copying; the directory checks below may be slow on a remote mount
    // and run without it.
    std::lock_guard lock(s.mutex);
    s.refresh();
    drive = s.current_drive;
    // Letter 0 asks for the current drive.
    if (drive_letter != 0) {
      const auto index = drive_index(drive_letter);
      if (!index || !s.folders[*index]) return std::nullopt;
      drive = *index;
    }
    if (!s.folders[drive]) return std::nullopt;
    folder = *s.folders[drive];
    components = s.current[drive];
  }
  if (!is_directory(folder)) return std::nullopt;  // the drive is not ready
  if (!is_directory(resolve(Location{drive, folder, components}))) {
    // The directory went away under us: the drive falls back to its root.
    std::lock_guard lock(s.mutex);
    s.current[drive].clear();
    components.clear();
  }
  return dos_text(drive, components);
}

bool set_current_directory(std::string_view dos_path) {
  if (!dos_path.empty() && dos_path.front() == '/') {
    // The result begins with a drive letter, so the call below takes the DOS branch and recurses
    // once.
    const std::string dos = to_dos_path(dos_path);
    if (dos.empty()) {
      set_last_error(FileError::path_not_found);
      return false;
    }
    return set_current_directory(dos);
  }
  const auto location = locate(dos_path);
  if (!location) {
    set_last_error(FileError::invalid_drive);
    return false;
  }
  Components actual;
  // `actual` collects the names in the host's spelling, so "c:\games" is kept as "C:\Games" if the
  // folder is named so.
  const std::string host = resolve(*location, &actual);
  if (!is_directory(host)) {
    set_last_error(FileError::path_not_found);
    return false;
  }
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.current[location->drive] = std::move(actual);
  // The drive becomes current as well, even when the path named another one.
  s.current_drive = location->drive;
  set_last_error(FileError::none);
  return true;
}

// Nothing is looked up on disk for a DOS path: names keep the given case and need not exist. An
// unmapped drive gives an empty string.
std::string full_dos_path(std::string_view dos_path) {
  if (!dos_path.empty() && dos_path.front() == '/') return to_dos_path(dos_path);
  const auto location = locate(dos_path);
  if (!location) return {};
  return dos_text(location->drive, location->components);
}

}  // namespace orv::dos

namespace orv::testing_hooks {

void reset_dos_state() {
  auto& s = orv::dos::state();
  std::lock_guard lock(s.mutex);
  // Makes the next refresh rebuild the map and take the start directory from the host again; the
  // old folders stay in place until then.
  s.loaded = false;
  s.current = {};
  s.current_drive = 'C' - 'A';
}

}  // namespace orv::testing_hooks
