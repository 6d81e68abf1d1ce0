// Program groups in the Linux desktop's application menu: a desktop entry per item, a directory
// entry and a merged menu file per group, PNG icons. Every file name is made from hashes and
// ASCII letters and digits of the names, so no name can lead a file out of its folder.
#pragma once

#include <string>
#include <string_view>

#include "dde/group_file.h"

namespace orv::dde {

// A text as a Desktop Entry string value: UTF-8 (bytes that are not UTF-8 are read as the old
// platform's Windows-1252), backslash escapes for backslash, tab, line breaks and a leading
// blank, other control characters dropped.
std::string desktop_string(std::string_view text);

// A Program Manager command line as an Exec value: the program and the arguments that are DOS
// paths mapped to host paths, each argument quoted as desktop entries require
// and '%' doubled, then escaped as a string value.
std::string exec_value(std::string_view command_line);

// The host program a command line starts (its DOS path mapped), for the working directory.
std::string program_of(std::string_view command_line);

// $XDG_DATA_HOME and $XDG_CONFIG_HOME, or their defaults under $HOME when unset or relative.
std::string data_home();
std::string config_home();

// Writes the group's menu and entries, removing entries of items it no longer has. False when a
// file cannot be written.
bool publish_group(const ProgramGroup& group);
// Removes everything publish_group wrote for the group of this name.
void withdraw_group(std::string_view name);

}  // namespace orv::dde
