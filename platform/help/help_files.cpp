/*
 * Turns a help file name into its bytes: load_help_file tries the paths from candidates in order
 * and stops at the first that opens, so an oversized or unreadable file there ends the search with
 * its failure.
 */
#include "help_files.h"

#include <platform/kernel.h>

namespace orv::help {

namespace {

std::string folder_of(const std::string& path) {
  // The separator stays on the folder so that a name can be appended directly: "C:\APPS\DEMO.EXE"
  // gives "C:\APPS\".
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string with_separator(std::string folder) {
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder;
}

// A colon counts too, since "C:DEMO.HLP" already picks a drive.
bool is_bare_name(const std::string& name) { return name.find_first_of("\\/:") == std::string::npos; }

std::vector<std::string> candidates(const std::string& name) {
  std::vector<std::string> out{name};
  if (!is_bare_name(name)) return out;
  char buffer[512] = {};
  if (GetModuleFileName(nullptr, buffer, static_cast<int>(sizeof buffer)) > 0) {
    out.push_back(folder_of(buffer) + name);
  }
  // A length of the buffer's size or more means the directory did not fit and the buffer holds no
  // usable path.
  if (const UINT length = GetWindowsDirectory(buffer, sizeof buffer); length > 0 && length < sizeof buffer) {
    out.push_back(with_separator(buffer) + name);
  }
  return out;
}

}  // namespace

base::Expected<LoadedFile, LoadFailure> load_help_file(const std::string& name) {
  for (const std::string& path : candidates(name)) {
    const HFILE file = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
    if (file == HFILE_ERROR) continue;
    LoadedFile loaded{path, {}};
    const auto size = orv::dos::file_size(file);
    if (!size) {
      _lclose(file);
      return base::unexpected(LoadFailure::unreadable);
    }
    if (*size > kLargestHelpFile) {
      _lclose(file);
      return base::unexpected(LoadFailure::too_large);
    }
    loaded.bytes.resize(static_cast<std::size_t>(*size));
    const UINT read = loaded.bytes.empty() ? 0 : _lread(file, loaded.bytes.data(), static_cast<UINT>(loaded.bytes.size()));
    _lclose(file);
    if (read == static_cast<UINT>(HFILE_ERROR)) return base::unexpected(LoadFailure::unreadable);
    // A read that came up short leaves zero bytes at the end, which are cut off here.
    loaded.bytes.resize(read);
    return loaded;
  }
  return base::unexpected(LoadFailure::not_found);
}

}  // namespace orv::help
