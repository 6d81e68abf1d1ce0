/*
 * Checks an edit control through window messages, keys and the mouse, and reads the outcome from
 * its text, its selection, the parent's log or the pixels drawn. A test creates the control with
 * edit(), which also makes the parent that is notified under control id 104. Where the whole list
 * of notifications is compared, the log is cleared after the set-up and before the action under
 * test. Input sent through orv::input is followed by run_until_idle(), so that it is handled
 * before the result is read.
 */
#include "controls_fixture.h"

namespace orv::testing {
namespace {

class EditTest : public ControlsTest {
 protected:
  HWND edit(DWORD style, const char* text = "", RECT where = {10, 10, 210, 40}) {
    // Each call replaces parent_, so a test that wants a second control beside the first calls
    // make_control() on the same parent instead.
    parent_ = make_parent();
    return make_control(parent_, "EDIT", text, style, 104, where);
  }
  static std::string text_of(HWND hwnd) {
    char buffer[512] = {};
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
  }
  static std::pair<int, int> selection(HWND hwnd) {
    // The reply packs the start into the low word and the end into the high word; equal values
    // mean a bare caret.
    auto sel = static_cast<DWORD>(SendMessage(hwnd, EM_GETSEL, 0, 0));
    return {LOWORD(sel), HIWORD(sel)};
  }
  HWND parent_ = nullptr;
};

TEST_F(EditTest, TypingConvertsCaseAndNotifiesUpdateBeforeChange) {
  HWND e = edit(ES_LOWERCASE | ES_AUTOHSCROLL);
  SetFocus(e);
  // Cleared after SetFocus, because the list of codes is compared whole and must hold nothing but
  // the typing.
  parent_log().commands.clear();
  type_text(e, "SONG.MID");
  EXPECT_EQ(text_of(e), "song.mid");
  std::vector<WORD> expected;
  // One pair for each typed character: eight letters give sixteen codes, with EN_UPDATE first in
  // each pair.
  for (int i = 0; i < 8; ++i) {
    expected.push_back(EN_UPDATE);
    expected.push_back(EN_CHANGE);
  }
  EXPECT_EQ(parent_log().codes_from(104), expected);
  EXPECT_EQ(parent_log().commands.back().from, e);
  EXPECT_EQ(SendMessage(e, EM_GETMODIFY, 0, 0), TRUE);
}

TEST_F(EditTest, DraggingTheThumbScrollsTheText) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\r\n";
  // The gutter is x 194..210, y 10..110 on the screen.
  HWND e = edit(ES_MULTILINE | WS_VSCROLL, text.c_str(), {10, 10, 210, 110});
  // Scrolling by far more lines than there are stops at the end, which yields the last possible
  // first line without knowing the font's height.
  SendMessage(e, EM_LINESCROLL, 0, 1000);
  const auto last_first = SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0);
  ASSERT_GT(last_first, 10);
  // The line count is a signed 16-bit value in the low word, so -1000 has to be cut to a WORD; the
  // high word, the horizontal part, stays 0.
  SendMessage(e, EM_LINESCROLL, 0, MAKELPARAM(static_cast<WORD>(-1000), 0));
  ASSERT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  orv::input::run_until_idle();
  parent_log().commands.clear();

  // The top arrow box covers y 10..26, so a press at 28 lands just inside a thumb resting at the
  // top. The release at 300 is far below the control, and the thumb must stop at the end of its
  // track.
  orv::input::drag({202, 28}, {202, 300});
  orv::input::run_until_idle();
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), last_first);
  const auto codes = parent_log().codes_from(104);
  EXPECT_FALSE(codes.empty());
  for (WORD code : codes) EXPECT_EQ(code, EN_VSCROLL);
  orv::input::mouse_move(202, 30);  // released: nothing follows the mouse
  orv::input::run_until_idle();
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), last_first);
  EXPECT_EQ(selection(e), (std::pair<int, int>{0, 0})) << "the drag leaves the selection alone";
}

TEST_F(EditTest, AMovedThumbLeavesNoTraceWhereItWas) {
  // Text that scrolls (lyrics added one by one, a scroll, a shorter text) repaints the client only;
  // the thumb must still be drawn alone in its gutter (x 194..210, y 10..110 on the screen).
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\r\n";
  HWND e = edit(ES_MULTILINE | WS_VSCROLL, text.c_str(), {10, 10, 210, 110});
  orv::input::run_until_idle();
  const std::uint32_t track = gdi::xrgb_of(GetSysColor(COLOR_SCROLLBAR));
  // Counts the rows in the middle column of the gutter, between the two 16-pixel arrow boxes (y
  // 26..94), that differ from the track colour. A remnant of an old thumb would raise the count
  // above that of a thumb drawn alone.
  auto thumb_rows = [&] {
    const gdi::Surface screen = orv::input::capture_screen();
    int rows = 0;
    for (int y = 10 + 16; y < 110 - 16; ++y) rows += screen.at(202, y) != track ? 1 : 0;
    return rows;
  };
  const int alone = thumb_rows();
  ASSERT_GT(alone, 0);
  SendMessage(e, EM_LINESCROLL, 0, 1000);
  orv::input::run_until_idle();
  EXPECT_EQ(thumb_rows(), alone) << "scrolled to the end";
  SendMessage(e, EM_LINESCROLL, 0, MAKELPARAM(static_cast<WORD>(-1000), 0));
  orv::input::run_until_idle();
  EXPECT_EQ(thumb_rows(), alone) << "back at the top";
  SetWindowText(e, "one line");
  orv::input::run_until_idle();
  EXPECT_EQ(thumb_rows(), 0) << "nothing to scroll";
}

TEST_F(EditTest, LimitStopsTypingWithABeepAndReportsMaxText) {
  HWND e = edit(ES_AUTOHSCROLL);
  SendMessage(e, EM_LIMITTEXT, 2, 0);
  std::vector<UINT> beeps;
  orv::testing_hooks::set_beep_handler([&](UINT t) { beeps.push_back(t); });
  type_text(e, "123");
  // The handler holds a reference to the local beeps, so it must be taken out before the test
  // returns.
  orv::testing_hooks::set_beep_handler({});
  EXPECT_EQ(text_of(e), "12");
  EXPECT_EQ(beeps.size(), 1u);
  EXPECT_EQ(parent_log().codes_from(104).back(), EN_MAXTEXT);
  // What a program replaces is cut to the limit too.
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  // The whole text is selected, so its two characters make room again: with a limit of 2, "abcdef"
  // is cut to "ab".
  SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("abcdef"));
  EXPECT_EQ(text_of(e), "ab");
}

TEST_F(EditTest, WithoutAutoScrollASingleLineTakesOnlyWhatItCanShow) {
  HWND narrow = edit(0, "", {0, 0, 40, 24});
  type_text(narrow, "WWWWWWWWWWWWWWWWWWWW");
  std::string shown = text_of(narrow);
  EXPECT_LT(shown.size(), 20u);
  EXPECT_GT(shown.size(), 0u);
  HWND scrolling = make_control(parent_, "EDIT", "", ES_AUTOHSCROLL, 105, {0, 30, 40, 54});
  type_text(scrolling, "WWWWWWWWWWWWWWWWWWWW");
  EXPECT_EQ(text_of(scrolling).size(), 20u);
}

TEST_F(EditTest, SelectionMessagesAndKeys) {
  HWND e = edit(ES_AUTOHSCROLL, "c:\\music\\song3.mid");
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(13, 9));  // "song", given end first
  EXPECT_EQ(selection(e), std::make_pair(9, 13));
  SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("track"));
  EXPECT_EQ(text_of(e), "c:\\music\\track3.mid");
  // The caret ends up behind the inserted text: 9 + 5 letters of "track" = 14.
  EXPECT_EQ(selection(e), std::make_pair(14, 14));
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));  // all of it
  EXPECT_EQ(selection(e), std::make_pair(0, 19));
  SetFocus(e);
  // Drops the selection and puts the caret at the end; with everything still selected, Backspace
  // would erase the whole text instead of the final "d".
  send_key(e, VK_END);
  send_key(e, VK_BACK, '\b');
  EXPECT_EQ(text_of(e), "c:\\music\\track3.mi");
  send_key(e, VK_HOME);
  send_key(e, VK_DELETE);
  EXPECT_EQ(text_of(e), ":\\music\\track3.mi");
}

TEST_F(EditTest, ReadOnlyMultiLineTakesProgramTextButNotTyping) {
  HWND e = edit(ES_MULTILINE | WS_VSCROLL, "Title", {0, 0, 200, 60});
  SendMessage(e, EM_SETREADONLY, 1, 0);
  EXPECT_TRUE(GetWindowLong(e, GWL_STYLE) & ES_READONLY);
  // A position past the end is taken as the end, so each replacement below appends a line.
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(32767, 32767));
  for (int i = 1; i <= 6; ++i) {
    std::string line = "\r\nTrack " + std::to_string(i) + ": Piano";
    SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 7);
  // The caret was kept in view: the first lines scrolled away.
  EXPECT_GT(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  std::string before = text_of(e);
  SetFocus(e);
  type_text(e, "x");
  EXPECT_EQ(text_of(e), before);
  char line[32] = {};
  *reinterpret_cast<WORD*>(line) = sizeof line - 1;
  LRESULT n = SendMessage(e, EM_GETLINE, 2, reinterpret_cast<LPARAM>(line));
  EXPECT_EQ(std::string(line, static_cast<std::size_t>(n)), "Track 2: Piano");
  // "Title" takes 5 characters and its line break 2, so the second line starts at 7.
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 1, 0), 7);
}

TEST_F(EditTest, MultiLineWrapsLongLinesAtBlanks) {
  HWND e = edit(ES_MULTILINE, "", {0, 0, 120, 200});
  SetWindowText(e, "one two three four five six seven eight nine ten");
  LRESULT lines = SendMessage(e, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 1);
  // Every wrapped line starts at a word.
  for (LRESULT i = 1; i < lines; ++i) {
    // The text has no line breaks of its own, so a start found here comes from wrapping. The blank
    // stays at the end of the line before it.
    LRESULT start = SendMessage(e, EM_LINEINDEX, static_cast<WPARAM>(i), 0);
    EXPECT_NE(text_of(e)[static_cast<std::size_t>(start)], ' ') << "line " << i;
    EXPECT_EQ(text_of(e)[static_cast<std::size_t>(start - 1)], ' ') << "line " << i;
  }
}

TEST_F(EditTest, ParentColoursTheEdit) {
  HWND e = edit(ES_MULTILINE | ES_READONLY, "LYRIC", {0, 0, 120, 40});
  parent_log().colour = [](HDC dc, WORD type) -> LRESULT {
    if (type != CTLCOLOR_EDIT) return 0;
    SetTextColor(dc, RGB(255, 255, 0));
    SetBkColor(dc, RGB(0, 0, 0));
    return reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH));
  };
  // The colour handler was set after the control was created, so a fresh paint is forced to go
  // through it.
  InvalidateRect(e, nullptr, TRUE);
  UpdateWindow(e);
  gdi::Surface shot = orv::input::capture_window(e);
  int yellow = 0;
  int other = 0;
  // A blended shade at the edge of a letter would count as other, so this also requires text drawn
  // in pure yellow on black.
  for (std::uint32_t p : shot.pixels()) {
    if (p == gdi::xrgb(255, 255, 0)) {
      ++yellow;
    } else if (p != 0) {
      ++other;
    }
  }
  EXPECT_GT(yellow, 20);   // the text
  EXPECT_EQ(other, 0);     // black everywhere else (the border is black too)
  EXPECT_EQ(parent_log().colour_types.back(), CTLCOLOR_EDIT);
}

TEST_F(EditTest, MouseMovesTheCaretAndDoubleClickSelectsAWord) {
  HWND e = edit(ES_AUTOHSCROLL, "alpha beta gamma", {0, 0, 300, 30});
  click_at(e, 1, 10);
  EXPECT_EQ(selection(e), std::make_pair(0, 0));
  EXPECT_EQ(GetFocus(), e);
  // Somewhere in "beta".
  HDC dc = GetDC(e);
  SIZE prefix{};
  GetTextExtentPoint(dc, "alpha be", 8, &prefix);
  ReleaseDC(e, dc);
  // The point lies after "alpha be", in the middle of the word, so both ends have to be searched
  // for: "beta" covers 6 to 10, without the blanks around it.
  SendMessage(e, WM_LBUTTONDBLCLK, 1, MAKELPARAM(static_cast<WORD>(2 + prefix.cx), 10));
  SendMessage(e, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(2 + prefix.cx), 10));
  EXPECT_EQ(selection(e), std::make_pair(6, 10));
}

}  // namespace
}  // namespace orv::testing
