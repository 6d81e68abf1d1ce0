/*
 * Exercises the BUTTON window class by sending it messages and simulated clicks, then checks two
 * things: the state the control reports about itself and the notifications its parent recorded.
 * Tests create a parent with make_parent, place controls on it with make_control and read
 * parent_log() by control id, so ids and leftover log entries matter. Behaviour that differs by
 * style is laid out in tables of rows run through one loop. The last test reads pixels from a
 * captured screen instead of messages.
 */
#include "controls_fixture.h"

namespace orv::testing {
namespace {

class ButtonTest : public ControlsTest {};

// Three clicks are enough to show a whole cycle: an auto three-state button goes 0 to 1, 2 and
// back to 0, and an auto check box 0 to 1, 0, 1. The kinds without "auto" stay at 0 because a
// click only notifies the parent, which is expected to send BM_SETCHECK itself.
TEST_F(ButtonTest, ClickingEachKindChangesItsCheckAndReportsClicked) {
  struct Row {
    const char* name;
    DWORD style;
    std::vector<int> checks_after_clicks;  // BM_GETCHECK after each of three clicks
  };
  const Row rows[] = {
      {"push", BS_PUSHBUTTON, {0, 0, 0}},
      {"default push", BS_DEFPUSHBUTTON, {0, 0, 0}},
      {"check box (the program checks it)", BS_CHECKBOX, {0, 0, 0}},
      {"auto check box", BS_AUTOCHECKBOX, {1, 0, 1}},
      {"three-state", BS_3STATE, {0, 0, 0}},
      {"auto three-state", BS_AUTO3STATE, {1, 2, 0}},
      {"radio (the program checks it)", BS_RADIOBUTTON, {0, 0, 0}},
      {"auto radio", BS_AUTORADIOBUTTON, {1, 1, 1}},
  };
  for (const Row& row : rows) {
    HWND parent = make_parent();
    HWND b = make_control(parent, "BUTTON", "&Button", row.style, 7);
    for (int k = 0; k < 3; ++k) {
      click_at(b, 5, 5);
      EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), row.checks_after_clicks[static_cast<std::size_t>(k)])
          << row.name << " after click " << k + 1;
    }
    // The notification does not depend on the check: kinds whose check never moves still report
    // one BN_CLICKED for each click.
    EXPECT_EQ(parent_log().codes_from(7), (std::vector<WORD>{BN_CLICKED, BN_CLICKED, BN_CLICKED})) << row.name;
    EXPECT_EQ(parent_log().commands.back().from, b) << row.name;
    // Every row reuses id 7, so the log is emptied to keep one row's codes out of the next row's
    // count.
    parent_log() = {};
    DestroyWindow(parent);
  }
}

TEST_F(ButtonTest, SetCheckKeepsTheValuesEachKindCanShow) {
  struct Row {
    DWORD style;
    WPARAM set;
    LRESULT got;
  };
  // Values above what a kind can show are cut to its highest one: 2 on a check box gives 1, 7 on a
  // three-state gives 2, 5 on a radio button gives 1. Push buttons and group boxes have no check
  // and stay at 0.
  const Row rows[] = {
      {BS_CHECKBOX, 1, 1},      {BS_CHECKBOX, 2, 1},        {BS_AUTO3STATE, 2, 2}, {BS_3STATE, 7, 2},
      {BS_RADIOBUTTON, 5, 1},   {BS_PUSHBUTTON, 1, 0},      {BS_GROUPBOX, 1, 0},   {BS_AUTOCHECKBOX, 0, 0},
  };
  HWND parent = make_parent();
  for (const Row& r : rows) {
    HWND b = make_control(parent, "BUTTON", "x", r.style, 1);
    SendMessage(b, BM_SETCHECK, r.set, 0);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), r.got) << "style " << r.style << " set " << r.set;
    DestroyWindow(b);
  }
}

TEST_F(ButtonTest, StateReportsCheckPushAndFocus) {
  HWND parent = make_parent();
  HWND b = make_control(parent, "BUTTON", "x", BS_AUTOCHECKBOX, 1);
  SendMessage(b, BM_SETCHECK, 1, 0);
  SendMessage(b, BM_SETSTATE, 1, 0);
  SetFocus(b);
  // The answer combines independent flags, 1 for checked, 4 for pushed and 8 for focus, so all
  // three together make 13. The comparison is exact, so a stray extra bit fails too.
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), BST_CHECKED | BST_PUSHED | BST_FOCUS);
  SendMessage(b, BM_SETSTATE, 0, 0);
  SetFocus(nullptr);
  // Releasing the push state and the focus must leave the check alone.
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), BST_CHECKED);
}

TEST_F(ButtonTest, MouseReleasedOutsideDoesNotClick) {
  HWND parent = make_parent();
  // The rectangle holds corners, not a size, so the button is 80 by 30. In its client coordinates
  // (5, 5) is inside and (200, 5) is well past the right edge.
  HWND b = make_control(parent, "BUTTON", "OK", BS_PUSHBUTTON, 1, {10, 10, 90, 40});
  SendMessage(b, WM_LBUTTONDOWN, 1, MAKELPARAM(5, 5));
  EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  // Dragging out with the button held lifts the pushed look at once, before any release.
  SendMessage(b, WM_MOUSEMOVE, 1, MAKELPARAM(200, 5));
  EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  SendMessage(b, WM_LBUTTONUP, 0, MAKELPARAM(200, 5));
  EXPECT_TRUE(parent_log().commands.empty());
  // Back inside before letting go: it clicks.
  SendMessage(b, WM_LBUTTONDOWN, 1, MAKELPARAM(5, 5));
  SendMessage(b, WM_MOUSEMOVE, 1, MAKELPARAM(200, 5));
  SendMessage(b, WM_MOUSEMOVE, 1, MAKELPARAM(6, 6));
  SendMessage(b, WM_LBUTTONUP, 0, MAKELPARAM(6, 6));
  // Exactly one code is expected: the first press, released outside, left nothing behind, and
  // leaving and re-entering during the second does not click twice.
  EXPECT_EQ(parent_log().codes_from(1), (std::vector<WORD>{BN_CLICKED}));
  EXPECT_EQ(GetFocus(), b);  // a click focuses the button
}

TEST_F(ButtonTest, SpaceBarClicksOnRelease) {
  HWND parent = make_parent();
  HWND b = make_control(parent, "BUTTON", "x", BS_AUTOCHECKBOX, 3);
  SendMessage(b, WM_KEYDOWN, VK_SPACE, 1);
  // Bit 30 of lParam says the key was already down. A repeat must not click, or holding the space
  // bar would toggle the box over and over.
  SendMessage(b, WM_KEYDOWN, VK_SPACE, 0x40000001);  // auto-repeat
  EXPECT_TRUE(parent_log().commands.empty());
  // Bits 30 and 31 are both set, as for a real key release. The click happens here, and a check of
  // 1 below confirms a single toggle, since two would end at 0.
  SendMessage(b, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001u));
  EXPECT_EQ(parent_log().codes_from(3), (std::vector<WORD>{BN_CLICKED}));
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 1);
}

TEST_F(ButtonTest, AutoRadioButtonClearsOnlyItsOwnGroup) {
  HWND parent = make_parent();
  // WS_GROUP marks the first control of a group and creation order decides the rest, so a1 to a3
  // form one group and b1 and b2 another. Creating them in another order would change the groups.
  HWND a1 = make_control(parent, "BUTTON", "a1", BS_AUTORADIOBUTTON | WS_GROUP, 101);
  HWND a2 = make_control(parent, "BUTTON", "a2", BS_AUTORADIOBUTTON, 102);
  HWND a3 = make_control(parent, "BUTTON", "a3", BS_AUTORADIOBUTTON, 103);
  HWND b1 = make_control(parent, "BUTTON", "b1", BS_AUTORADIOBUTTON | WS_GROUP, 104);
  HWND b2 = make_control(parent, "BUTTON", "b2", BS_AUTORADIOBUTTON, 105);
  SendMessage(a1, BM_SETCHECK, 1, 0);
  // Each group starts with a checked button, so clearing that ran past the group's end would show
  // up as b1 losing its check.
  SendMessage(b1, BM_SETCHECK, 1, 0);
  click_at(a3, 2, 2);
  EXPECT_EQ(SendMessage(a1, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(a2, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(a3, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(b1, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(b2, BM_GETCHECK, 0, 0), 0);
}

TEST_F(ButtonTest, DialogCodesTellTheDialogManagerWhatEachButtonIs) {
  struct Row {
    DWORD style;
    LRESULT code;
  };
  const Row rows[] = {{BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
                      {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
                      {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
                      {BS_CHECKBOX, DLGC_BUTTON},
                      {BS_GROUPBOX, DLGC_STATIC}};
  HWND parent = make_parent();
  for (const Row& r : rows) {
    HWND b = make_control(parent, "BUTTON", "x", r.style, 1);
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), r.code) << r.style;
    DestroyWindow(b);
  }
  // BM_SETSTYLE turns a push button into the default one and back.
  HWND b = make_control(parent, "BUTTON", "x", BS_PUSHBUTTON | WS_TABSTOP, 1);
  // BM_SETSTYLE replaces the button's type but must keep the general window styles, which is why
  // WS_TABSTOP is tested afterwards.
  SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_TRUE(GetWindowLong(b, GWL_STYLE) & WS_TABSTOP);
}

TEST_F(ButtonTest, OwnerDrawnButtonAsksItsParentToDrawEachChange) {
  HWND parent = make_parent();
  HWND b = make_control(parent, "BUTTON", "3", BS_OWNERDRAW, 105, {10, 10, 60, 30});
  const HGDIOBJ font = GetStockObject(ANSI_VAR_FONT);  // a dialog's font, not the system font
  SendMessage(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Creation and the font change may already have caused drawing, so both logs start afresh and
  // drawn[0] is the full repaint requested below.
  parent_log().drawn.clear();
  parent_log().drawn_fonts.clear();
  InvalidateRect(b, nullptr, TRUE);
  UpdateWindow(b);
  SendMessage(b, WM_LBUTTONDOWN, 1, MAKELPARAM(3, 3));  // focus, then pressed
  SendMessage(b, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  const auto& drawn = parent_log().drawn;
  // One full drawing plus focus, press and release makes four. The assertion stops the test before
  // drawn[0] could be read from an empty list.
  ASSERT_GE(drawn.size(), 4u);
  EXPECT_EQ(drawn[0].itemAction, ODA_DRAWENTIRE);
  EXPECT_EQ(drawn[0].CtlType, ODT_BUTTON);
  EXPECT_EQ(drawn[0].CtlID, 105u);
  EXPECT_EQ(drawn[0].hwndItem, b);
  // The item rectangle is in client coordinates: 60 - 10 gives 50 wide and 30 - 10 gives 20 high.
  EXPECT_EQ(drawn[0].rcItem.right, 50);
  EXPECT_EQ(drawn[0].rcItem.bottom, 20);
  // Focus, press and release, each with its state.
  std::vector<std::pair<UINT, UINT>> changes;
  // Entry 0 is the full drawing, so the changes are collected from entry 1 on and compared as a
  // whole, order included.
  for (std::size_t i = 1; i < drawn.size(); ++i) changes.push_back({drawn[i].itemAction, drawn[i].itemState});
  std::vector<std::pair<UINT, UINT>> expected{{ODA_FOCUS, ODS_FOCUS},
                                              {ODA_SELECT, ODS_SELECTED | ODS_FOCUS},
                                              {ODA_SELECT, ODS_FOCUS}};
  EXPECT_EQ(changes, expected);
  EXPECT_EQ(parent_log().codes_from(105), (std::vector<WORD>{BN_CLICKED}));
  // Every drawing, the first and the changes, comes with the button's own font.
  EXPECT_EQ(parent_log().drawn_fonts, std::vector<HGDIOBJ>(drawn.size(), font));
}

TEST_F(ButtonTest, GroupBoxLetsTheMouseThroughAndTakesNoClicks) {
  HWND parent = make_parent();
  HWND g = make_control(parent, "BUTTON", "&Install:", BS_GROUPBOX, 10, {5, 5, 200, 100});
  // HTTRANSPARENT makes the system look for another window under the point, which is how controls
  // inside the frame receive the mouse.
  EXPECT_EQ(SendMessage(g, WM_NCHITTEST, 0, MAKELPARAM(50, 50)), HTTRANSPARENT);
  EXPECT_TRUE(GetWindowLong(g, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
  click_at(g, 10, 10);
  EXPECT_TRUE(parent_log().commands.empty());
}

TEST_F(ButtonTest, WithoutAnAnswerToCtlColorLabelsShowTheWindowColourAndPushButtonCornersGrey) {
  // A dialog that leaves WM_CTLCOLOR to the default: its labels sit on its own background, not on
  // grey bars (the caption's background and the space right of each label).
  HWND parent = make_parent();
  make_control(parent, "BUTTON", "Demo", BS_GROUPBOX, 10, {10, 10, 200, 60});
  make_control(parent, "BUTTON", "Demo", BS_AUTOCHECKBOX, 11, {20, 30, 190, 50});
  make_control(parent, "BUTTON", "Demo", BS_AUTORADIOBUTTON, 12, {20, 70, 190, 90});
  make_control(parent, "BUTTON", "OK", BS_PUSHBUTTON, 13, {20, 100, 120, 124});
  // Painting has to be finished before the capture, otherwise the pixels below would be those of
  // an unpainted window.
  orv::input::run_until_idle();
  const gdi::Surface screen = orv::input::capture_screen();
  const std::uint32_t window = gdi::xrgb_of(GetSysColor(COLOR_WINDOW));
  // If both system colours were equal, the pixel checks could not tell a grey bar from the
  // window's background.
  ASSERT_NE(window, gdi::xrgb_of(GetSysColor(COLOR_BTNFACE)));
  // The point lies inside the check box's rectangle (20 to 190 across, 30 to 50 down) but far to
  // the right of its short label, where only background shows.
  EXPECT_EQ(screen.at(180, 40), window) << "check box";
  EXPECT_EQ(screen.at(180, 80), window) << "radio button";
  int grey = 0;  // in the band of the group's caption
  for (int y = 10; y < 24; ++y) {
    // Scans 70 columns by 14 rows around the caption; a single pixel of the face colour is enough
    // to fail.
    for (int x = 10; x < 80; ++x) grey += screen.at(x, y) == gdi::xrgb_of(GetSysColor(COLOR_BTNFACE)) ? 1 : 0;
  }
  EXPECT_EQ(grey, 0) << "group caption";
  // A push button's cut corners keep the grey of its face, on whatever background.
  EXPECT_EQ(screen.at(20, 100), gdi::xrgb_of(GetSysColor(COLOR_BTNFACE))) << "push button corner";
}

}  // namespace
}  // namespace orv::testing
