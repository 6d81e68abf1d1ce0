// Program groups as Program Manager kept them: the group files ("PMCC") and PROGMAN.INI.
#pragma once

#include <base/byte_reader.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::dde {

struct ProgramItem {
  std::string name;
  std::string command;    // the command line as given, DOS paths and all
  std::string icon_path;  // empty: the program's own
  int icon_index = 0;
  std::string directory;  // the working directory; empty: the program's folder
};

struct ProgramGroup {
  std::string name;
  std::vector<ProgramItem> items;
};

// Names of groups and items are compared ignoring case, as Program Manager compared them.
bool same_name(std::string_view a, std::string_view b);

// The group file: see docs/platform-ver-dde.md. Nothing when the group does not fit the 16-bit
// offsets of the format.
std::optional<std::vector<std::uint8_t>> write_group_file(const ProgramGroup& group);
// Any "PMCC" file whose name offset at byte 22 holds a text; items that do not read are left out.
std::optional<ProgramGroup> read_group_file(base::Bytes file);

// PROGMAN.INI [Groups] GROUP1, GROUP2, ... and the group files they name, in the Windows directory.
// Numbers stay contiguous from 1, so a reader that stops at the first missing key sees every group.
class GroupStore {
 public:
  struct Entry {
    int number = 0;
    std::string file;  // as PROGMAN.INI names it
    ProgramGroup group;
  };

  std::vector<Entry> list() const;
  std::optional<Entry> find(std::string_view name) const;
  // Writes the group's file, adding it to PROGMAN.INI when it is new; false when a file cannot
  // be written.
  bool save(const ProgramGroup& group);
  // Removes the group's file and key and moves the later keys down; false when there is no such group.
  bool remove(std::string_view name);
};

// FNV-1a of the name folded to lower case: the key of a group's or an item's files.
std::uint32_t name_hash(std::string_view name);

}  // namespace orv::dde
