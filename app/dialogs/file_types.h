// The file types the dialogs know: pattern, type name (string number) and list picture, searched
// in order; the last, "*.*", matches every name.
#pragma once

#include <platform/windows.h>

#include <span>
#include <string>

namespace orv::pdeck::dialogs {

struct FileType {
  const char* pattern;
  UINT name_id;
  const char* bitmap;
};

std::span<const FileType> FileTypeTable();
// The first entry whose pattern equals `pattern` ignoring case, or null.
const FileType* FindFileType(const std::string& pattern);
// The first entry whose pattern matches `name` (MatchPattern), or null.
const FileType* TypeOfName(const std::string& name);

// The old matching of the dialogs, ignoring case: "?" one character, "*" any run up to the
// name's dot, where it jumps to after the pattern's dot; the walk ends with the name, so X.MI
// matches "*.mid". A name without a dot matches "*.ext" only when ext is empty or "*".
// Adds each pattern of `type_list` ("*.pgm|*.*") that the table knows to `combo`, in order, with
// the label of its picture, type name and pattern; unknown patterns are left out.
void FillTypeCombo(HWND combo, const std::string& type_list);

bool MatchPattern(const std::string& pattern, const std::string& name);

}  // namespace orv::pdeck::dialogs
