/*
 * Reads the names of the existing Program Manager groups and builds the command text that creates
 * a group with its items. existing_groups follows the numbered entries of PROGMAN.INI to the group
 * files and takes the name out of each. transform_item puts the installed paths into an item, and
 * group_commands wraps finished items into one string.
 */
#include "install/group_items.h"
#include "install/text.h"

#include <base/byte_reader.h>
#include <platform/dos_files.h>
#include <platform/profile.h>

#include <cstring>

namespace orv::install {

namespace {

// Position in the group file of a two-byte field, which in turn holds the position of the name.
constexpr int kNameOffsetAt = 22;

// The group name in a group file, or nothing.
std::optional<std::string> group_file_name(const char* path) {
  const HFILE file = _lopen(path, OF_READ | OF_SHARE_DENY_NONE);
  if (file == HFILE_ERROR) return std::nullopt;
  std::optional<std::string> name;
  std::uint8_t head[4];
  std::uint8_t offset[2];
  std::uint8_t text[256] = {};
  if (_lread(file, head, 4) == 4 && std::memcmp(head, "PMCC", 4) == 0 &&
      _llseek(file, kNameOffsetAt, 0) == kNameOffsetAt && _lread(file, offset, 2) == 2) {
    // Low byte first: 0x34 0x12 gives 0x1234.
    const LONG at = offset[0] | offset[1] << 8;
    if (_llseek(file, at, 0) == at) {
      const UINT got = _lread(file, text, sizeof text);
      // The length is bounded by the bytes read, as the name may run to the end of the buffer
      // without a terminating zero.
      if (got != static_cast<UINT>(HFILE_ERROR)) name = std::string(reinterpret_cast<const char*>(text), strnlen(reinterpret_cast<const char*>(text), got));
    }
  }
  _lclose(file);
  return name;
}

}  // namespace

std::vector<std::string> existing_groups() {
  std::vector<std::string> groups;
  for (int n = 1;; ++n) {
    char path[256];
    const std::string key = "GROUP" + std::to_string(n);
    // Numbering starts at GROUP1 and the first missing or empty entry ends the list; an unreadable
    // group file is merely skipped.
    if (GetPrivateProfileString("GROUPS", key.c_str(), "", path, sizeof path, "PROGMAN.INI") <= 0) break;
    if (auto name = group_file_name(path)) groups.push_back(std::move(*name));
  }
  return groups;
}

// Replaces '?' by the drive and ^NAME by the file's installed path. With NAME in C:\ORVANE\,
// "^PLAY.EXE,Play" becomes "C:\ORVANE\PLAY.EXE,Play". A name that matches no entry adds nothing.
std::string transform_item(std::string_view item, char drive, const std::vector<FileEntry>& files,
                           const std::function<std::string(const FileEntry&)>& directory_of) {
  std::string text(item);
  for (char& c : text) {
    if (c == '?') c = drive;
  }
  std::string out;
  std::size_t at = 0;
  for (std::size_t mark; (mark = text.find('^', at)) != std::string::npos;) {
    out.append(text, at, mark - at);
    const std::size_t name_start = mark + 1;
    const std::size_t name_end = std::min(text.find_first_of(", ", name_start), text.size());
    const std::string_view name = std::string_view(text).substr(name_start, name_end - name_start);
    for (const FileEntry& entry : files) {
      if (equal_ignoring_case(entry.target, name)) {
        const std::string path = directory_of(entry) + std::string(name);
        // A blank would split the command line: the path is quoted after its drive ("C:"...),
        // so the DDE argument, which begins with the letter, keeps the quotes for the command line.
        if (path.find(' ') != std::string::npos && path.size() > 2 && path[1] == ':') {
          out += path.substr(0, 2) + "\"" + path.substr(2) + "\"";
        } else {
          out += path;
        }
        break;
      }
    }
    at = name_end;
    // Copies the comma or blank that ended the name; at the end of the text there is none.
    if (at < text.size()) out += text[at++];
  }
  out.append(text, at);
  return out;
}

// CreateGroup comes first because Program Manager adds items to the group it has just activated.
std::string group_commands(std::string_view group, const std::vector<std::string>& items) {
  std::string commands = "[CreateGroup(" + std::string(group) + ")]";
  for (const std::string& item : items) commands += "[AddItem(" + item + ")]";
  return commands;
}

}  // namespace orv::install
