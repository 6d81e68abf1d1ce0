/*
 * Drives EditModel on its own, with no window: text goes in by set_text, replace_selection,
 * type_char and press, and the tests read back the text, caret, selection and the flags of the
 * returned change. Steps build on the state left by the ones before, so one can't be moved or
 * dropped alone. Positions count characters from the start of the text, with a "\r\n" break as
 * two.
 */
#include "controls/edit_model.h"

#include <gtest/gtest.h>

namespace orv::controls {
namespace {

using Key = EditModel::Key;

EditModel single(EditModel::Case c = EditModel::Case::as_typed) { return EditModel({false, c}); }
EditModel multi() { return EditModel({true, EditModel::Case::as_typed}); }

void type(EditModel& m, const std::string& s) {
  for (char c : s) m.type_char(static_cast<unsigned char>(c));
}

TEST(EditModel, CaseStylesConvertTypedSetAndReplacedText) {
  EditModel upper = single(EditModel::Case::upper);
  type(upper, "c:\\Music");
  EXPECT_EQ(upper.text(), "C:\\MUSIC");
  upper.set_text("abc");
  EXPECT_EQ(upper.text(), "ABC");
  EditModel lower = single(EditModel::Case::lower);
  lower.replace_selection("SONG.MID", false);
  EXPECT_EQ(lower.text(), "song.mid");
}

TEST(EditModel, LimitCutsInsertionsAndRefusesTypingWhenFull) {
  EditModel m = single();
  m.set_limit(3);
  auto change = m.replace_selection("12345", false);
  EXPECT_EQ(m.text(), "123");
  EXPECT_TRUE(change.truncated);
  change = m.type_char('4');
  EXPECT_TRUE(change.refused);
  EXPECT_FALSE(change.text_changed);
  // Replacing a selection makes room for as much as it held.
  m.set_selection(0, 2);
  // The selection holds 2 of the 3 characters, so the limit leaves room for exactly "ab" beside
  // the "3" that stays.
  change = m.replace_selection("ab", true);
  EXPECT_EQ(m.text(), "ab3");
  EXPECT_FALSE(change.truncated);
  // Text set as a whole is not held to the limit.
  m.set_text("longer text");
  EXPECT_EQ(m.text(), "longer text");
  // 0 asks for the largest limit the model allows, not for an empty text.
  m.set_limit(0);
  EXPECT_EQ(m.limit(), EditModel::kMaxLimit);
}

TEST(EditModel, SelectionRangeRules) {
  EditModel m = single();
  m.set_text("hello");
  struct Row {
    long start, end;
    std::size_t sel_start, sel_end;
  };
  // Ends given in reverse are swapped, an end of -1 means the end of the text, and positions past
  // it are cut to the length, here 5.
  const Row rows[] = {{1, 3, 1, 3}, {3, 1, 1, 3}, {0, -1, 0, 5}, {2, 32767, 2, 5}, {32767, 32767, 5, 5}};
  for (const Row& r : rows) {
    m.set_selection(r.start, r.end);
    EXPECT_EQ(m.selection_start(), r.sel_start) << r.start << "," << r.end;
    EXPECT_EQ(m.selection_end(), r.sel_end) << r.start << "," << r.end;
  }
  m.set_selection(1, 4);
  m.set_selection(-1, 0);  // drops the selection, keeps the caret
  EXPECT_FALSE(m.has_selection());
  EXPECT_EQ(m.caret(), 4u);
}

TEST(EditModel, TypingReplacesTheSelectionAndBackspaceDeletes) {
  EditModel m = single();
  m.set_text("song3.mid");
  m.set_selection(4, 5);
  m.type_char('4');
  EXPECT_EQ(m.text(), "song4.mid");
  EXPECT_EQ(m.caret(), 5u);
  // The caret stands at 5, after the typed "4": the first backspace takes that, the second the
  // "g".
  m.type_char(8);
  m.type_char(8);
  EXPECT_EQ(m.text(), "son.mid");
  m.set_selection(0, -1);
  m.type_char(8);
  EXPECT_EQ(m.text(), "");
  EXPECT_FALSE(m.type_char(8).text_changed);  // nothing before the caret
  m.type_char('\t');                          // control characters are not text
  m.type_char('\r');                          // nor Enter in a single line
  EXPECT_EQ(m.text(), "");
  EXPECT_TRUE(m.modified());
}

TEST(EditModel, CursorKeysMoveAndExtendTheSelection) {
  EditModel m = single();
  m.set_text("one two");
  // The second argument of press is Shift, the third Ctrl.
  m.press(Key::end, false, false);
  EXPECT_EQ(m.caret(), 7u);
  m.press(Key::left, true, true);  // Ctrl+Shift+Left: back over "two"
  EXPECT_EQ(m.selection_start(), 4u);
  EXPECT_EQ(m.selection_end(), 7u);
  m.press(Key::left, false, false);  // collapses to the selection's start
  EXPECT_EQ(m.caret(), 4u);
  EXPECT_FALSE(m.has_selection());
  // Extends from 4 back to 0, so Del then removes "one " with its space.
  m.press(Key::home, true, false);
  EXPECT_EQ(m.selection_end(), 4u);
  m.press(Key::del, false, false);
  EXPECT_EQ(m.text(), "two");
  m.press(Key::del, false, false);
  EXPECT_EQ(m.text(), "wo");
  m.press(Key::right, false, true);
  EXPECT_EQ(m.caret(), 2u);
}

TEST(EditModel, SingleLineTakesTextUpToTheFirstLineBreak) {
  EditModel m = single();
  m.set_text("first\r\nsecond");
  EXPECT_EQ(m.text(), "first");
  m.set_selection(0, -1);
  m.replace_selection("x\ny", false);
  EXPECT_EQ(m.text(), "x");
}

TEST(EditModel, MultiLineKeepsLineBreaksWhole) {
  EditModel m = multi();
  m.set_text("Title");
  m.set_selection(32767, 32767);
  m.replace_selection("\r\nTrack 1: Piano", false);
  m.replace_selection("\r\nTrack 2: Bass", false);
  ASSERT_EQ(m.line_count(), 3u);
  // "Title" takes positions 0 to 4 and the break 5 and 6, so the next line starts at 7.
  EXPECT_EQ(m.line_index(1), 7u);
  EXPECT_EQ(m.line_length(1), 14u);
  EXPECT_EQ(m.line_of(m.length()), 2u);
  // Up keeps the column where the line above is long enough.
  m.set_selection(m.line_index(2) + 5, m.line_index(2) + 5);
  m.press(Key::up, false, false);
  EXPECT_EQ(m.caret(), m.line_index(1) + 5);
  m.press(Key::up, false, false);
  EXPECT_EQ(m.caret(), 5u);  // "Title" is five long
  m.press(Key::right, false, false);
  EXPECT_EQ(m.caret(), 7u);  // over "\r\n" in one step
  // The caret is just after a break; backspace takes both of its characters at once, so no lone
  // "\r" stays behind and the two lines join.
  m.type_char(8);
  EXPECT_EQ(m.line_count(), 2u);
  EXPECT_EQ(m.text().substr(0, 10), "TitleTrack");
}

TEST(EditModel, ReadOnlyRefusesTheUserButNotTheProgram) {
  EditModel m = multi();
  m.set_read_only(true);
  EXPECT_TRUE(m.type_char('a').refused);
  // The text is still empty, so there is nothing to delete; further down, with a character
  // selected, the same key reports a refusal.
  EXPECT_TRUE(m.press(Key::del, false, false).text_changed == false);
  EXPECT_TRUE(m.replace_selection("lyric", false).text_changed);
  EXPECT_EQ(m.text(), "lyric");
  m.set_selection(0, 1);
  EXPECT_TRUE(m.press(Key::del, false, false).refused);
}

}  // namespace
}  // namespace orv::controls
