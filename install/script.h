// The install script install.ini: the files with their disks, destinations, groups and sizes,
// the directories, the texts, the hints and the program items. Read through the profile calls, so
// a value is at most 255 characters; every numbered list stops at its first missing number and
// at 50 values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::install {

inline constexpr std::size_t kMaxListValues = 50;
inline constexpr std::size_t kMaxValue = 255;

inline constexpr int kProgramDirectory = -1;
inline constexpr int kWindowsDirectory = -2;
inline constexpr int kSystemDirectory = -3;
inline constexpr int kNoGroup = -1;

struct FileEntry {
  int disk = 1;
  std::string source;
  std::string target;
  std::string description;  // empty: none
  int destination = kProgramDirectory;  // or kWindowsDirectory, kSystemDirectory, N >= 0
  int group = kNoGroup;
  std::int32_t size = 0;  // KByte
  bool chosen = true;
};

struct InstallScript {
  std::vector<FileEntry> files;  // sorted by disk; within a disk, later entries first
  std::string program_path;      // with a trailing backslash
  std::vector<std::string> paths;       // PATH0.., each with a trailing backslash
  std::string program_path_label;
  std::vector<std::string> path_labels;
  std::string title;
  std::string disk_name;  // the format of a disk's identification text
  std::vector<std::string> group_names;
  std::vector<std::string> messages;  // TEXT0, CAPTION0, TEXT1, ... as present
  std::vector<std::string> help;
  std::vector<std::string> hints;
  std::string program_group = "Orvane";
  std::vector<std::string> items;
};

// A [FILES] key and value as one entry (before the destination is checked against the
// directories: an additional directory that does not exist means the program directory).
FileEntry parse_file_entry(std::string_view key, std::string_view value, std::size_t path_count);

// Sorts by disk ascending, later entries of a disk before earlier ones.
void sort_entries(std::vector<FileEntry>& files);

// Reads `path` (a DOS or host path). An empty [FILES] section means there is nothing to install:
// the caller reports the missing script.
InstallScript read_script(const std::string& path);

// A text of MESSAGES, HELP or HINTS: each backslash stands for a line break.
std::string script_text(std::string_view value);

}  // namespace orv::install
