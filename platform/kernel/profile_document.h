// The parsed form of a profile file, shared by every read and write.
//
// A document keeps every line of the file as it was, so that a rewrite changes only the lines
// an edit touches. Lines are classified once: section headers "[name]", keys "name=value" and
// everything else (comments starting with ';', blank lines, text that is neither), which is kept
// but never matched. Keys before the first section belong to no section and are never matched.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::kernel::profile {

// Case-insensitive (ASCII) equality, as the old platform compared names.
bool equal_ignoring_case(std::string_view a, std::string_view b);
// Drops blanks (spaces, tabs, carriage returns) at both ends.
std::string_view trim_blanks(std::string_view text);

class Document {
 public:
  static Document parse(std::string_view text);
  std::string serialize() const;

  // The trimmed value of the first matching key of the first matching section.
  std::optional<std::string_view> value(std::string_view section, std::string_view key) const;
  // Section names in file order, each name once (its first spelling); empty names are left out.
  std::vector<std::string_view> section_names() const;
  // Key names of the first matching section, each once; empty when the section is missing.
  std::vector<std::string_view> key_names(std::string_view section) const;

  // Sets a key: the first matching key is rewritten, or a new key goes after the section's last
  // key, or a new section goes at the end of the document.
  void set(std::string_view section, std::string_view key, std::string_view value);
  // Removes every matching key of the first matching section; false when there was none.
  bool remove_key(std::string_view section, std::string_view key);
  // Removes every matching section with all lines up to the next section; false when none.
  bool remove_section(std::string_view section);

  std::size_t line_count() const { return lines_.size(); }

 private:
  enum class Kind { other, section, key };
  struct Line {
    Kind kind = Kind::other;
    std::string text;  // as in the file, without the line break
    std::size_t name_begin = 0, name_size = 0;
    std::size_t value_begin = 0, value_size = 0;
    std::string_view name() const { return std::string_view(text).substr(name_begin, name_size); }
    std::string_view value() const { return std::string_view(text).substr(value_begin, value_size); }
  };
  static Line classify(std::string text);
  std::optional<std::size_t> find_section(std::string_view section) const;
  // One past the last line of the section that starts at `header`.
  std::size_t section_end(std::size_t header) const;
  std::optional<std::size_t> find_key(std::size_t header, std::string_view key) const;

  std::vector<Line> lines_;
  std::string line_break_ = "\n";
  bool ends_with_break_ = true;
};

}  // namespace orv::kernel::profile
