// Small text helpers for DOS paths and names as the dialogs handle them.
#pragma once

#include <platform/dos_files.h>
#include <platform/types.h>

#include <string>

namespace orv::pdeck::dialogs {

std::string Upper(std::string s);
std::string Lower(std::string s);
bool HasWildcard(const std::string& s);
// `dir` and `name` with one backslash between them (a root such as C:\ keeps its own).
std::string JoinPath(const std::string& dir, const std::string& name);
// Removes a trailing backslash from a path longer than three characters (C:\ keeps it).
std::string StripBackslash(std::string dir);
// Splits a path into directory (without the last backslash unless it is a root), name, extension
// (with its dot). "C:\MUSIC\*.MID" gives "C:\MUSIC", "*", ".MID".
void SplitPath(const std::string& path, std::string& dir, std::string& name, std::string& ext);
// Whether a search for `pattern` with `attributes` finds an entry (the first one into `found`).
bool FindsAny(const std::string& pattern, unsigned attributes, orv::dos::FindData* found = nullptr);
// The Windows directory in DOS form.
std::string WindowsDirectory();

// Shows the hourglass while alive.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

}  // namespace orv::pdeck::dialogs
