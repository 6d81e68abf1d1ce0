/*
 * Tests the COMBOBOX class in its drop-down list, editable and owner-drawn forms, using messages,
 * simulated mouse clicks and keys. The fixture's combo() builds a box with three sample rates as
 * entries 0 to 2 and empties the parent's log, so the notification lists compared later hold only
 * what the test itself caused. The drop-down is a separate top-level window, found with list_of,
 * and the order of notifications up to CBN_CLOSEUP is a large part of what is checked.
 */
#include "controls_fixture.h"

namespace orv::testing {
namespace {

class ComboBoxTest : public ControlsTest {
 protected:
  // The rectangle's height of 100 covers the field together with its dropped list, not the closed
  // box alone.
  HWND combo(DWORD style, RECT where = {20, 20, 170, 120}) {
    parent_ = make_parent();
    HWND c = make_control(parent_, "COMBOBOX", "", style | WS_TABSTOP, 103, where);
    for (const char* s : {"11025 Hz", "22050 Hz", "44100 Hz"}) {
      SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    orv::input::run_until_idle();
    // Setting up may have logged notifications; tests compare whole code lists, so they must start
    // from none.
    parent_log().commands.clear();
    return c;
  }
  static RECT screen_rect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
  }
  HWND list_of(HWND c) {
    // The pop-up list is the combo box's owned top-level window.
    HWND found = nullptr;
    // The callback has no captures, so the handle to look for and the place for the result travel
    // together through its LPARAM.
    std::pair<HWND, HWND*> query(c, &found);
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
          auto* pair = reinterpret_cast<std::pair<HWND, HWND*>*>(p);
          // GetParent returns the owner for an owned pop-up window. Enumeration goes on after a
          // match, so the last one would win, and without a match the result stays null.
          if (GetParent(w) == pair->first) *pair->second = w;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&query));
    return found;
  }
  HWND parent_ = nullptr;
};

TEST_F(ComboBoxTest, DropDownListIsOnlyAsTallAsItsField) {
  HWND c = combo(CBS_DROPDOWNLIST);
  RECT r = screen_rect(c);
  EXPECT_LT(r.bottom - r.top, 40);
  RECT dropped{};
  SendMessage(c, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
  // 120 - 20 gives back the full height asked for at creation, though the closed box is under 40
  // pixels high.
  EXPECT_EQ(dropped.bottom - dropped.top, 100);
}

TEST_F(ComboBoxTest, ScrollBarStylesGoToTheListNotTheBox) {
  HWND c = combo(CBS_DROPDOWNLIST | WS_VSCROLL);
  EXPECT_EQ(GetWindowLong(c, GWL_STYLE) & WS_VSCROLL, 0);
  RECT window = screen_rect(c);
  RECT client{};
  GetClientRect(c, &client);
  // No scroll gutter eats into the box: its client area is the whole window.
  EXPECT_EQ(client.right - client.left, window.right - window.left);
  ASSERT_NE(list_of(c), nullptr);
  EXPECT_NE(GetWindowLong(list_of(c), GWL_STYLE) & WS_VSCROLL, 0);
}

TEST_F(ComboBoxTest, MessagesOfTheList) {
  HWND c = combo(CBS_DROPDOWNLIST);
  EXPECT_EQ(SendMessage(c, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessage(c, CB_SETCURSEL, 1, 0), 1);
  char text[32] = {};
  // The return value is the length without the terminator: "22050 Hz" has 8 characters.
  EXPECT_EQ(SendMessage(c, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)), 8);
  EXPECT_STREQ(text, "22050 Hz");
  GetWindowText(c, text, sizeof text);
  EXPECT_STREQ(text, "22050 Hz");  // a drop-down list's text is its selection
  // Starting after entry -1 searches from the beginning. "44100 hz" finds "44100 Hz", so case is
  // ignored even in an exact search.
  EXPECT_EQ(SendMessage(c, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("44100 hz")), 2);
  EXPECT_EQ(SendMessage(c, CB_SETITEMDATA, 2, 44100), TRUE);
  EXPECT_EQ(SendMessage(c, CB_GETITEMDATA, 2, 0), 44100);
  // An index out of range returns CB_ERR and also clears the selection, so entry 1 is no longer
  // selected afterwards.
  EXPECT_EQ(SendMessage(c, CB_SETCURSEL, 7, 0), CB_ERR);
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), CB_ERR);
  // Deleting returns the number of entries left, 2 of the 3.
  EXPECT_EQ(SendMessage(c, CB_DELETESTRING, 0, 0), 2);
  SendMessage(c, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(c, CB_GETCOUNT, 0, 0), 0);
  EXPECT_TRUE(parent_log().commands.empty());  // nothing a program does is reported
}

TEST_F(ComboBoxTest, ChoosingWithTheMouseReportsTheSelectionBeforeTheListCloses) {
  HWND c = combo(CBS_DROPDOWNLIST);
  RECT field = screen_rect(c);
  orv::input::click(field.right - 5, (field.top + field.bottom) / 2);  // the arrow
  orv::input::run_until_idle();
  ASSERT_EQ(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  HWND list = list_of(c);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(IsWindowVisible(list));
  RECT lr = screen_rect(list);
  EXPECT_EQ(lr.top, field.bottom);  // right below the field
  int h = static_cast<int>(SendMessage(c, CB_GETITEMHEIGHT, 0, 0));
  // Skips the list's one-pixel border and two entries, then aims at the middle of the third. With
  // entries 16 pixels high that is 1 + 32 + 8, or 41 pixels below the top.
  orv::input::click(lr.left + 10, lr.top + 1 + 2 * h + h / 2);  // the third entry
  orv::input::run_until_idle();
  EXPECT_EQ(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 2);
  std::vector<WORD> codes;
  for (WORD code : parent_log().codes_from(103)) {
    // The click also moves the focus; those codes are left out so that only the order of the
    // drop-down's own notifications is compared.
    if (code != CBN_SETFOCUS && code != CBN_KILLFOCUS) codes.push_back(code);
  }
  EXPECT_EQ(codes, (std::vector<WORD>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  ASSERT_EQ(parent_log().selection_at_closeup.size(), 1u);
  // This is the selection the parent saw while handling CBN_CLOSEUP. Programs often read the
  // choice at that moment, so it must already be the new one.
  EXPECT_EQ(parent_log().selection_at_closeup[0], 2);
}

TEST_F(ComboBoxTest, ClickingOutsideTheOpenListCancelsIt) {
  HWND c = combo(CBS_DROPDOWNLIST);
  SendMessage(c, CB_SETCURSEL, 0, 0);
  SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
  orv::input::run_until_idle();
  ASSERT_EQ(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  orv::input::click(390, 290);  // far away, on the parent
  orv::input::run_until_idle();
  EXPECT_EQ(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 0);
  auto codes = parent_log().codes_from(103);
  ASSERT_GE(codes.size(), 2u);
  // Only the last two codes matter: cancelling is reported first, then the closing.
  EXPECT_EQ(codes[codes.size() - 2], CBN_SELENDCANCEL);
  EXPECT_EQ(codes.back(), CBN_CLOSEUP);
}

TEST_F(ComboBoxTest, KeyboardOnAClosedAndAnOpenList) {
  HWND c = combo(CBS_DROPDOWNLIST);
  SetFocus(c);
  // Taking the focus is itself reported, so the log is emptied before the keys are counted.
  parent_log().commands.clear();
  // Nothing is selected at first, so the first Down goes to entry 0 and the second to entry 1,
  // each with its own CBN_SELCHANGE.
  send_key(c, VK_DOWN);  // closed: the selection moves at once
  send_key(c, VK_DOWN);
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(parent_log().codes_from(103), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELCHANGE}));
  EXPECT_EQ(SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);
  send_key(c, VK_F4);  // opens
  EXPECT_EQ(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  // While open, Enter and Escape are the list's, not the dialog's.
  EXPECT_NE(SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);
  // Moves from entry 1 to 2 inside the open list; Escape then has to bring back 1.
  send_key(c, VK_DOWN);
  send_key(c, VK_ESCAPE);  // cancels: back to the selection it opened with
  EXPECT_EQ(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 1);
  // Bit 29 of lParam tells that Alt is held.
  SendMessage(c, WM_SYSKEYDOWN, VK_DOWN, 0x20000001);  // Alt+Down opens too
  EXPECT_EQ(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  send_key(c, VK_DOWN);
  send_key(c, VK_RETURN);  // accepts
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(parent_log().codes_from(103).back(), CBN_CLOSEUP);
  // The selection is the last entry, so the search wraps round to "11025 Hz" at 0.
  SendMessage(c, WM_CHAR, '1', 1);  // the first entry after the selection starting with "1"
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 0);
}

TEST_F(ComboBoxTest, ProgramClosingTheListStillReportsCloseUp) {
  HWND c = combo(CBS_DROPDOWNLIST);
  SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
  SendMessage(c, CB_SHOWDROPDOWN, FALSE, 0);
  // Closing from the program counts as accepting, not cancelling, and with nothing chosen there is
  // no CBN_SELCHANGE.
  EXPECT_EQ(parent_log().codes_from(103), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, EditableComboKeepsTypedTextAndFollowsTheSelection) {
  HWND c = combo(CBS_DROPDOWN | CBS_AUTOHSCROLL);
  // The edit is a child of the combo box with id 1001, and typed characters go to it rather than
  // to the box.
  HWND edit = GetDlgItem(c, 1001);
  ASSERT_NE(edit, nullptr);
  SetFocus(c);
  EXPECT_EQ(GetFocus(), edit);  // the combo box passes the focus to its edit
  type_text(edit, "My Group");
  char text[64] = {};
  GetWindowText(c, text, sizeof text);
  EXPECT_STREQ(text, "My Group");
  auto codes = parent_log().codes_from(103);
  EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_EDITCHANGE), codes.end());
  // Selecting an entry replaces the typed text with that entry's.
  SendMessage(c, CB_SETCURSEL, 1, 0);
  GetWindowText(c, text, sizeof text);
  EXPECT_STREQ(text, "22050 Hz");
  SendMessage(c, CB_LIMITTEXT, 3, 0);
  // Emptied first, so that the limit of 3 is tested on typing alone: "abcdef" ends as "abc".
  SetWindowText(c, "");
  type_text(edit, "abcdef");
  GetWindowText(c, text, sizeof text);
  EXPECT_STREQ(text, "abc");
}

TEST_F(ComboBoxTest, OwnerDrawnComboMeasuresFieldAndEntriesAndDrawsTheSelection) {
  // Has to be set before the control is created, because the parent is asked for the heights
  // during creation.
  parent_log().measure_height = 25;
  parent_ = make_parent();
  HWND c = make_control(parent_, "COMBOBOX", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 105,
                        {10, 10, 160, 110});
  std::vector<UINT> ids;
  for (const auto& m : parent_log().measured) ids.push_back(m.itemID);
  // The field is measured first, as item -1, then entry 0 stands for all entries, since
  // CBS_OWNERDRAWFIXED gives them one height. No string has been added yet.
  EXPECT_EQ(ids, (std::vector<UINT>{static_cast<UINT>(-1), 0u}));
  EXPECT_EQ(SendMessage(c, CB_GETITEMHEIGHT, 0, 0), 25);
  EXPECT_EQ(SendMessage(c, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 25);
  // The program can change both heights afterwards.
  SendMessage(c, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 29);
  RECT r{};
  GetClientRect(c, &r);
  // The client area is two pixels higher than the field height that was set.
  EXPECT_EQ(r.bottom, 29 + 2);
  SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("C"));
  SendMessage(c, CB_SETITEMDATA, 0, 77);
  SendMessage(c, CB_SETCURSEL, 0, 0);
  // Leaves only the repaint below in the log: a closed box draws a single item, its selection.
  parent_log().drawn.clear();
  InvalidateRect(c, nullptr, TRUE);
  UpdateWindow(c);
  ASSERT_EQ(parent_log().drawn.size(), 1u);
  const DRAWITEMSTRUCT& d = parent_log().drawn[0];
  EXPECT_EQ(d.CtlType, ODT_COMBOBOX);
  EXPECT_EQ(d.CtlID, 105u);
  EXPECT_EQ(d.itemID, 0u);
  EXPECT_EQ(d.itemData, 77u);
  EXPECT_EQ(d.hwndItem, c);
  // The open list's entries are drawn by the same owner, as the combo box's.
  SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
  orv::input::run_until_idle();
  bool list_entry = false;
  // The owner sees the combo box's handle, not the list window's. The height tells the two kinds
  // of drawing apart: entries are still 25 high, while the field was changed to 29.
  for (const auto& item : parent_log().drawn) list_entry |= item.hwndItem == c && item.rcItem.top == 0 && item.rcItem.bottom == 25;
  EXPECT_TRUE(list_entry);
  SendMessage(c, CB_SHOWDROPDOWN, FALSE, 0);
  // Destroying the box reports its one entry as deleted, together with its item data, which gives
  // an owner the chance to release what that data refers to.
  DestroyWindow(c);
  ASSERT_EQ(parent_log().deleted.size(), 1u);
  EXPECT_EQ(parent_log().deleted[0].CtlType, ODT_COMBOBOX);
  EXPECT_EQ(parent_log().deleted[0].itemData, 77u);
}

}  // namespace
}  // namespace orv::testing
