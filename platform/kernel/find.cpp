// Directory searches with the old wildcards and attribute filters.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <platform/dos_files.h>
#include <platform/dos_path.h>

#include "kernel/kernel_internal.h"

namespace orv::dos {

// One search's results, collected and sorted by find_first before it returns, so that files
// created or deleted later do not change what find_next gives. next is the index of the entry to
// hand out next; it reaches entries.size() when the search is used up.
struct FindState {
  std::vector<FindData> entries;
  std::size_t next = 0;
};

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// '*' takes any run of characters, '?' one character, or none where the name (or its part
// before a dot) has ended, as the old eight-plus-three names padded their parts.
bool glob(std::string_view pattern, std::string_view name) {
  // can[i][j]: pattern from i matches name from j; filled backwards.
  const std::size_t p = pattern.size();
  const std::size_t n = name.size();
  std::vector<char> can((p + 1) * (n + 1), 0);
  const auto at = [&](std::size_t i, std::size_t j) -> char& { return can[i * (n + 1) + j]; };
  at(p, n) = 1;
  for (std::size_t i = p; i-- > 0;) {
    // j runs down to 0 because '*' reads at(i, j + 1) from its own row: that cell says whether the
    // star can go on after also taking name[j].
    for (std::size_t j = n + 1; j-- > 0;) {
      const char c = pattern[i];
      bool match = false;
      if (c == '*') {
        match = at(i + 1, j) || (j < n && at(i, j + 1));
      } else if (c == '?') {
        // With "A?.TXT" and "A.TXT", '?' meets the dot and takes nothing, which leaves the dot for
        // the pattern's own dot to match.
        match = (j < n && at(i + 1, j + 1)) || ((j == n || name[j] == '.') && at(i + 1, j));
      } else {
        match = j < n && upper(c) == upper(name[j]) && at(i + 1, j + 1);
      }
      at(i, j) = match ? 1 : 0;
    }
  }
  return at(0, 0) != 0;
}

}  // namespace

bool wildcard_match(std::string_view pattern, std::string_view name) {
  if (pattern.empty() || name.empty()) return false;
  if (pattern == "*" || pattern == "*.*") return true;
  const bool has_dot = name.find('.') != std::string_view::npos;
  // "NAME.*" also finds NAME without an extension, and "NAME." finds only names without one.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
    // For "README.*" and "README" the first glob fails, as the pattern's dot has nothing to match;
    // the second then compares "README" alone.
    return glob(pattern, name) || (!has_dot && glob(pattern.substr(0, pattern.size() - 2), name));
  }
  // "." and ".." are left to the plain glob below: this branch would refuse them, since the
  // entries they name contain a dot.
  if (pattern.back() == '.' && pattern != "." && pattern != "..") {
    return !has_dot && glob(pattern.substr(0, pattern.size() - 1), name);
  }
  return glob(pattern, name);
}

FindHandle find_first(std::string_view pattern, UINT attributes, FindData& found) {
  // Split off the name pattern: after the last separator, or after "X:".
  const auto cut = pattern.find_last_of("\\/");
  std::string folder;
  std::string_view name_pattern;
  if (cut != std::string_view::npos) {
    // The separator stays with the folder, so "C:\*.TXT" gives "C:\" and "*.TXT", while the branch
    // below splits "C:*.TXT" into "C:" and "*.TXT".
    folder = std::string(pattern.substr(0, cut + 1));
    name_pattern = pattern.substr(cut + 1);
  } else if (pattern.size() >= 2 && pattern[1] == ':') {
    folder = std::string(pattern.substr(0, 2));
    name_pattern = pattern.substr(2);
  } else {
    name_pattern = pattern;
  }
  const std::string host = to_host_path(folder.empty() ? std::string_view(".") : std::string_view(folder));
  if (host.empty()) {
    set_last_error(FileError::invalid_drive);
    return nullptr;
  }
  DIR* dir = opendir(host.c_str());
  if (dir == nullptr) {
    set_last_error(FileError::path_not_found);
    return nullptr;
  }
  // "." and ".." exist below a drive's root only, as they did on the old file systems.
  const std::string dos_folder = to_dos_path(host);
  const bool at_root = host == "/" || (dos_folder.size() == 3 && dos_folder[1] == ':');
  auto state = std::make_unique<FindState>();
  std::vector<FindData> dots;
  // A search for FA_LABEL alone reads no entries, nor does a pattern that ends in a separator;
  // both end in file_not_found below.
  if (attributes != FA_LABEL && !name_pattern.empty()) {
    while (const dirent* entry = readdir(dir)) {
      const std::string_view name(entry->d_name);
      const bool dot_entry = name == "." || name == "..";
      if (dot_entry && at_root) continue;
      if (!wildcard_match(name_pattern, name)) continue;
      struct stat info {};
      if (stat(kernel::host_join(host, name).c_str(), &info) != 0) continue;  // a dangling link
      const UINT entry_attributes = kernel::attributes_of(info, name);
      const UINT special = entry_attributes & (FA_HIDDEN | FA_SYSTEM | FA_DIREC);
      // The hidden, system and folder bits must each be asked for: a hidden folder is skipped
      // unless attributes has both FA_HIDDEN and FA_DIREC. Other bits never keep an entry out.
      if ((special & ~attributes) != 0) continue;
      FindData data;
      data.name = std::string(name);
      data.attributes = entry_attributes;
      data.stamp = dos_date_time_from_unix(info.st_mtim.tv_sec);
      // A file larger than 0xFFFFFFFF bytes reports 0xFFFFFFFF instead of wrapping round to a
      // small size.
      data.size = S_ISREG(info.st_mode)
                      ? static_cast<DWORD>(std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), 0xFFFFFFFFu))
                      : 0;
      (dot_entry ? dots : state->entries).push_back(std::move(data));
    }
  }
  closedir(dir);
  const auto by_name = [](const FindData& a, const FindData& b) { return a.name < b.name; };
  std::sort(dots.begin(), dots.end(), by_name);
  std::sort(state->entries.begin(), state->entries.end(), by_name);
  // The dot entries are put in front after sorting, because a name such as "!A" would otherwise
  // sort before ".".
  state->entries.insert(state->entries.begin(), dots.begin(), dots.end());
  if (state->entries.empty()) {
    set_last_error(FileError::file_not_found);
    return nullptr;
  }
  found = state->entries[0];
  state->next = 1;
  set_last_error(FileError::none);
  // From here the caller owns the state and must give it to find_close; on the failing return
  // above the unique_ptr frees it.
  return state.release();
}

bool find_next(FindHandle search, FindData& found) {
  if (search == nullptr || search->next >= search->entries.size()) {
    set_last_error(FileError::no_more_files);
    return false;
  }
  found = search->entries[search->next++];
  set_last_error(FileError::none);
  return true;
}

void find_close(FindHandle search) { delete search; }

}  // namespace orv::dos
