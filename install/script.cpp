// Reading install.ini with GetPrivateProfileString, key by key as the installer always has.
#include "install/script.h"
#include "install/text.h"

#include <platform/profile.h>

#include <algorithm>
#include <charconv>
#include <optional>

namespace orv::install {

namespace {

// Stands for a missing key: no profile value can hold it.
constexpr const char* kMissing = "\x01\x02";
constexpr int kFilesSectionSize = 32767;

// GetPrivateProfileString returns the default for a missing key and does not report it, so
// kMissing is what tells a missing key (nullopt) from an empty value (an empty string). Values are
// cut at kMaxValue characters.
std::optional<std::string> read_value(const std::string& file, const char* section, const std::string& key) {
  char buffer[kMaxValue + 1];
  GetPrivateProfileString(section, key.c_str(), kMissing, buffer, sizeof buffer, file.c_str());
  if (std::string_view(buffer) == kMissing) return std::nullopt;
  return std::string(buffer);
}

std::string read_or(const std::string& file, const char* section, const std::string& key, std::string fallback) {
  return read_value(file, section, key).value_or(std::move(fallback));
}

// KEY0, KEY1, ... up to the first missing number or the list's limit.
std::vector<std::string> read_list(const std::string& file, const char* section, const std::string& key) {
  std::vector<std::string> list;
  for (std::size_t n = 0; list.size() < kMaxListValues; ++n) {
    auto value = read_value(file, section, key + std::to_string(n));
    // A gap ends the list: with NAME0, NAME1 and NAME3 it holds two values.
    if (!value) break;
    list.push_back(std::move(*value));
  }
  return list;
}

// TEXTk then CAPTIONk, each if present, up to the first k without CAPTIONk.
std::vector<std::string> read_text_pairs(const std::string& file, const char* section) {
  std::vector<std::string> list;
  for (std::size_t k = 0;; ++k) {
    const auto text = read_value(file, section, "TEXT" + std::to_string(k));
    const auto caption = read_value(file, section, "CAPTION" + std::to_string(k));
    if (text && list.size() < kMaxListValues) list.push_back(script_text(*text));
    if (caption && list.size() < kMaxListValues) list.push_back(script_text(*caption));
    // A TEXT without its CAPTION is still taken before the list ends. message_text computes
    // positions as if each pair were complete, so a script has to give both keys for each number.
    if (!caption || list.size() >= kMaxListValues) break;
  }
  return list;
}

// `prefix` must be in lower case, because only `text` is folded.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// The whole text as a number that fits T, or nothing.
template <class T>
std::optional<T> number(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Requiring the end of the text rejects "12k" as well as "12 "; 40000 is out of range for
  // int16_t and gives nothing either.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

// A profile value is a single line, so the script writes a line break as a backslash: "One\Two"
// becomes two lines.
std::string script_text(std::string_view value) {
  std::string text(value);
  std::replace(text.begin(), text.end(), '\\', '\n');
  return text;
}

// The first word is the target and the rest are options in any order, a later one overriding an
// earlier one of its kind; unknown words are ignored. With two paths, "orv.exe path1 disk2
// size340" gives destination 1, disk 2 and size 340. An empty value leaves only the source set.
FileEntry parse_file_entry(std::string_view key, std::string_view value, std::size_t path_count) {
  FileEntry entry;
  entry.source = std::string(key);
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < value.size()) {
    const std::size_t start = value.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    // The last word has no blank after it; min turns the npos of the search into the value's
    // length.
    const std::size_t end = std::min(value.find_first_of(" \t", start), value.size());
    words.push_back(value.substr(start, end - start));
    at = end;
  }
  if (words.empty()) return entry;
  entry.target = std::string(words.front());
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string_view word = words[i];
    // The length test makes the match exact, as "pgmpathx" also starts with the prefix.
    if (starts_with_ignoring_case(word, "pgmpath") && word.size() == 7) {
      entry.destination = kProgramDirectory;
    } else if (starts_with_ignoring_case(word, "windowspath") && word.size() == 11) {
      entry.destination = kWindowsDirectory;
    } else if (starts_with_ignoring_case(word, "systempath") && word.size() == 10) {
      entry.destination = kSystemDirectory;
    } else if (starts_with_ignoring_case(word, "path")) {
      const auto n = number<std::int16_t>(word.substr(4));
      // Only an index into the script's paths is stored: with two paths, path0 and path1 are kept
      // and path2 means the program directory.
      entry.destination = n && *n >= 0 && static_cast<std::size_t>(*n) < path_count ? *n : kProgramDirectory;
    } else if (starts_with_ignoring_case(word, "disk")) {
      // A number that is missing, malformed or too large for 16 bits means disk 1.
      entry.disk = number<std::int16_t>(word.substr(4)).value_or(1);
    } else if (starts_with_ignoring_case(word, "pgrp")) {
      entry.group = number<std::int16_t>(word.substr(4)).value_or(kNoGroup);
    } else if (starts_with_ignoring_case(word, "size")) {
      entry.size = number<std::int32_t>(word.substr(4)).value_or(-1);
    } else if (starts_with_ignoring_case(word, "name")) {
      // Blanks separate the words, so a description writes them as backslashes: "nameOrv\Text"
      // gives "Orv Text".
      entry.description = std::string(word.substr(4));
      std::replace(entry.description.begin(), entry.description.end(), '\\', ' ');
    }
  }
  return entry;
}

// on_install needs each disk's files in one run, with the disks ascending. The stable sort keeps
// the reversed order within a disk: A on disk 2, B and C on disk 1 become C, B, A.
void sort_entries(std::vector<FileEntry>& files) {
  std::reverse(files.begin(), files.end());
  std::stable_sort(files.begin(), files.end(), [](const FileEntry& a, const FileEntry& b) { return a.disk < b.disk; });
}

// Reports no error: if the file cannot be read, each key takes its fallback and `files` stays
// empty, which run_install tests. The paths have to be read before [FILES], because
// parse_file_entry checks its indices against their number.
InstallScript read_script(const std::string& path) {
  InstallScript script;
  script.program_path = with_backslash(read_or(path, "PATH", "PGMPATH", ""));
  for (std::string& p : read_list(path, "PATH", "PATH")) script.paths.push_back(with_backslash(std::move(p)));
  script.program_path_label = read_or(path, "PATH", "STDPATHNAME", "");
  script.path_labels = read_list(path, "PATH", "PATHNAME");
  script.title = read_or(path, "TITLE", "PROGRAMTITLE", "");
  script.disk_name = read_or(path, "INSTDISK", "DISKNAME", "");
  script.group_names = read_list(path, "INSTGROUPS", "NAME");
  script.messages = read_text_pairs(path, "MESSAGES");
  script.help = read_text_pairs(path, "HELP");
  for (const std::string& hint : read_list(path, "HINTS", "HINT")) script.hints.push_back(script_text(hint));
  script.program_group = read_or(path, "GROUPS", "NAME", "Orvane");
  script.items = read_list(path, "GROUPS", "ITEM");

  std::string keys(kFilesSectionSize, '\0');
  // With a null key the call returns the names of all keys in the section, each ended by a NUL,
  // and the loop below cuts them apart there.
  const int length = GetPrivateProfileString("FILES", nullptr, "", keys.data(), kFilesSectionSize, path.c_str());
  keys.resize(static_cast<std::size_t>(std::max(length, 0)));
  for (std::size_t at = 0; at < keys.size();) {
    const std::size_t end = std::min(keys.find('\0', at), keys.size());
    const std::string key = keys.substr(at, end - at);
    at = end + 1;
    // Skips the empty piece that a closing NUL leaves at the end of the list.
    if (key.empty()) continue;
    const std::string value = read_or(path, "FILES", key, "");
    script.files.push_back(parse_file_entry(key, value, script.paths.size()));
  }
  // Sorted once the list is complete, so the positions in script.files are final for whoever uses
  // them as indices.
  sort_entries(script.files);
  return script;
}

}  // namespace orv::install
