// Mouse and keyboard input through the injection path: targets, coordinates, hit-tests,
// double clicks, capture, the key lParam bits, translation, key state, hooks, dropped files
// and accelerators.
#include "gui_fixture.h"

#include <platform/shell.h>
#include <platform/user_resources.h>

#include <string>

namespace {

using namespace orv::gui_testing;
namespace input = orv::input;

class InputTest : public GuiTest {};

// The one is an LPARAM, so the shift happens in that type's width and the result compares directly
// with a message's lParam.
constexpr LPARAM bit(int n) { return LPARAM{1} << n; }

// The log is cleared after both windows exist, so the first() lookups below find messages of the
// click and not of window creation.
TEST_F(InputTest, MouseMessagesGoToTheWindowUnderTheCursorInClientCoordinates) {
  HWND top = make(WS_POPUP | WS_BORDER | WS_VISIBLE, {100, 100, 300, 250});
  HWND child = make(WS_CHILD | WS_VISIBLE, {50, 40, 150, 90}, top, 9);
  log().clear();
  input::click(160, 150);
  run();
  auto down = log().first(child, WM_LBUTTONDOWN);
  ASSERT_TRUE(down);
  // The one-pixel border puts the parent's client origin at (101,101), and the child's offset of
  // (50,40) puts its own at (151,141). The screen point (160,150) therefore arrives as (9,9).
  EXPECT_EQ(down->lParam, MAKELPARAM(160 - 101 - 50, 150 - 101 - 40));
  // The button flags describe the state after the event: the press carries MK_LBUTTON, and the
  // release carries 0 because nothing is held any more.
  EXPECT_EQ(down->wParam, MK_LBUTTON);
  EXPECT_EQ(log().first(child, WM_LBUTTONUP)->wParam, 0u);
  // WM_SETCURSOR (the window, the hit-test code, the mouse message) comes before each message.
  auto cursor = log().first(child, WM_SETCURSOR);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->wParam, reinterpret_cast<WPARAM>(child));
  EXPECT_EQ(LOWORD(static_cast<DWORD>(cursor->lParam)), HTCLIENT);
  // The parent hears WM_SETCURSOR first (the default passes it up).
  EXPECT_TRUE(log().first(top, WM_SETCURSOR));
  // No reaction is installed, so WM_SETCURSOR falls through logging_proc to DefWindowProc, and the
  // arrow registered with the class ends up as the cursor.
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  POINT p{};
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 160);
  EXPECT_EQ(p.y, 150);
}

// Window b is created last and so starts out active. The point (100,100) lies only in a, which
// makes the click force a change of activation.
TEST_F(InputTest, ClickingAnInactiveWindowActivatesItBeforeTheButtonMessage) {
  HWND a = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {10, 10, 210, 160}, nullptr, 0, "A");
  HWND b = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {300, 10, 500, 160}, nullptr, 0, "B");
  ASSERT_EQ(GetActiveWindow(), b);
  log().clear();
  input::click(100, 100);
  run();
  EXPECT_EQ(GetActiveWindow(), a);
  auto seq = log().sequence({WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN});
  // This must be an ASSERT, since the lines below index the first four entries. More entries are
  // allowed.
  ASSERT_GE(seq.size(), 4u);
  EXPECT_EQ(seq[0], std::make_pair(a, WM_MOUSEACTIVATE));
  // The window losing activation hears WM_ACTIVATE before the one gaining it, and both come before
  // the button message.
  EXPECT_EQ(seq[1], std::make_pair(b, WM_ACTIVATE));
  EXPECT_EQ(seq[2], std::make_pair(a, WM_ACTIVATE));
  EXPECT_EQ(seq[3], std::make_pair(a, WM_LBUTTONDOWN));
  // The low word tells how a window became active, so a mouse click can be told from activation by
  // other means.
  EXPECT_EQ(LOWORD(static_cast<DWORD>(log().first(a, WM_ACTIVATE)->wParam)), WA_CLICKACTIVE);
}

TEST_F(InputTest, TheNonClientAreaGetsItsOwnMessagesWithTheHitTestCode) {
  HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 400, 300}, nullptr, 0, "Frame");
  const int f = GetSystemMetrics(SM_CXFRAME);
  const int box = GetSystemMetrics(SM_CXSIZE);
  struct Row {
    POINT at;
    LRESULT hit;
  };
  // Points are in screen coordinates and derived from the system metrics where the caption is
  // involved: f + 5 lies just below the top frame, and one more box width to the left moves from
  // the maximize to the minimize button. The right and bottom edges are exclusive, so 398 is two
  // pixels inside 400. The point (102,115) is a corner because corners reach along the edge
  // further than the frame is thick.
  const Row rows[] = {
      {{250, 100 + f + 5}, HTCAPTION},
      {{100 + f + 5, 100 + f + 5}, HTSYSMENU},
      {{400 - f - 5, 100 + f + 5}, HTMAXBUTTON},
      {{400 - f - box - 5, 100 + f + 5}, HTMINBUTTON},
      {{250, 200}, HTCLIENT},
      {{101, 200}, HTLEFT},
      {{398, 200}, HTRIGHT},
      {{250, 101}, HTTOP},
      {{250, 298}, HTBOTTOM},
      {{101, 101}, HTTOPLEFT},
      {{102, 115}, HTTOPLEFT},
      {{398, 101}, HTTOPRIGHT},
      {{101, 298}, HTBOTTOMLEFT},
      {{398, 298}, HTBOTTOMRIGHT},
      {{99, 200}, HTNOWHERE},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("point " + std::to_string(r.at.x) + "," + std::to_string(r.at.y));
    // The hit test is asked directly through SendMessage, so the cursor need not move and no input
    // is queued.
    EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(r.at.x, r.at.y)), r.hit);
  }
  // A thin-bordered window has borders, no sizing edges; a moved mouse there is WM_NCMOUSEMOVE.
  HWND thin = make(WS_POPUP | WS_BORDER | WS_VISIBLE, {500, 100, 600, 200});
  EXPECT_EQ(SendMessage(thin, WM_NCHITTEST, 0, MAKELPARAM(500, 150)), HTBORDER);
  log().clear();
  input::mouse_move(500, 150);
  run();
  auto move = log().first(thin, WM_NCMOUSEMOVE);
  ASSERT_TRUE(move);
  EXPECT_EQ(move->wParam, static_cast<WPARAM>(HTBORDER));
  // Non-client messages keep screen coordinates, so the point arrives exactly as injected, unlike
  // the client messages in the first test.
  EXPECT_EQ(move->lParam, MAKELPARAM(500, 150));
}

// The two windows differ in class: kClass has CS_DBLCLKS and kPlainClass does not. The same
// injected input must give a different second message in each.
TEST_F(InputTest, DoubleClicksOnlyForClassesThatAskForThem) {
  HWND with = make(WS_POPUP | WS_VISIBLE, {10, 10, 110, 110});
  HWND without = make(WS_POPUP | WS_VISIBLE, {200, 10, 300, 110}, nullptr, 0, "", kPlainClass);
  log().clear();
  input::double_click(50, 50);
  input::double_click(250, 50);
  run();
  EXPECT_EQ(log().of(with, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
  EXPECT_EQ(log().of(without, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
  // Too slow for a double click.
  log().clear();
  // The last click before this one was on the other window, so this press starts a new pair and
  // arrives as a plain button-down.
  input::click(50, 50);
  run();
  // One millisecond past the limit is the smallest step that breaks the pair. The manual clock
  // makes this exact, with no real waiting.
  advance_ms(GetDoubleClickTime() + 1);
  input::click(50, 50);
  run();
  EXPECT_EQ(log().of(with, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

TEST_F(InputTest, ACaptureSetByTheButtonDownTakesTheMovesAndTheReleaseOutside) {
  HWND w = make(WS_POPUP | WS_VISIBLE, {100, 100, 200, 200});
  HWND other = make(WS_POPUP | WS_VISIBLE, {300, 100, 400, 200});
  // The reaction only adds the capture calls. Returning nullopt hands each message on to
  // DefWindowProc, whereas a value would replace the default handling.
  log().react = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (hwnd == w && message == WM_LBUTTONDOWN) SetCapture(w);
    if (hwnd == w && message == WM_LBUTTONUP) ReleaseCapture();
    return std::nullopt;
  };
  // Clearing drops the recorded messages only; the reaction set above stays in place.
  log().clear();
  // All of it is queued before anything is read: the capture still applies to what follows.
  input::drag(POINT{150, 150}, POINT{350, 90}, 2);
  run();
  EXPECT_TRUE(log().of(other, {WM_MOUSEMOVE, WM_LBUTTONUP}).empty());
  auto up = log().first(w, WM_LBUTTONUP);
  ASSERT_TRUE(up);
  // With capture, coordinates stay relative to w even outside it: (350,90) minus the origin
  // (100,100) is (250,-10). The cast to SHORT is needed because the words are unsigned, and -10
  // would otherwise read as 65526.
  EXPECT_EQ(static_cast<SHORT>(LOWORD(static_cast<DWORD>(up->lParam))), 250);
  EXPECT_EQ(static_cast<SHORT>(HIWORD(static_cast<DWORD>(up->lParam))), -10);
  EXPECT_EQ(GetCapture(), nullptr);
}

// The lParam values checked here combine a repeat count of 1 in the low word, the scan code from
// bit 16, and flags: bit 24 for an extended key, bit 30 for a key that was already down and bit 31
// for a release.
TEST_F(InputTest, KeyMessagesCarryTheOldLParamBitsAndTranslateToCharacters) {
  HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {10, 10, 210, 160});
  ASSERT_EQ(GetFocus(), w);
  SHORT shift_seen = 0;
  log().react = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    // The Shift release is already queued when this runs, because all keys are injected before
    // run(). Reading the state inside the handler shows that it follows the message being
    // processed, not the last key injected.
    if (message == WM_KEYDOWN && wParam == 'A') shift_seen = GetKeyState(VK_SHIFT);
    return std::nullopt;
  };
  log().clear();
  input::key_press('A', {VK_SHIFT});
  input::key(VK_LEFT, true);
  input::key(VK_LEFT, true, 0, 1);  // auto-repeat
  input::key(VK_LEFT, false);
  run();
  std::vector<Logged> keys;
  for (const Logged& l : log().all) {
    if (l.message == WM_KEYDOWN || l.message == WM_KEYUP || l.message == WM_CHAR) keys.push_back(l);
  }
  // Shift and Left give no WM_CHAR, so the five messages for Shift and A plus three for Left make
  // eight. The fixed indices below depend on this count.
  ASSERT_EQ(keys.size(), 8u);
  // Shift down, A down, 'A', A up, Shift up, Left down, Left again, Left up.
  EXPECT_EQ(keys[1].wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(keys[1].lParam, 1 | (0x1E << 16));
  EXPECT_EQ(keys[2].message, WM_CHAR);
  EXPECT_EQ(keys[2].wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(keys[3].message, WM_KEYUP);
  // A release sets both bit 30 and bit 31, since the key was down until this message.
  EXPECT_EQ(keys[3].lParam, 1 | (0x1E << 16) | bit(30) | bit(31));
  EXPECT_EQ(keys[5].lParam, 1 | (0x4B << 16) | bit(24));
  // The repeat differs from the first press only in bit 30. Its count stays 1 because the two
  // presses arrive as separate messages.
  EXPECT_EQ(keys[6].lParam, 1 | (0x4B << 16) | bit(24) | bit(30));
  EXPECT_NE(shift_seen & 0x8000, 0);
  // Once the queue is drained the Shift release has been processed, so the high bit is clear
  // again.
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);

  log().clear();
  input::type_text("a1;");
  run();
  std::string typed;
  for (const Logged& l : log().all) {
    if (l.message == WM_CHAR) typed += static_cast<char>(l.wParam);
  }
  EXPECT_EQ(typed, "a1;");
}

TEST_F(InputTest, AltMakesSystemKeysAndWithoutFocusTheActiveWindowGetsThem) {
  HWND w = make(WS_POPUP | WS_VISIBLE, {10, 10, 210, 160});
  log().clear();
  input::key(VK_MENU, true);
  input::key('X', true);
  input::key('X', false);
  input::key(VK_MENU, false);
  run();
  auto down = log().first(w, WM_SYSKEYDOWN);
  ASSERT_TRUE(down);
  // WM_KEYDOWN is in the wanted list only to show that none arrives: while Alt is held, presses
  // come solely as WM_SYSKEYDOWN. The two releases include Alt's own.
  EXPECT_EQ(log().of(w, {WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR, WM_KEYDOWN}),
            (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP}));
  for (const Logged& l : log().all) {
    // Alt's own press is a WM_SYSKEYDOWN too, so the key is checked before its lParam. Bit 29
    // marks that Alt was held.
    if (l.message == WM_SYSKEYDOWN && l.wParam == 'X') {
      EXPECT_EQ(l.lParam, 1 | (0x2D << 16) | bit(29));
    }
  }
  // The window stays active but nothing has the focus. F5 then goes to the active window as a
  // system key even though Alt is up.
  SetFocus(nullptr);
  log().clear();
  input::key_press(VK_F5);
  run();
  EXPECT_EQ(log().of(w, {WM_SYSKEYDOWN, WM_SYSKEYUP}), (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYUP}));
}

// A keyboard hook that passes everything on after logging it.
std::vector<std::pair<WPARAM, LPARAM>> keyboard_seen;
// Hook procedures are plain function pointers without a context argument, so the handle that
// CallNextHookEx takes and the recorded keys live at namespace scope.
HHOOK keyboard_hook = nullptr;
LRESULT CALLBACK logging_keyboard_hook(int code, WPARAM wParam, LPARAM lParam) {
  keyboard_seen.emplace_back(wParam, lParam);
  return CallNextHookEx(keyboard_hook, code, wParam, lParam);
}
// Swallows F1 with Alt up, in both directions (as the dialog base's help hook does).
HHOOK help_hook = nullptr;
// Counts presses only. The release is swallowed as well but not counted, so one full F1 keystroke
// adds 1.
int help_commands = 0;
LRESULT CALLBACK help_key_hook(int code, WPARAM wParam, LPARAM lParam) {
  if (code < 0) return CallNextHookEx(help_hook, code, wParam, lParam);
  // Bit 29 of lParam is set while Alt is held, which lets Alt+F1 through to the next hook.
  if (wParam == VK_F1 && !(lParam & (LPARAM{1} << 29))) {
    if (!(lParam & static_cast<LPARAM>(0x80000000u))) ++help_commands;
    // A nonzero result without calling CallNextHookEx stops the key here: neither the remaining
    // hooks nor the window get it.
    return 1;
  }
  return CallNextHookEx(help_hook, code, wParam, lParam);
}

TEST_F(InputTest, KeyboardHooksSeeTheKeysNewestFirstAndCanSwallowThem) {
  HWND w = make(WS_POPUP | WS_VISIBLE, {10, 10, 210, 160});
  keyboard_seen.clear();
  help_commands = 0;
  keyboard_hook = SetWindowsHookEx(WH_KEYBOARD, &logging_keyboard_hook, nullptr, nullptr);  // system-wide
  // Installed second, so it sits ahead of the logging hook; this order is what lets it hide F1
  // from keyboard_seen.
  help_hook = SetWindowsHookEx(WH_KEYBOARD, &help_key_hook, nullptr, GetCurrentTask());
  ASSERT_NE(keyboard_hook, nullptr);
  ASSERT_NE(help_hook, nullptr);
  log().clear();
  input::key_press(VK_F1);
  input::key_press(VK_F2);
  run();
  EXPECT_EQ(help_commands, 1);
  // F1 never reached the system-wide hook (the task hook runs first) nor the window.
  ASSERT_EQ(keyboard_seen.size(), 2u);
  EXPECT_EQ(keyboard_seen[0].first, static_cast<WPARAM>(VK_F2));
  EXPECT_EQ(keyboard_seen[0].second, 1 | (0x3C << 16));
  EXPECT_EQ(keyboard_seen[1].second, 1 | (0x3C << 16) | bit(30) | static_cast<LPARAM>(0x80000000u));
  // Two keys were pressed but the window hears a single key-down, the one for F2.
  EXPECT_EQ(log().of(w, {WM_KEYDOWN}), (std::vector<UINT>{WM_KEYDOWN}));
  // Alt+F1 passes the help hook.
  input::key_press(VK_F1, {VK_MENU});
  run();
  EXPECT_EQ(help_commands, 1);
  EXPECT_TRUE(UnhookWindowsHookEx(help_hook));
  // The first call already removed the hook, so removing the same handle again must report
  // failure.
  EXPECT_FALSE(UnhookWindowsHookEx(help_hook));
  keyboard_seen.clear();
  input::key_press(VK_F1);
  run();
  // With the help hook gone, the press and the release of F1 both reach the logging hook.
  EXPECT_EQ(keyboard_seen.size(), 2u);
  // The hook is system-wide and would otherwise go on recording keys after this test.
  UnhookWindowsHookEx(keyboard_hook);
}

HHOOK mouse_hook = nullptr;
std::vector<MOUSEHOOKSTRUCT> mouse_seen;
// Takes only the press of the right button; its release and all other mouse messages go on to the
// next hook.
LRESULT CALLBACK right_button_hook(int code, WPARAM wParam, LPARAM lParam) {
  if (code >= 0 && wParam == WM_RBUTTONDOWN) {
    // The structure is copied because lParam points to data that belongs to the hook call, while
    // the test reads it after run() returns.
    mouse_seen.push_back(*reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam));
    return 1;
  }
  return CallNextHookEx(mouse_hook, code, wParam, lParam);
}

TEST_F(InputTest, AMouseHookSeesTheScreenPointAndTargetAndCanSwallowTheMessage) {
  HWND w = make(WS_POPUP | WS_VISIBLE, {100, 100, 200, 200});
  mouse_seen.clear();
  mouse_hook = SetWindowsHookEx(WH_MOUSE, &right_button_hook, nullptr, GetCurrentTask());
  log().clear();
  input::click(150, 160, input::Button::right);
  input::click(150, 160);
  run();
  ASSERT_EQ(mouse_seen.size(), 1u);
  // The hook gets the screen point, not the client point, which would be (50,60) for this window.
  EXPECT_EQ(mouse_seen[0].pt.x, 150);
  EXPECT_EQ(mouse_seen[0].pt.y, 160);
  EXPECT_EQ(mouse_seen[0].hwnd, w);
  EXPECT_EQ(mouse_seen[0].wHitTestCode, static_cast<UINT>(HTCLIENT));
  // The right button's release still arrives although its press was swallowed, since the hook
  // filters each message on its own.
  EXPECT_EQ(log().of(w, {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_LBUTTONDOWN}),
            (std::vector<UINT>{WM_RBUTTONUP, WM_LBUTTONDOWN}));
  UnhookWindowsHookEx(mouse_hook);
}

TEST_F(InputTest, DroppedFilesReachTheWindowThatAcceptsThem) {
  HWND top = make(WS_POPUP | WS_BORDER | WS_VISIBLE, {100, 100, 300, 300});
  HWND child = make(WS_CHILD | WS_VISIBLE, {10, 10, 60, 60}, top, 4);
  // Nobody accepts files yet: the drop goes nowhere.
  input::drop_files(POINT{130, 130}, {"C:\\SONGS\\ONE.MID"});
  run();
  EXPECT_TRUE(log().of(nullptr, {WM_DROPFILES}).empty());

  // Only the parent accepts files. The drop point lies on the child, which covers 111 to 161 on
  // screen in both directions, so the drop has to be passed up to reach a window that takes it.
  DragAcceptFiles(top, TRUE);
  HDROP drop = nullptr;
  std::vector<std::string> names;
  POINT where{};
  BOOL in_client = FALSE;
  UINT count = 0;
  UINT length = 0;
  log().react = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (message != WM_DROPFILES) return std::nullopt;
    EXPECT_EQ(hwnd, top);
    drop = reinterpret_cast<HDROP>(wParam);
    // The index 0xFFFF asks for the number of files instead of a name.
    count = DragQueryFile(drop, 0xFFFF, nullptr, 0);
    // A null buffer asks for the length of a name without its terminator: the second path,
    // C:\SONGS\TWO.MID, has 16 characters.
    length = DragQueryFile(drop, 1, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      char buffer[256];
      DragQueryFile(drop, i, buffer, sizeof buffer);
      names.emplace_back(buffer);
    }
    char small[5];
    // Five bytes hold four characters and the terminator, so the name is cut short and the result
    // is the number of characters copied.
    EXPECT_EQ(DragQueryFile(drop, 0, small, sizeof small), 4u);
    EXPECT_STREQ(small, "C:\\S");
    in_client = DragQueryPoint(drop, &where);
    // Ends the life of the handle, so every query for names and the point has to come before it.
    DragFinish(drop);
    return 0;
  };
  input::drop_files(POINT{130, 130}, {"C:\\SONGS\\ONE.MID", "C:\\SONGS\\TWO.MID", "C:\\PICS\\THREE.BMP"});
  run();
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(length, 16u);
  EXPECT_EQ(names, (std::vector<std::string>{"C:\\SONGS\\ONE.MID", "C:\\SONGS\\TWO.MID", "C:\\PICS\\THREE.BMP"}));
  EXPECT_TRUE(in_client);  // dropped on the child, reported in the accepting window's client area
  // The parent's client area starts at (101,101) because of its border, and 130 - 101 = 29.
  EXPECT_EQ(where.x, 29);
  EXPECT_EQ(where.y, 29);
  EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 0u);  // finished: gone
  (void)child;
}

TEST_F(InputTest, AcceleratorsTranslateKeysWithExactlyTheirModifiers) {
  // Plain F1 stands before Shift+F1. A search that ignored extra modifiers would stop at 901 for
  // both, so the order makes the test meaningful.
  static const ACCEL table[] = {
      {FVIRTKEY, VK_F5, 110},
      {FVIRTKEY | FCONTROL, VK_LEFT, 112},
      {FVIRTKEY | FALT, 'X', 24340},
      {FVIRTKEY, VK_F1, 901},
      {FVIRTKEY | FSHIFT, VK_F1, 902},
  };
  // A function-local static registers the table once per process, even if the test is repeated.
  static const bool registered = orv::resources::register_accelerators(nullptr, "ACCS_TEST", table);
  ASSERT_TRUE(registered);
  // The lower-case name must find the table registered in upper case, so the lookup ignores case.
  HACCEL accel = LoadAccelerators(nullptr, "accs_test");
  ASSERT_NE(accel, nullptr);
  HWND w = make(WS_POPUP | WS_VISIBLE, {10, 10, 210, 160});
  std::vector<std::pair<WPARAM, LPARAM>> commands;
  log().react = [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (message == WM_COMMAND) commands.emplace_back(wParam, lParam);
    return std::nullopt;
  };
  // Replaces run() here, because each message has to be offered to TranslateAccelerator first. One
  // that was translated has already become a command and must not be dispatched as a key as well.
  auto pump = [&] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!TranslateAccelerator(w, accel, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
  };
  input::key_press(VK_F5);
  input::key_press(VK_LEFT, {VK_CONTROL});
  input::key_press(VK_LEFT);  // no Ctrl: not an accelerator
  input::key_press('X', {VK_MENU});
  input::key_press(VK_F1, {VK_SHIFT});
  input::key_press(VK_F1);
  input::key_press(VK_F5, {VK_CONTROL});  // extra Ctrl: not F5's
  pump();
  // Seven keystrokes give five commands, in the order typed, so 902 comes before 901. The 1 in the
  // high word of lParam marks a command that came from an accelerator.
  const std::vector<std::pair<WPARAM, LPARAM>> expected{
      {110, MAKELPARAM(0, 1)}, {112, MAKELPARAM(0, 1)}, {24340, MAKELPARAM(0, 1)},
      {902, MAKELPARAM(0, 1)}, {901, MAKELPARAM(0, 1)}};
  EXPECT_EQ(commands, expected);
  EXPECT_EQ(LoadAccelerators(nullptr, "NOPE"), nullptr);
}

}  // namespace

namespace {

using namespace orv::gui_testing;
namespace input = orv::input;

class InputWaitTest : public GuiTest {};

// A loop that reads only one window's messages leaves another window's input behind; input
// arriving after that is new, and WaitMessage must return for it instead of idling the clock on.
TEST_F(InputWaitTest, WaitMessageReturnsForInputThatArrivesAfterAFilteredReadLeftSomeBehind) {
  // In this mode an idle wait moves the clock on to its next scheduled event, so a wait that
  // misses the new input would show up as a changed time.
  orv::clock::use_manual(orv::clock::AutoAdvance::when_idle);
  HWND left = make(WS_POPUP | WS_VISIBLE, {10, 10, 110, 110});
  HWND right = make(WS_POPUP | WS_VISIBLE, {200, 10, 300, 110});
  run();
  // The clock's next event would end the wait if the new input did not.
  orv::clock::schedule_at(5'000'000, [] { PostMessage(nullptr, WM_USER, 0, 0); });
  // This point lies in the left window, so the filtered loop below leaves the click in the queue.
  input::click(50, 50);
  MSG msg;
  while (PeekMessage(&msg, right, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  input::click(250, 50);
  EXPECT_TRUE(WaitMessage());
  // The time is still 0, so the click ended the wait and not the event scheduled at 5,000,000
  // microseconds.
  EXPECT_EQ(orv::clock::now_us(), 0);
  ASSERT_TRUE(PeekMessage(&msg, right, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, right);
  EXPECT_TRUE(PeekMessage(&msg, left, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));  // still there
}

}  // namespace
