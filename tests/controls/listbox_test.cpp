/*
 * Checks a list box through its messages, keys and mouse, and through what it asks of and reports
 * to its parent. list() creates the parent and a list with id 101; the parent's log then collects
 * notifications and the requests to measure, draw, compare and delete entries. Answers the list
 * needs while it is being created, such as the entry height, must be put into the log before
 * list() is called. Tests of painting or notifications clear the log once the set-up is done, so
 * that it shows the action alone.
 */
#include "controls_fixture.h"

#include <cstring>

namespace orv::testing {
namespace {

class ListBoxTest : public ControlsTest {
 protected:
  HWND list(DWORD style, RECT where = {10, 10, 150, 110}) {
    parent_ = make_parent();
    return make_control(parent_, "LISTBOX", "", style, 101, where);
  }
  static std::string text_of(HWND lb, int i) {
    char buffer[256] = {};
    SendMessage(lb, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
  // Sends the text as a pointer in lParam, which suits lists that keep strings; a list without
  // them takes lParam as the value itself.
  static LRESULT add(HWND lb, const char* s) { return SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s)); }
  HWND parent_ = nullptr;
};

TEST_F(ListBoxTest, MessagesOfAListWithStrings) {
  HWND lb = list(LBS_SORT | LBS_NOTIFY | WS_VSCROLL);
  struct Step {
    const char* what;
    UINT message;
    WPARAM wParam;
    const char* text;
    LRESULT expected;
  };
  // The steps share one list, so each depends on those before it and their order matters. After
  // the inserts it holds ABC.WAV, Middle, song.mid, zz.flc and last, so "SONG" is found at 2 and
  // "zz" selected at 3. Deleting entry 0 leaves four entries and moves the selection to 2.
  // LB_SETCURSEL with -1 answers LB_ERR even though it succeeds, which is why the next step reads
  // the selection back.
  const Step steps[] = {
      {"add sorted", LB_ADDSTRING, 0, "song.mid", 0},
      {"add before it", LB_ADDSTRING, 0, "ABC.WAV", 0},
      {"add after both", LB_ADDSTRING, 0, "zz.flc", 2},
      {"insert never sorts", LB_INSERTSTRING, 1, "Middle", 1},
      {"insert at the end", LB_INSERTSTRING, static_cast<WPARAM>(-1), "last", 4},
      {"insert past the end", LB_INSERTSTRING, 9, "nope", LB_ERR},
      {"count", LB_GETCOUNT, 0, nullptr, 5},
      {"find a prefix ignoring case", LB_FINDSTRING, static_cast<WPARAM>(-1), "SONG", 2},
      {"find exactly", LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "song", LB_ERR},
      {"no selection yet", LB_GETCURSEL, 0, nullptr, LB_ERR},
      {"select by prefix", LB_SELECTSTRING, static_cast<WPARAM>(-1), "zz", 3},
      {"the selection", LB_GETCURSEL, 0, nullptr, 3},
      {"length", LB_GETTEXTLEN, 0, nullptr, 7},
      {"length of no entry", LB_GETTEXTLEN, 7, nullptr, LB_ERR},
      {"delete answers the count left", LB_DELETESTRING, 0, nullptr, 4},
      {"delete no entry", LB_DELETESTRING, 4, nullptr, LB_ERR},
      {"selection moved with its entry", LB_GETCURSEL, 0, nullptr, 2},
      {"clear the selection answers LB_ERR", LB_SETCURSEL, static_cast<WPARAM>(-1), nullptr, LB_ERR},
      {"and clears it", LB_GETCURSEL, 0, nullptr, LB_ERR},
      {"select out of range", LB_SETCURSEL, 10, nullptr, LB_ERR},
      {"top index", LB_SETTOPINDEX, 2, nullptr, LB_OKAY},
      {"reads back", LB_GETTOPINDEX, 0, nullptr, 2},
      {"reset", LB_RESETCONTENT, 0, nullptr, LB_OKAY},
      {"empty", LB_GETCOUNT, 0, nullptr, 0},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(SendMessage(lb, s.message, s.wParam, reinterpret_cast<LPARAM>(s.text)), s.expected) << s.what;
  }
  // Programs changing the selection are not told about it.
  EXPECT_TRUE(parent_log().commands.empty());
}

TEST_F(ListBoxTest, EntriesKeepTheirTextAndPointerSizedData) {
  HWND lb = list(0);
  add(lb, "one");
  add(lb, "two");
  // An address is the natural test for pointer-sized data: storing only 32 bits of it could lose
  // the upper half in a 64-bit build. It is static so that the address outlives the list.
  static int payload = 0;
  auto data = reinterpret_cast<LPARAM>(&payload);
  EXPECT_EQ(SendMessage(lb, LB_SETITEMDATA, 1, data), TRUE);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 1, 0), data);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 5, 0), LB_ERR);
  EXPECT_EQ(text_of(lb, 1), "two");
  // With two entries index 2 does not exist, and the error must come before the null buffer is
  // written to.
  EXPECT_EQ(SendMessage(lb, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(nullptr)), LB_ERR);
}

TEST_F(ListBoxTest, UserSelectionIsReportedOnlyWithNotify) {
  // Each pass builds its own parent and list; the moves are the same with and without LBS_NOTIFY,
  // and only the reports may differ.
  for (DWORD style : {DWORD{LBS_NOTIFY}, DWORD{0}}) {
    HWND lb = list(style);
    for (const char* s : {"alpha", "beta", "gamma", "delta"}) add(lb, s);
    SetFocus(lb);
    send_key(lb, VK_DOWN);                      // no selection yet: the first entry
    send_key(lb, VK_DOWN);
    send_key(lb, VK_END);
    send_key(lb, VK_DOWN);                      // already at the end: nothing changes
    // The selection is on "delta" (3), the last entry, so the search wraps round to "beta" (1).
    SendMessage(lb, WM_CHAR, 'b', 1);           // first entry after the selection starting with b
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1) << style;
    int h = static_cast<int>(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
    // One pixel into the third row. The first press moves the selection from 1 to 2 and reports a
    // change, and the second reports the double click.
    click_at(lb, 5, 2 * h + 1, /*twice=*/true);  // the third entry, double-clicked
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2) << style;
    std::vector<WORD> codes;
    // Other codes, such as those for the focus, are left out, since only selection and double
    // clicks are compared.
    for (WORD c : parent_log().codes_from(101)) {
      if (c == LBN_SELCHANGE || c == LBN_DBLCLK) codes.push_back(c);
    }
    if (style & LBS_NOTIFY) {
      // Five changes: to 0, 1 and 3 by the keys, to 1 by the letter and to 2 by the click. The
      // Down key at the end adds none.
      EXPECT_EQ(codes, (std::vector<WORD>{LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE,
                                          LBN_SELCHANGE, LBN_DBLCLK}));
    } else {
      EXPECT_TRUE(codes.empty());
    }
    // The log is shared by both passes, so codes left from the first would make the pass without
    // LBS_NOTIFY fail.
    parent_log() = {};
    DestroyWindow(parent_);
  }
}

TEST_F(ListBoxTest, OwnerDrawnListMeasuresOnceAndDrawsEveryEntryThenTheFocus) {
  // Set before the list exists, because the owner is asked for the height while the list is being
  // created.
  parent_log().measure_height = 25;
  // LBS_NOINTEGRALHEIGHT keeps all 60 pixels; otherwise the list would shrink to 50, two entries
  // of 25, and the cut third one would not be drawn.
  HWND lb = list(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, {0, 0, 120, 60});
  ASSERT_EQ(parent_log().measured.size(), 1u);
  EXPECT_EQ(parent_log().measured[0].CtlType, ODT_LISTBOX);
  EXPECT_EQ(parent_log().measured[0].CtlID, 101u);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0), 25);
  for (const char* s : {"a", "b", "c", "d"}) add(lb, s);
  SendMessage(lb, LB_SETITEMDATA, 1, 0x1234);
  SendMessage(lb, LB_SETCURSEL, 1, 0);
  SetFocus(lb);
  parent_log().drawn.clear();
  InvalidateRect(lb, nullptr, TRUE);
  UpdateWindow(lb);
  const auto& d = parent_log().drawn;
  // 60 pixels show entries 0 to 2 (the third cut); then the focus by itself.
  ASSERT_EQ(d.size(), 4u);
  // The tops are 0, 25 and 50. Entry 3 would start at 75, outside the 60 pixels, so it is not
  // asked for.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(d[static_cast<std::size_t>(i)].itemID, static_cast<UINT>(i));
    EXPECT_EQ(d[static_cast<std::size_t>(i)].itemAction, ODA_DRAWENTIRE);
    EXPECT_EQ(d[static_cast<std::size_t>(i)].rcItem.top, 25 * i);
    EXPECT_EQ(d[static_cast<std::size_t>(i)].hwndItem, lb);
  }
  // The selected entry already carries the focus state when it is drawn whole; the separate
  // ODA_FOCUS call for the same entry still follows at the end.
  EXPECT_EQ(d[1].itemState, ODS_SELECTED | ODS_FOCUS);
  EXPECT_EQ(d[1].itemData, 0x1234u);
  EXPECT_EQ(d[0].itemState, 0u);
  EXPECT_EQ(d[3].itemAction, ODA_FOCUS);
  EXPECT_EQ(d[3].itemID, 1u);
}

TEST_F(ListBoxTest, EmptyFocusedOwnerDrawnListAsksForTheFocusOnNoEntry) {
  HWND lb = list(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
  SetFocus(lb);
  parent_log().drawn.clear();
  InvalidateRect(lb, nullptr, TRUE);
  UpdateWindow(lb);
  ASSERT_EQ(parent_log().drawn.size(), 1u);
  // With no entry to name, itemID is -1 as an unsigned value. The owner has to check for it before
  // using itemID as an index.
  EXPECT_EQ(parent_log().drawn[0].itemID, static_cast<UINT>(-1));
  EXPECT_EQ(parent_log().drawn[0].itemAction, ODA_FOCUS);
}

TEST_F(ListBoxTest, DeletedEntriesAreHandedBackWithTheirData) {
  HWND lb = list(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
  for (const char* s : {"a", "b", "c"}) add(lb, s);
  for (int i = 0; i < 3; ++i) SendMessage(lb, LB_SETITEMDATA, static_cast<WPARAM>(i), 100 + i);
  SendMessage(lb, LB_DELETESTRING, 1, 0);
  // The owner may have memory behind itemData, so each removed entry must be reported with the
  // data it held: entry 1 carries 100 + 1 = 101.
  ASSERT_EQ(parent_log().deleted.size(), 1u);
  EXPECT_EQ(parent_log().deleted[0].itemData, 101u);
  EXPECT_EQ(parent_log().deleted[0].itemID, 1u);
  EXPECT_EQ(parent_log().deleted[0].hwndItem, lb);
  SendMessage(lb, LB_RESETCONTENT, 0, 0);
  // The log keeps growing, so the two entries removed by the reset follow the first one, in list
  // order: 100, then 102.
  ASSERT_EQ(parent_log().deleted.size(), 3u);
  EXPECT_EQ(parent_log().deleted[1].itemData, 100u);
  EXPECT_EQ(parent_log().deleted[2].itemData, 102u);
  // Destroying the list hands back what is left.
  add(lb, "x");
  SendMessage(lb, LB_SETITEMDATA, 0, 7);
  DestroyWindow(lb);
  ASSERT_EQ(parent_log().deleted.size(), 4u);
  EXPECT_EQ(parent_log().deleted[3].itemData, 7u);
}

TEST_F(ListBoxTest, SortedOwnerDrawnListWithoutStringsAsksTheOwnerToCompare) {
  HWND lb = list(LBS_OWNERDRAWFIXED | LBS_SORT);
  // Without LBS_HASSTRINGS the lParam is the entry's data, not a pointer to text. The list cannot
  // order such values itself and asks the parent.
  for (LPARAM v : {30, 10, 20}) SendMessage(lb, LB_ADDSTRING, 0, v);
  EXPECT_GT(parent_log().compares, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 0, 0), 10);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 2, 0), 30);
  // Finding compares the values themselves.
  EXPECT_EQ(SendMessage(lb, LB_FINDSTRING, static_cast<WPARAM>(-1), 20), 1);
}

TEST_F(ListBoxTest, HeightShrinksToWholeEntriesUnlessAskedNotTo) {
  HWND lb = list(0, {0, 0, 100, 100});
  int h = static_cast<int>(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
  RECT r{};
  GetClientRect(lb, &r);
  // The height is cut to a multiple of the entry height: with entries of 16, for example, 100
  // would become 96.
  EXPECT_EQ(r.bottom % h, 0);
  EXPECT_LE(r.bottom, 100);
  HWND free_height = make_control(parent_, "LISTBOX", "", LBS_NOINTEGRALHEIGHT, 102, {0, 0, 100, 100});
  GetClientRect(free_height, &r);
  EXPECT_EQ(r.bottom, 100);

  // A font set after creation, as dialogs do, fits the height asked for to its own entries,
  // within a border too; a smaller font afterwards gives back what a larger one took.
  const int system_height = h;
  // The border takes one pixel at the top and one at the bottom, so 102 leaves the same 100 pixels
  // for entries as above.
  HWND bordered = make_control(parent_, "LISTBOX", "", WS_BORDER, 103, {0, 0, 100, 102});
  std::vector<HFONT> fonts;
  // The larger font comes first, so the smaller one is fitted to a list that has already shrunk;
  // it must start again from the height asked for, not from what was left.
  for (int font_height : {system_height + 7, system_height - 3}) {
    HFONT font = CreateFont(-font_height, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "");
    SendMessage(bordered, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const int item = static_cast<int>(SendMessage(bordered, LB_GETITEMHEIGHT, 0, 0));
    // If the font did not change the entry height, the checks below would say nothing about
    // refitting.
    ASSERT_NE(item, system_height) << font_height;
    GetClientRect(bordered, &r);
    EXPECT_EQ(r.bottom % item, 0) << font_height;
    // Less than one entry's height may be lost, or another whole entry would have fitted.
    EXPECT_GT(r.bottom, 100 - item) << font_height;
    EXPECT_LE(r.bottom, 100) << font_height;
    fonts.push_back(font);
  }
  // The list still refers to its font, so it goes first and the fonts are deleted afterwards.
  DestroyWindow(bordered);
  for (HFONT font : fonts) DeleteObject(font);
}

TEST_F(ListBoxTest, DraggingTheThumbScrollsTheList) {
  // The gutter is x 134..150, y 10..110 on the screen; the thumb starts below the top arrow box.
  HWND lb = list(WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY);
  for (int i = 0; i < 40; ++i) add(lb, ("entry " + std::to_string(100 + i)).c_str());
  RECT client{};
  GetClientRect(lb, &client);
  // The division rounds down to the entries wholly visible; the highest top index is the one that
  // still fills the page with them.
  const auto last_top = 40 - client.bottom / SendMessage(lb, LB_GETITEMHEIGHT, 0, 0);  // the last page
  ASSERT_GT(last_top, 10);
  orv::input::run_until_idle();
  parent_log().commands.clear();

  // A press at 28 is two pixels below the arrow box and hits the thumb at the top; moving 32
  // pixels leaves it part way down.
  orv::input::drag({142, 28}, {142, 60});
  orv::input::run_until_idle();
  const auto middle = SendMessage(lb, LB_GETTOPINDEX, 0, 0);
  EXPECT_GT(middle, 0);
  EXPECT_LT(middle, last_top);
  orv::input::mouse_move(142, 100);  // released: the list stays
  orv::input::run_until_idle();
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), middle);

  // The earlier drag left the thumb lower down, so the same point is now bare track above it. The
  // press pages up, and the long move that follows must not pull the list to the end.
  orv::input::drag({142, 28}, {142, 300});  // a press above the thumb pages, and drags nothing
  orv::input::run_until_idle();
  EXPECT_LT(SendMessage(lb, LB_GETTOPINDEX, 0, 0), middle);

  // Puts the thumb back under y 28, so that the next press takes hold of it again.
  SendMessage(lb, LB_SETTOPINDEX, 0, 0);
  orv::input::drag({142, 28}, {142, 300});  // held past the bottom: the last page
  orv::input::run_until_idle();
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), last_top);
  // The bottom arrow box starts at 94, so 92 is inside a thumb resting at the end.
  orv::input::drag({142, 92}, {142, 0});  // the thumb now ends at the bottom arrow box
  orv::input::run_until_idle();
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 0);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR) << "dragging the thumb selects nothing";
  // The list has LBS_NOTIFY, so a selection made by accident during the drags would show up here.
  EXPECT_TRUE(parent_log().codes_from(101).empty());
}

TEST_F(ListBoxTest, TextEntriesPaintSelectionInHighlightColours) {
  HWND lb = list(LBS_NOINTEGRALHEIGHT, {0, 0, 100, 60});
  add(lb, "first");
  add(lb, "second");
  SendMessage(lb, LB_SETCURSEL, 1, 0);
  InvalidateRect(lb, nullptr, TRUE);
  UpdateWindow(lb);
  RECT window{};
  GetWindowRect(lb, &window);
  int h = static_cast<int>(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
  // The list has no border, so row positions count straight from the window's corner. Column 95 of
  // 100 is well clear of the short texts, and h / 2 is the middle of a row.
  const gdi::Surface& screen = gdi::screen();
  // The right end of each row: the window colour behind the first, the highlight behind the second.
  EXPECT_EQ(screen.at(window.left + 95, window.top + h / 2), gdi::xrgb_of(GetSysColor(COLOR_WINDOW)));
  EXPECT_EQ(screen.at(window.left + 95, window.top + h + h / 2), gdi::xrgb_of(GetSysColor(COLOR_HIGHLIGHT)));
}

}  // namespace
}  // namespace orv::testing
