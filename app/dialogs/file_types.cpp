/*
 * Maps file patterns and names to a file type's name and picture, and fills a combo box from a
 * list of patterns. Both lookups walk one constant table from the top, so a returned pointer stays
 * valid for the whole run. FillTypeCombo needs a pattern equal to an entry's, while TypeOfName
 * goes through MatchPattern and its wildcards.
 */
#include "app/dialogs/file_types.h"

#include "app/dialogs/markup_item.h"
#include "app/ui/messages.h"

#include <platform/controls.h>

#include <array>
#include <cctype>
#include <strings.h>

namespace orv::pdeck::dialogs {
namespace {

// "*.*" has to stay last: TypeOfName stops at the first match, so a type placed after it would not
// be found by name.
constexpr std::array<FileType, 27> kTypes{{
    {"*.snd", 32545, "FL_SND"}, {"*.mid", 32555, "FL_MID"}, {"*.rol", 32557, "FL_SND"},
    {"*.cmf", 32558, "FL_SND"}, {"*.snb", 32546, "FL_SNB"}, {"*.wtb", 32556, "FL_WTB"},
    {"*.ini", 32547, "FL_INI"}, {"*.txt", 32609, "FL_INI"}, {"*.wav", 32549, "FL_SMP"},
    {"*.voc", 32550, "FL_SMP"}, {"*.smp", 32615, "FL_SMP"}, {"*.exe", 32551, "FL_EXE"},
    {"*.com", 32551, "FL_EXE"}, {"*.bat", 32551, "FL_EXE"}, {"*.flm", 32552, "FL_FLM"},
    {"*.fli", 32553, "FL_FLM"}, {"*.flc", 32553, "FL_FLM"}, {"*.cel", 32554, "FL_PIC"},
    {"*.gif", 32554, "FL_PIC"}, {"*.pcx", 32554, "FL_PIC"}, {"*.bmp", 32554, "FL_PIC"},
    {"*.avi", 32559, "FL_FLM"}, {"*.pgm", 32608, "FL_PGM"}, {"*.tga", 32626, "FL_PIC"},
    {"*.pcd", 32627, "FL_PIC"}, {"*.tif", 32628, "FL_PIC"}, {"*.*", 32544, "FL_ALL"},
}};

char up(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

std::span<const FileType> FileTypeTable() { return kTypes; }

const FileType* FindFileType(const std::string& pattern) {
  for (const FileType& t : kTypes) {
    if (strcasecmp(t.pattern, pattern.c_str()) == 0) return &t;
  }
  return nullptr;
}

const FileType* TypeOfName(const std::string& name) {
  for (const FileType& t : kTypes) {
    if (MatchPattern(t.pattern, name)) return &t;
  }
  return nullptr;
}

// In "*.pgm|*.*" the first bar is at 5, which gives "*.pgm"; the next round starts at 6, finds no
// bar, takes the rest and ends. An empty list yields one empty pattern, which the table does not
// know.
void FillTypeCombo(HWND combo, const std::string& type_list) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t bar = type_list.find('|', from);
    const std::string pattern = type_list.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
    if (const FileType* t = FindFileType(pattern)) {
      const std::string label = std::string("@B") + t->bitmap + "@T" + ui::LoadText(ui::MessageInstance(), t->name_id) +
                                "(" + pattern + ")";
      const auto at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pattern.c_str()));
      // The label is allocated once the entry exists, so a failed add leaves no label without an
      // owner.
      if (at >= 0) SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(NewLabel(label)));
    }
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
}

// Walks the name once and does not back up. "song.midi" fails against "*.mid": after "mid" the
// pattern is used up, want is '\0' and the last "i" differs from it.
bool MatchPattern(const std::string& pattern, const std::string& name) {
  if (pattern.empty() || name.empty()) return false;
  const std::size_t pattern_dot = pattern.find('.');
  std::size_t p = 0;
  for (const char c : name) {
    const char want = p < pattern.size() ? pattern[p] : '\0';
    // The '*' stays current until this dot, so "a.b.mid" fails against "*.mid": the first dot
    // moves on to "mid", and "b" is not "m".
    if (c == '.' && want == '*') {
      if (pattern_dot != std::string::npos) p = pattern_dot + 1;
      continue;
    }
    if (want == '*') continue;
    if (want == '?') {
      ++p;
      continue;
    }
    if (up(want) != up(c)) return false;
    ++p;
  }
  if (name.find('.') == std::string::npos) {
    // What is left of the pattern may still ask for an extension the name does not have.
    const std::size_t dot = pattern.find('.', p);
    if (dot != std::string::npos) {
      // For "README" the rest of "*.snd" asks for "snd" and fails, while "*.*" leaves "*" and
      // passes.
      const std::string ext = pattern.substr(dot + 1);
      return ext.empty() || ext == "*";
    }
  }
  return true;
}

}  // namespace orv::pdeck::dialogs
