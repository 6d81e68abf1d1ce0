/*
 * Keeps profile text as a list of lines, so that an edit changes the lines it concerns and leaves
 * comments, blank lines and order alone. parse splits the text, and classify marks each line as a
 * header, a key or plain text and notes where its name and value lie. Lookups find a header and
 * search up to the next one. Edits build their lines through classify too, which keeps the noted
 * positions in step with the text. Returned views point into the lines and last only until the
 * document changes.
 */
#include "kernel/profile_document.h"

#include <algorithm>

namespace orv::kernel::profile {

namespace {

// Folds the letters a to z alone; other bytes, accented letters included, compare as they are.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
// A stray carriage return (a line ending in "\r\r\n") counts as a blank, so it never ends up in
// a name or a value.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

// The result is a view into the same characters, which classify relies on to turn it into an
// offset.
std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// Positions are stored instead of views because lines move when the vector grows or shrinks. "
// Size = 10 " gives name_begin 2, name_size 4, value_begin 9 and value_size 2.
Document::Line Document::classify(std::string text) {
  Line line;
  line.text = std::move(text);
  const std::string_view all(line.text);
  const std::string_view body = trim_blanks(all);
  const auto offset = [&](std::string_view part) { return static_cast<std::size_t>(part.data() - all.data()); };
  if (body.empty() || body.front() == ';') return line;
  if (body.front() == '[') {
    // The first ']' ends the name and the rest of the line is ignored: "[Fonts] x" is the section
    // "Fonts".
    const auto close = body.find(']');
    if (close == std::string_view::npos) return line;  // "[abc" is not a header: kept as text
    const std::string_view name = trim_blanks(body.substr(1, close - 1));
    line.kind = Kind::section;
    line.name_begin = name.empty() ? 0 : offset(name);
    line.name_size = name.size();
    return line;
  }
  // The first '=' divides the line, so "a=b=c" has the name "a" and the value "b=c".
  const auto equals = body.find('=');
  if (equals == std::string_view::npos) return line;
  const std::string_view name = trim_blanks(body.substr(0, equals));
  if (name.empty()) return line;  // "=value" names nothing
  const std::string_view value = trim_blanks(body.substr(equals + 1));
  line.kind = Kind::key;
  line.name_begin = offset(name);
  line.name_size = name.size();
  line.value_begin = value.empty() ? 0 : offset(value);
  line.value_size = value.size();
  return line;
}

Document Document::parse(std::string_view text) {
  Document doc;
  const auto first_break = text.find('\n');
  // The first line break decides the style for the whole document; serialize writes every break
  // that way, even if the text mixed both.
  if (first_break != std::string_view::npos && first_break > 0 && text[first_break - 1] == '\r') doc.line_break_ = "\r\n";
  // Empty text counts as ending in a break, so lines added to a new document get a final one.
  doc.ends_with_break_ = text.empty() || text.back() == '\n';
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    doc.lines_.push_back(classify(std::string(raw)));
  }
  return doc;
}

std::string Document::serialize() const {
  std::string out;
  std::size_t total = 0;
  for (const auto& line : lines_) total += line.text.size() + line_break_.size();
  out.reserve(total);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i].text;
    // Text read without a final break, such as "a\nb", is written back without one.
    if (i + 1 < lines_.size() || ends_with_break_) out += line_break_;
  }
  return out;
}

// When a section name occurs twice, the first header wins, and value, key_names and set work on
// that one.
std::optional<std::size_t> Document::find_section(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::section && equal_ignoring_case(lines_[i].name(), section)) return i;
  }
  return std::nullopt;
}

// Returns the index of the next header, or lines_.size() for the last section, so it is one past
// the section's lines.
std::size_t Document::section_end(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::section) ++i;
  return i;
}

std::optional<std::size_t> Document::find_key(std::size_t header, std::string_view key) const {
  const std::size_t end = section_end(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::key && equal_ignoring_case(lines_[i].name(), key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string_view> Document::value(std::string_view section, std::string_view key) const {
  const auto header = find_section(section);
  if (!header) return std::nullopt;
  const auto line = find_key(*header, key);
  if (!line) return std::nullopt;
  // "Key=" gives an empty value here, not nullopt, so a caller can tell an empty value from a
  // missing key.
  return lines_[*line].value();
}

namespace {

void add_once(std::vector<std::string_view>& names, std::string_view name) {
  if (name.empty()) return;  // an empty name would end the NUL-separated list early
  for (auto known : names) {
    // The first spelling met is the one listed; "fonts" after "Fonts" adds nothing.
    if (equal_ignoring_case(known, name)) return;
  }
  names.push_back(name);
}

}  // namespace

std::vector<std::string_view> Document::section_names() const {
  std::vector<std::string_view> names;
  for (const auto& line : lines_) {
    if (line.kind == Kind::section) add_once(names, line.name());
  }
  return names;
}

std::vector<std::string_view> Document::key_names(std::string_view section) const {
  std::vector<std::string_view> names;
  const auto header = find_section(section);
  if (!header) return names;
  const std::size_t end = section_end(*header);
  for (std::size_t i = *header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::key) add_once(names, lines_[i].name());
  }
  return names;
}

// The arguments must hold no line breaks, as each becomes part of a single line. Text such as "]"
// in a section name would also make classify read it differently.
void Document::set(std::string_view section, std::string_view key, std::string_view value) {
  const auto header = find_section(section);
  if (!header) {
    // A blank line keeps the new section apart from what is above it.
    if (!lines_.empty() && !trim_blanks(lines_.back().text).empty()) lines_.push_back(classify(""));
    lines_.push_back(classify("[" + std::string(section) + "]"));
    lines_.push_back(classify(std::string(key) + "=" + std::string(value)));
    ends_with_break_ = true;
    return;
  }
  // The line is rebuilt, so blanks around '=' go: setting "Size = 10" to 12 gives "Size=12".
  if (const auto line = find_key(*header, key)) {
    // Keep the file's spelling of the key.
    lines_[*line] = classify(std::string(lines_[*line].name()) + "=" + std::string(value));
    return;
  }
  // After the last key, so that blank lines and comments before the next section stay there.
  std::size_t insert_at = *header + 1;
  const std::size_t end = section_end(*header);
  for (std::size_t i = *header + 1; i < end; ++i) {
    // With a header at 0, keys at 1 and 2, a blank line at 3 and the next header at 4, this ends
    // at 3. A section without keys gets the new line right after its header.
    if (lines_[i].kind == Kind::key) insert_at = i + 1;
  }
  if (insert_at == lines_.size()) ends_with_break_ = true;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at), classify(std::string(key) + "=" + std::string(value)));
}

// Removes every matching key in the section, not just the first; a duplicate left behind would
// become the value that find_key returns.
bool Document::remove_key(std::string_view section, std::string_view key) {
  const auto header = find_section(section);
  if (!header) return false;
  bool removed = false;
  std::size_t end = section_end(*header);
  for (std::size_t i = *header + 1; i < end;) {
    if (lines_[i].kind == Kind::key && equal_ignoring_case(lines_[i].name(), key)) {
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
      // The following lines have moved down by one, so end shrinks and i stays to look at the line
      // now in its place.
      --end;
      removed = true;
    } else {
      ++i;
    }
  }
  return removed;
}

bool Document::remove_section(std::string_view section) {
  bool removed = false;
  // Searches afresh after each removal because the indices have shifted, and goes on until no
  // section of that name is left.
  while (const auto header = find_section(section)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(section_end(*header)));
    removed = true;
  }
  return removed;
}

}  // namespace orv::kernel::profile
