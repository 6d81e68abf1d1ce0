/*
 * Supplies the path handling, file search and wait cursor for the dialogs. Joining, stripping and
 * splitting share one rule: a directory has no final backslash unless it is a root, so the parts
 * of a split path can be joined again.
 */
#include "app/dialogs/dos_text.h"

#include <platform/kernel.h>
#include <platform/user_gui.h>

#include <algorithm>
#include <cctype>

namespace orv::pdeck::dialogs {

std::string Upper(std::string s) {
  // toupper is defined only for unsigned char values and EOF, and a plain char above 127 may be
  // negative.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

std::string JoinPath(const std::string& dir, const std::string& name) {
  // An empty dir leaves the name relative, and an empty name gives the directory with its final
  // backslash.
  if (dir.empty() || dir.back() == '\\') return dir + name;
  return dir + "\\" + name;
}

std::string StripBackslash(std::string dir) {
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  return dir;
}

void SplitPath(const std::string& path, std::string& dir, std::string& name, std::string& ext) {
  // The colon also ends a directory: C:SONG.MID gives C:, SONG and .MID.
  const std::size_t cut = path.find_last_of("\\:");
  dir = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  const std::string file = cut == std::string::npos ? path : path.substr(cut + 1);
  // Only the file part is searched, so C:\A.B\SONG has no extension.
  const std::size_t dot = file.find_last_of('.');
  name = dot == std::string::npos ? file : file.substr(0, dot);
  ext = dot == std::string::npos ? std::string() : file.substr(dot);
  dir = StripBackslash(dir);
}

bool FindsAny(const std::string& pattern, unsigned attributes, orv::dos::FindData* found) {
  orv::dos::FindData first;
  orv::dos::FindHandle search = orv::dos::find_first(pattern, attributes, first);
  const bool any = search != nullptr;
  orv::dos::find_close(search);
  orv::dos::clear_last_error();
  // Without a match the caller's structure stays untouched.
  if (any && found != nullptr) *found = first;
  return any;
}

std::string WindowsDirectory() {
  char windows[256] = {};
  GetWindowsDirectory(windows, sizeof windows);
  return windows;
}

WaitCursor::WaitCursor() : previous_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
WaitCursor::~WaitCursor() { SetCursor(previous_); }

}  // namespace orv::pdeck::dialogs
