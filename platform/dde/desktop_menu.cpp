// The desktop side of the Program Manager stand-in: XDG desktop entries, directory entries,
// merged menu files and PNG icons.
#include "dde/desktop_menu.h"

#include <base/output_file.h>
#include <base/png_writer.h>
#include <platform/dos_path.h>
#include <platform/gdi_surface.h>
#include <platform/resources.h>
#include <platform/user.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace orv::dde {
namespace {

namespace fs = std::filesystem;

// A slug only makes the file names readable; the hashes in the key tell names apart. An item key
// takes at most 57 characters: 7 for "orvane-", 8 for each of two hashes, two dashes and a slug of
// 32.
constexpr std::size_t kSlugLength = 32;
// Checked before the file is read whole into memory; a larger file counts as no icon.
constexpr std::uintmax_t kMaxIconFile = 1u << 20;
// One of these in an Exec argument makes quoted_argument put it in double quotes. '%' is not among
// them because doubling it is enough.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// Windows-1252 0x80..0x9F; 0 where the code page leaves a byte undefined.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Strict on purpose of its caller: as_utf8 takes one bad sequence as the sign that the whole text
// is Windows-1252. Truncated sequences, stray continuation bytes, overlong forms, surrogates and
// codes above 0x10FFFF fail; an empty text passes.
bool valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t minimum = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, minimum = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, minimum = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, minimum = 0x10000, code = lead & 0x07;
    } else {
      return false;
    }
    // Has to come before the loop, which reads the bytes after the lead without a bounds check of
    // its own.
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // The bytes C0 AF decode to 0x2F, below the minimum of 0x80 for two bytes, so this overlong
    // slash is refused.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// Three bytes are the most it writes, which is enough for as_utf8: its codes are single bytes,
// table values and 0xFFFD. For example 0x20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string as_utf8(std::string_view text) {
  if (valid_utf8(text)) return std::string(text);
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Outside 0x80..0x9F Windows-1252 and Unicode agree, so the byte is its own code: E9 becomes
    // C3 A9.
    if (byte < 0x80 || byte >= 0xA0) {
      append_utf8(out, byte);
    } else {
      const char32_t code = kCp1252High[byte - 0x80];
      append_utf8(out, code != 0 ? code : 0xFFFD);
    }
  }
  return out;
}

// A DOS command line's words: blanks separate them, double quotes group (and are removed).
std::vector<std::string> split_command_line(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  // Tells an empty quoted word from no word: A "" B gives three words, the second one empty, while
  // two blanks in a row add nothing.
  bool have = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      have = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (have) words.push_back(std::move(word));
      // A moved-from string has unspecified content, so it is emptied before the next word is
      // collected.
      word.clear();
      have = false;
    } else {
      word += c;
      have = true;
    }
  }
  // A quote left open runs to the end of the line, and its text still becomes the last word.
  if (have) words.push_back(std::move(word));
  return words;
}

// C:README and SUB\FILE count as DOS paths; /S and CALC.EXE do not and pass through mapped()
// unchanged.
bool is_dos_path(std::string_view word) {
  const bool drive = word.size() >= 2 && std::isalpha(static_cast<unsigned char>(word[0])) && word[1] == ':';
  return drive || word.find('\\') != std::string_view::npos;
}

std::string mapped(const std::string& word) {
  if (!is_dos_path(word)) return word;
  std::string host = dos::to_host_path(word);
  return host.empty() ? word : host;
}

std::string quoted_argument(std::string_view arg) {
  std::string out;
  // An empty argument needs the quotes too, or it would vanish from the Exec line.
  const bool quote = arg.empty() || arg.find_first_of(kReserved) != std::string_view::npos;
  if (quote) out += '"';
  for (char c : arg) {
    if (c == '%') {
      out += "%%";
      continue;
    }
    // This is the first of two layers of escaping; desktop_string later doubles the backslashes
    // added here. The word A$B becomes "A\$B" here and "A\\$B" in the file.
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    out += c;
  }
  if (quote) out += '"';
  return out;
}

// ASCII letters and digits of a name, lower case, other runs as one '-'.
std::string slug(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (out.size() >= kSlugLength) break;
    // isalnum follows the C locale and may accept bytes from 0x80 up; the second test keeps file
    // names ASCII.
    if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!out.empty() && out.back() != '-') {
      // "Word 6.0 (US)" gives word-6-0-us: the blank and the parenthesis share one dash, and the
      // dash left at the end is stripped below.
      out += '-';
    }
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out.empty() ? "item" : out;
}

std::string hex(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

std::string home_based(const char* variable, const char* fallback) {
  // A relative value is treated like an unset one, so the result is an absolute path in either
  // case.
  if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr && home[0] == '/' ? home : "/tmp") + "/" + fallback;
}

// The environment is read again for each Folders object. withdraw_group finds what publish_group
// wrote only while the variables still have the same values.
struct Folders {
  fs::path applications = fs::path(data_home()) / "applications";
  fs::path directories = fs::path(data_home()) / "desktop-directories";
  fs::path icons = fs::path(data_home()) / "icons" / "hicolor" / "32x32" / "apps";
  fs::path menus = fs::path(config_home()) / "menus" / "applications-merged";
};

// name_hash ignores ASCII case, so "Games" and "GAMES" share one key. The key has a fixed length,
// and followed by a dash it serves as the prefix by which remove_others knows a group's files.
std::string group_key(std::string_view name) { return "orvane-" + hex(name_hash(name)); }
std::string item_key(std::string_view group, const ProgramItem& item) {
  return group_key(group) + "-" + hex(name_hash(item.name)) + "-" + slug(item.name);
}

bool write_text(const fs::path& path, const std::string& text) {
  std::error_code error;
  // The error is not looked at here: without the folder, creating the file fails and that is what
  // the caller hears of.
  fs::create_directories(path.parent_path(), error);
  auto file = base::OutputFile::create(path);
  return file && file->write(base::Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) &&
         file->commit();
}

// `path` (DOS or host) with its last name's extension replaced.
std::string with_extension(const std::string& path, std::string_view extension) {
  // A dot counts only after the last separator: C:\WIN\CALC.EXE becomes C:\WIN\CALC.ICO, while
  // C:\APP.V2\RUN has no extension and becomes C:\APP.V2\RUN.ICO.
  const std::size_t name = path.find_last_of("\\/:");
  const std::size_t dot = path.rfind('.');
  const std::size_t stem = dot != std::string::npos && (name == std::string::npos || dot > name) ? dot : path.size();
  return path.substr(0, stem) + std::string(extension);
}

std::optional<std::vector<std::uint8_t>> icon_file(const std::string& path) {
  // Accepts absolute host paths only, so a bare program name that mapped() left alone is not
  // looked up in the current directory.
  if (path.empty() || path.front() != '/') return std::nullopt;
  std::error_code error;
  // On failure file_size returns the largest value of its type, so an error also ends in this
  // return.
  if (!fs::is_regular_file(path, error) || fs::file_size(path, error) > kMaxIconFile) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // An icon directory: reserved 0, type 1.
  if (bytes.size() < 6 || bytes[0] != 0 || bytes[1] != 0 || bytes[2] != 1 || bytes[3] != 0) return std::nullopt;
  return bytes;
}

// The item's icon: its icon path or program when that is an .ico file, else an .ico file of the
// same name beside it, else the platform's application icon.
HICON load_item_icon(const ProgramItem& item) {
  static const HINSTANCE instance = resources::register_module("PROGMAN", {});
  const auto words = split_command_line(item.command);
  // DOS paths until here, so that the .ico beside a program is found whatever its case.
  for (const std::string& candidate : {item.icon_path, words.empty() ? std::string() : words.front()}) {
    if (candidate.empty()) continue;
    // The candidate itself is tried first, then the .ICO beside it. A program file fails the icon
    // directory test in icon_file and so leads to the second try.
    auto bytes = icon_file(mapped(candidate));
    if (!bytes) bytes = icon_file(mapped(with_extension(candidate, ".ICO")));
    if (bytes && gdi::register_icon_resource(instance, "ITEM", *bytes)) {
      if (HICON icon = LoadIcon(instance, "ITEM")) return icon;
    }
  }
  return LoadIcon(nullptr, IDI_APPLICATION);
}

bool write_icon(const fs::path& path, const ProgramItem& item) {
  HICON icon = load_item_icon(item);
  const gdi::Surface* picture = gdi::icon_picture(icon);
  const gdi::Surface* mask = gdi::icon_mask(icon);
  if (picture == nullptr || mask == nullptr) return false;
  const int width = picture->width();
  // One buffer serves all rows; the bytes the callback returns hold only until it is called for
  // the next row.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  const auto written = base::write_png(path, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(picture->height()), 4,
                                       [&](std::uint32_t y) {
                                         for (int x = 0; x < width; ++x) {
                                           // Red is in bits 16 to 23 and blue in the lowest byte,
                                           // so 0x00FF8000 is written as 255, 128, 0.
                                           const std::uint32_t p = picture->at(x, static_cast<int>(y));
                                           std::uint8_t* out = row.data() + 4 * x;
                                           out[0] = static_cast<std::uint8_t>(p >> 16);
                                           out[1] = static_cast<std::uint8_t>(p >> 8);
                                           out[2] = static_cast<std::uint8_t>(p);
                                           // A zero in the mask marks a pixel of the picture, made
                                           // opaque; anything else becomes fully transparent.
                                           out[3] = mask->at(x, static_cast<int>(y)) == 0 ? 255 : 0;
                                         }
                                         return row.data();
                                       });
  DestroyIcon(icon);
  return written.has_value();
}

std::string desktop_entry(const ProgramItem& item, const fs::path& icon) {
  std::string directory = item.directory.empty() ? "" : mapped(item.directory);
  // Falls back to the program's folder, also when the given directory maps to nothing. A program
  // without a slash, such as a bare CALC.EXE, has no known folder, and the Path key is then left
  // out.
  if (directory.empty()) {
    const std::string program = program_of(item.command);
    if (program.find('/') != std::string::npos) directory = fs::path(program).parent_path().string();
  }
  std::string text = "[Desktop Entry]\nType=Application\n";
  // The escaping also keeps a line break in a name from starting a new key in the entry.
  text += "Name=" + desktop_string(item.name) + "\n";
  text += "Exec=" + exec_value(item.command) + "\n";
  if (!directory.empty()) text += "Path=" + desktop_string(directory) + "\n";
  text += "Icon=" + desktop_string(icon.string()) + "\n";
  text += "Terminal=false\n";
  return text;
}

// Removes the files in `folder` that start with `prefix` and are not in `keep`.
void remove_others(const fs::path& folder, const std::string& prefix, const std::set<std::string>& keep) {
  // With a missing folder the iterator starts at its end, so there is nothing to remove and no
  // exception.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) == 0 && keep.count(name) == 0) fs::remove(entry.path(), error);
  }
}

}  // namespace

std::string desktop_string(std::string_view text) {
  std::string out;
  for (char c : as_utf8(text)) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        // The cast matters where char is signed: bytes of UTF-8 sequences would otherwise compare
        // below 0x20 and be dropped.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
    }
  }
  // Readers skip blanks after the '=', so a leading one survives only as an escape. A leading tab
  // has already become \t.
  if (!out.empty() && out.front() == ' ') out.replace(0, 1, "\\s");
  return out;
}

std::string program_of(std::string_view command_line) {
  const auto words = split_command_line(command_line);
  return words.empty() ? std::string() : mapped(words.front());
}

std::string exec_value(std::string_view command_line) {
  std::string line;
  for (const auto& word : split_command_line(command_line)) {
    if (!line.empty()) line += ' ';
    // The order is fixed: mapping needs the bare path, quoting must see the mapped text, and the
    // string escapes go over the finished line.
    line += quoted_argument(mapped(word));
  }
  return desktop_string(line);
}

std::string data_home() { return home_based("XDG_DATA_HOME", ".local/share"); }
std::string config_home() { return home_based("XDG_CONFIG_HOME", ".config"); }

bool publish_group(const ProgramGroup& group) {
  const Folders folders;
  const std::string key = group_key(group.name);
  bool ok = write_text(folders.directories / (key + ".directory"),
                       "[Desktop Entry]\nType=Directory\nName=" + desktop_string(group.name) + "\nIcon=folder\n");
  std::set<std::string> entries;
  std::set<std::string> icons;
  std::string includes;
  for (const auto& item : group.items) {
    const std::string name = item_key(group.name, item);
    const fs::path icon = folders.icons / (name + ".png");
    // The call stands before "&& ok" so that an earlier failure does not skip it; as much of the
    // group as possible is written.
    ok = write_icon(icon, item) && ok;
    ok = write_text(folders.applications / (name + ".desktop"), desktop_entry(item, icon)) && ok;
    entries.insert(name + ".desktop");
    icons.insert(name + ".png");
    // Goes into the XML without escaping, which holds because item_key yields only lower-case
    // letters, digits and dashes.
    includes += "      <Filename>" + name + ".desktop</Filename>\n";
  }
  ok = write_text(folders.menus / (key + ".menu"),
                  "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>" + key + "</Name>\n    <Directory>" + key +
                      ".directory</Directory>\n    <Include>\n" + includes + "    </Include>\n  </Menu>\n</Menu>\n") &&
       ok;
  // Runs after the new files and the menu are written. An item that was renamed has a new key, so
  // its old entry and icon go here, even when a write above failed.
  remove_others(folders.applications, key + "-", entries);
  remove_others(folders.icons, key + "-", icons);
  return ok;
}

void withdraw_group(std::string_view name) {
  const Folders folders;
  const std::string key = group_key(name);
  // An empty keep set removes every file with the group's prefix. Files that are already gone are
  // no error.
  remove_others(folders.applications, key + "-", {});
  remove_others(folders.icons, key + "-", {});
  std::error_code error;
  fs::remove(folders.directories / (key + ".directory"), error);
  fs::remove(folders.menus / (key + ".menu"), error);
}

}  // namespace orv::dde
