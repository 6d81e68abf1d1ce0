// The program group's texts: the existing groups that Program Manager lists, and the script's
// items with their marks ("?" the disks' drive letter, "^" a target name given its directory).
#pragma once

#include "install/script.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::install {

// The group names of the files PROGMAN.INI lists under [GROUPS] GROUP1, GROUP2, ... (up to the
// first missing or empty key); a file that cannot be read or does not begin "PMCC" is skipped.
std::vector<std::string> existing_groups();

// The item text with every "?" replaced by `drive` and every "^NAME" by the destination
// directory of the [FILES] entry whose target is NAME (ignoring case), or by nothing when no
// entry has it. NAME ends at the next "," or blank. A path with a blank is written C:"\DIR\NAME"
// so that it stays one word of the command line.
std::string transform_item(std::string_view item, char drive, const std::vector<FileEntry>& files,
                           const std::function<std::string(const FileEntry&)>& directory_of);

// "[CreateGroup(group)][AddItem(item)]..." for the items as transformed.
std::string group_commands(std::string_view group, const std::vector<std::string>& items);

}  // namespace orv::install
