/*
 * Edits the text and moves the selection, reporting through a Change what each call did so that
 * the caller can repaint and notify. Insertions pass through replace_selection and deletions of a
 * range through erase_range, and these two enforce read-only; the limit is applied only on
 * insertion. set_text replaces everything and heeds neither. The anchor and the caret stay within
 * the text after each call, which lets the other methods index from them. A "\r\n" pair counts as
 * two positions, but the arrow keys, Backspace and Delete treat it as one step.
 */
#include "controls/edit_model.h"

#include <algorithm>
#include <cctype>

namespace orv::controls {

// The casts to unsigned char are needed because toupper and tolower are undefined for negative
// values. The length does not change, so limits can be checked after conversion.
std::string EditModel::converted(std::string_view text) const {
  std::string out(text);
  if (options_.letter_case == Case::upper) {
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  } else if (options_.letter_case == Case::lower) {
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

EditModel::Change EditModel::set_text(std::string_view text) {
  Change change;
  std::string next = converted(text);
  if (!options_.multiline) {
    // A single line shows no line breaks: the text ends at the first one.
    std::size_t cut = next.find_first_of("\r\n");
    if (cut != std::string::npos) next.resize(cut);
  }
  // Compared after conversion and cutting: setting "abc" in an upper-case edit that holds "ABC"
  // reports no text change. Both flags must be worked out before the members are overwritten.
  change.text_changed = next != text_;
  change.selection_changed = anchor_ != 0 || caret_ != 0;
  text_ = std::move(next);
  anchor_ = caret_ = 0;
  modified_ = false;
  return change;
}

EditModel::Change EditModel::set_selection(long start, long end) {
  Change change;
  std::size_t len = text_.size();
  std::size_t old_anchor = anchor_;
  std::size_t old_caret = caret_;
  if (start < 0) {
    anchor_ = caret_;  // no selection, the caret stays
  } else {
    // The order is kept, so a start of 5 and an end of 2 put the anchor after the caret. In a text
    // of 10, a start of 20 becomes 10 and a negative end selects to 10.
    anchor_ = std::min(static_cast<std::size_t>(start), len);
    caret_ = end < 0 ? len : std::min(static_cast<std::size_t>(end), len);
  }
  change.selection_changed = anchor_ != old_anchor || caret_ != old_caret;
  return change;
}

EditModel::Change EditModel::replace_selection(std::string_view text, bool by_user) {
  Change change;
  if (by_user && read_only_) {
    change.refused = true;
    return change;
  }
  std::string insert = converted(text);
  if (!options_.multiline) {
    std::size_t cut = insert.find_first_of("\r\n");
    if (cut != std::string::npos) insert.resize(cut);
  }
  std::size_t from = selection_start();
  std::size_t to = selection_end();
  // The selected text counts as free room, since it is about to go. With a limit of 10, a text of
  // 8 and 3 selected, 5 are kept and 5 may be inserted.
  std::size_t kept = text_.size() - (to - from);
  // The text may already be longer than the limit, through set_text or a lowered limit; the test
  // keeps the unsigned subtraction from wrapping round.
  std::size_t room = kept >= limit_ ? 0 : limit_ - kept;
  if (insert.size() > room) {
    insert.resize(room);
    // A line break is never split in half.
    if (!insert.empty() && insert.back() == '\r') insert.pop_back();
    change.truncated = true;
  }
  // Nothing to insert and nothing selected leaves the text alone, and is a refusal only if the
  // limit caused it. An empty insertion over a selection goes on and deletes it.
  if (insert.empty() && from == to) {
    change.refused = change.truncated;
    return change;
  }
  text_.replace(from, to - from, insert);
  anchor_ = caret_ = from + insert.size();
  change.text_changed = true;
  change.selection_changed = true;
  modified_ = true;
  return change;
}

EditModel::Change EditModel::erase_range(std::size_t from, std::size_t to) {
  Change change;
  // Tested before read-only, so an empty range is not reported as refused.
  if (from >= to) return change;
  if (read_only_) {
    change.refused = true;
    return change;
  }
  text_.erase(from, to - from);
  anchor_ = caret_ = from;
  change.text_changed = true;
  change.selection_changed = true;
  modified_ = true;
  return change;
}

EditModel::Change EditModel::type_char(unsigned char c) {
  if (c == 8) {
    if (has_selection()) return erase_range(selection_start(), selection_end());
    if (caret_ == 0) return Change{};
    std::size_t from = caret_ - 1;
    // Takes both halves of a line break: in "ab\r\n" with the caret at 4, from goes from 3 to 2
    // and positions 2 and 3 are erased.
    if (from > 0 && text_[from] == '\n' && text_[from - 1] == '\r') --from;
    return erase_range(from, caret_);
  }
  if (c == '\r') {
    if (!options_.multiline) return Change{};
    // Enter arrives as a lone '\r' but is stored as the pair that the line methods search for.
    return replace_selection("\r\n", true);
  }
  if (c < 0x20) return Change{};
  char ch = static_cast<char>(c);
  return replace_selection(std::string_view(&ch, 1), true);
}

// Reports a change only if the anchor or the caret really moved, so a key pressed at the end of
// the text causes no repaint.
void EditModel::move_caret(std::size_t position, bool extend, Change& change) {
  std::size_t old_anchor = anchor_;
  std::size_t old_caret = caret_;
  caret_ = std::min(position, text_.size());
  if (!extend) anchor_ = caret_;
  change.selection_changed = anchor_ != old_anchor || caret_ != old_caret;
}

EditModel::Change EditModel::press(Key key, bool extend, bool word) {
  Change change;
  auto is_word = [&](std::size_t i) { return std::isalnum(static_cast<unsigned char>(text_[i])) != 0; };
  std::size_t len = text_.size();
  switch (key) {
    case Key::left: {
      if (!extend && has_selection()) {
        // Without Shift, a selection collapses to its near edge and the caret goes no further.
        move_caret(selection_start(), false, change);
        break;
      }
      std::size_t p = caret_;
      if (p > 0) {
        --p;
        if (p > 0 && text_[p] == '\n' && text_[p - 1] == '\r') --p;
        // Skips blanks and punctuation, then the word before them: in "foo bar" the caret goes
        // from 7 to 4, and from 4 to 0.
        if (word) {
          while (p > 0 && !is_word(p)) --p;
          while (p > 0 && is_word(p - 1)) --p;
        }
      }
      move_caret(p, extend, change);
      break;
    }
    case Key::right: {
      if (!extend && has_selection()) {
        move_caret(selection_end(), false, change);
        break;
      }
      std::size_t p = caret_;
      if (p < len) {
        if (text_[p] == '\r' && p + 1 < len && text_[p + 1] == '\n') ++p;
        ++p;
        // Passes the rest of the word and what follows it, so from 0 in "foo bar" the caret lands
        // on 4, the start of the next word.
        if (word) {
          while (p < len && is_word(p)) ++p;
          while (p < len && !is_word(p)) ++p;
        }
      }
      move_caret(p, extend, change);
      break;
    }
    case Key::home:
      move_caret(options_.multiline ? line_index(line_of(caret_)) : 0, extend, change);
      break;
    case Key::end: {
      std::size_t line = line_of(caret_);
      move_caret(options_.multiline ? line_index(line) + line_length(line) : len, extend, change);
      break;
    }
    case Key::up:
    case Key::down: {
      if (!options_.multiline) {
        // A single line: Up and Down act like Left and Right.
        return press(key == Key::up ? Key::left : Key::right, extend, false);
      }
      std::size_t line = line_of(caret_);
      // The column is taken afresh from the caret and cut to the target line. In "hello\r\nhi",
      // Down from 4 lands on 7 + 2 = 9, and Up from there returns to column 2, not 4.
      std::size_t column = caret_ - line_index(line);
      if (key == Key::up && line == 0) break;
      if (key == Key::down && line + 1 >= line_count()) break;
      std::size_t target = key == Key::up ? line - 1 : line + 1;
      move_caret(line_index(target) + std::min(column, line_length(target)), extend, change);
      break;
    }
    case Key::del: {
      if (has_selection()) return erase_range(selection_start(), selection_end());
      if (caret_ >= len) break;
      std::size_t to = caret_ + 1;
      if (text_[caret_] == '\r' && to < len && text_[to] == '\n') ++to;
      return erase_range(caret_, to);
    }
  }
  return change;
}

// One more than the number of breaks, so empty text has one line and a final break opens an empty
// one.
std::size_t EditModel::line_count() const {
  if (!options_.multiline) return 1;
  std::size_t n = 1;
  for (std::size_t p = text_.find("\r\n"); p != std::string::npos; p = text_.find("\r\n", p + 2)) ++n;
  return n;
}

std::size_t EditModel::line_index(std::size_t line) const {
  std::size_t p = 0;
  for (std::size_t i = 0; i < line; ++i) {
    std::size_t next = text_.find("\r\n", p);
    // A line past the last one starts at the end of the text.
    if (next == std::string::npos) return text_.size();
    p = next + 2;
  }
  return p;
}

std::size_t EditModel::line_of(std::size_t position) const {
  if (!options_.multiline) return 0;
  std::size_t line = 0;
  for (std::size_t p = text_.find("\r\n"); p != std::string::npos && p < position; p = text_.find("\r\n", p + 2)) {
    ++line;
  }
  return line;
}

std::size_t EditModel::line_length(std::size_t line) const {
  std::size_t start = line_index(line);
  std::size_t end = options_.multiline ? text_.find("\r\n", start) : std::string::npos;
  return (end == std::string::npos ? text_.size() : end) - start;
}

}  // namespace orv::controls
