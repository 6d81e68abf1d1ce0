// The text of an edit control and what typing does to it, without any window: the selection
// (an anchor and the caret), the text limit, case conversion, single- and multi-line rules.
// Positions count characters from the start; multi-line text breaks lines at "\r\n".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::controls {

class EditModel {
 public:
  enum class Case { as_typed, upper, lower };
  struct Options {
    bool multiline = false;
    Case letter_case = Case::as_typed;
  };
  // What a call did; the control notifies its parent from it.
  struct Change {
    bool text_changed = false;
    bool truncated = false;      // the limit cut what was to be inserted (EN_MAXTEXT)
    bool refused = false;        // nothing could be done (read-only, at the limit): a beep
    bool selection_changed = false;
  };

  static constexpr std::size_t kMaxLimit = 65535;

  explicit EditModel(Options options) : options_(options) {}

  const std::string& text() const { return text_; }
  std::size_t length() const { return text_.size(); }
  std::size_t limit() const { return limit_; }
  // 0 restores the largest limit. The text already there is kept, even when longer.
  void set_limit(std::size_t limit) { limit_ = (limit == 0 || limit > kMaxLimit) ? kMaxLimit : limit; }
  bool read_only() const { return read_only_; }
  void set_read_only(bool on) { read_only_ = on; }
  bool modified() const { return modified_; }
  void set_modified(bool on) { modified_ = on; }
  Options options() const { return options_; }
  void set_case(Case c) { options_.letter_case = c; }

  std::size_t anchor() const { return anchor_; }
  std::size_t caret() const { return caret_; }
  std::size_t selection_start() const { return anchor_ < caret_ ? anchor_ : caret_; }
  std::size_t selection_end() const { return anchor_ < caret_ ? caret_ : anchor_; }
  bool has_selection() const { return anchor_ != caret_; }

  // WM_SETTEXT: the whole text (converted to the case style; not held to the limit), caret at 0.
  Change set_text(std::string_view text);
  // EM_SETSEL: positions past the end mean the end; a negative start only drops the selection.
  Change set_selection(long start, long end);
  // EM_REPLACESEL and typing: replaces the selection, held to the limit; a single-line edit
  // takes the text up to its first line break. `by_user` refuses it while read-only.
  Change replace_selection(std::string_view text, bool by_user);

  // Typing: a character (WM_CHAR); backspace (8) deletes before the caret; Enter (13) breaks a
  // line in a multi-line edit; other control characters are ignored.
  Change type_char(unsigned char c);
  enum class Key { left, right, home, end, up, down, del };
  // Cursor keys move the caret (extend: Shift is down, the anchor stays), Delete deletes.
  // `word` (Ctrl) moves by words for left and right.
  Change press(Key key, bool extend, bool word);

  // Multi-line: lines are separated by "\r\n".
  std::size_t line_count() const;
  std::size_t line_index(std::size_t line) const;   // position of the line's first character
  std::size_t line_of(std::size_t position) const;
  std::size_t line_length(std::size_t line) const;

 private:
  std::string converted(std::string_view text) const;
  Change erase_range(std::size_t from, std::size_t to);
  void move_caret(std::size_t position, bool extend, Change& change);

  Options options_;
  std::string text_;
  std::size_t limit_ = kMaxLimit;
  std::size_t anchor_ = 0;
  std::size_t caret_ = 0;
  bool read_only_ = false;
  bool modified_ = false;
};

}  // namespace orv::controls
