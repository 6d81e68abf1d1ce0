// Z-order, activation, focus, capture, show states and geometry.
#include "gui_fixture.h"

namespace {

using namespace orv::gui_testing;

class WindowManagerTest : public GuiTest {};

// WS_VISIBLE matters here: a top-level window becomes active as it is shown, so after several
// make() calls the last one is active and on top.
constexpr DWORD kFramed = WS_OVERLAPPEDWINDOW | WS_VISIBLE;

// B, made last, starts active, so activating A has to take activation, focus and the top place
// from it. The log is cleared in between so that creation messages do not mix with those of the
// switch.
TEST_F(WindowManagerTest, ActivationDeactivatesTheOldWindowFirstAndRaisesTheNewOne) {
  HWND a = make(kFramed, {10, 10, 210, 160}, nullptr, 0, "A");
  HWND b = make(kFramed, {50, 50, 250, 200}, nullptr, 0, "B");
  ASSERT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetTopWindow(nullptr), b);
  EXPECT_EQ(GetFocus(), b);
  log().clear();

  EXPECT_EQ(SetActiveWindow(a), b);
  // WM_ACTIVATEAPP is in the filter although the expected list lacks it: moving between two
  // windows of one application must not send it.
  const auto seq = log().sequence({WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS, WM_SETFOCUS});
  const std::vector<std::pair<HWND, UINT>> expected{
      {b, WM_NCACTIVATE}, {b, WM_ACTIVATE}, {a, WM_NCACTIVATE}, {a, WM_ACTIVATE}, {b, WM_KILLFOCUS}, {a, WM_SETFOCUS}};
  EXPECT_EQ(seq, expected);
  EXPECT_EQ(log().first(b, WM_NCACTIVATE)->wParam, static_cast<WPARAM>(FALSE));
  EXPECT_EQ(log().first(a, WM_NCACTIVATE)->wParam, static_cast<WPARAM>(TRUE));
  EXPECT_EQ(LOWORD(static_cast<DWORD>(log().first(b, WM_ACTIVATE)->wParam)), WA_INACTIVE);
  EXPECT_EQ(log().first(b, WM_ACTIVATE)->lParam, reinterpret_cast<LPARAM>(a));
  EXPECT_EQ(log().first(a, WM_ACTIVATE)->lParam, reinterpret_cast<LPARAM>(b));
  EXPECT_EQ(log().first(a, WM_SETFOCUS)->wParam, reinterpret_cast<WPARAM>(b));
  EXPECT_EQ(GetTopWindow(nullptr), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
}

// The log is not cleared while the three windows are made, so the owner's count of WM_ACTIVATEAPP
// stays at 1 only if the later activations send no more.
TEST_F(WindowManagerTest, TheApplicationIsActivatedOnceAndOwnedWindowsStayAboveTheirOwner) {
  HWND owner = make(kFramed, {10, 10, 210, 160}, nullptr, 0, "Owner");
  EXPECT_EQ(log().of(owner, {WM_ACTIVATEAPP}).size(), 1u);
  HWND owned = make(WS_POPUP | WS_CAPTION | WS_VISIBLE, {40, 40, 140, 100}, owner, 0, "Owned");
  HWND other = make(kFramed, {300, 10, 500, 160}, nullptr, 0, "Other");
  EXPECT_EQ(log().of(owner, {WM_ACTIVATEAPP}).size(), 1u);
  // Before this call Other is on top. Raising the owner must carry its owned window along, giving
  // the order Owned, Owner, Other.
  SetActiveWindow(owner);
  EXPECT_EQ(GetTopWindow(nullptr), owned);
  EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), owner);
  EXPECT_EQ(GetWindow(owner, GW_HWNDNEXT), other);

  // Losing the host focus deactivates the application; regaining it activates again.
  log().clear();
  // The owner's group is active when the focus goes, yet the count is taken on Other:
  // WM_ACTIVATEAPP has to reach a top-level window that was not active too.
  orv::input::application_focus(false);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(log().of(other, {WM_ACTIVATEAPP}).size(), 1u);
  orv::input::application_focus(true, other);
  EXPECT_EQ(GetActiveWindow(), other);
}

TEST_F(WindowManagerTest, DestroyingOrHidingTheActiveWindowActivatesItsOwnerOrTheNextWindow) {
  HWND back = make(kFramed, {10, 10, 210, 160}, nullptr, 0, "Back");
  HWND owner = make(kFramed, {20, 20, 220, 170}, nullptr, 0, "Owner");
  HWND dialog = make(WS_POPUP | WS_CAPTION | WS_VISIBLE, {40, 40, 140, 100}, owner, 0, "Dialog");
  ASSERT_EQ(GetActiveWindow(), dialog);
  DestroyWindow(dialog);
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), owner);
  ShowWindow(owner, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), back);
  EXPECT_FALSE(IsWindowVisible(owner));
  // Owner still exists at this point but is hidden, so with Back gone no window is left to
  // activate and both queries give null.
  DestroyWindow(back);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowManagerTest, FocusMessagesNameTheOtherWindowAndFocusFollowsDisableAndDestroy) {
  HWND top = make(kFramed, {10, 10, 310, 210});
  HWND first = make(WS_CHILD | WS_VISIBLE, {10, 10, 60, 30}, top, 1);
  HWND second = make(WS_CHILD | WS_VISIBLE, {10, 40, 60, 60}, top, 2);
  log().clear();
  EXPECT_EQ(SetFocus(first), top);
  EXPECT_EQ(SetFocus(second), first);
  const auto seq = log().sequence({WM_KILLFOCUS, WM_SETFOCUS});
  const std::vector<std::pair<HWND, UINT>> expected{
      {top, WM_KILLFOCUS}, {first, WM_SETFOCUS}, {first, WM_KILLFOCUS}, {second, WM_SETFOCUS}};
  EXPECT_EQ(seq, expected);
  EXPECT_EQ(log().first(first, WM_KILLFOCUS)->wParam, reinterpret_cast<WPARAM>(second));
  EXPECT_EQ(log().first(second, WM_SETFOCUS)->wParam, reinterpret_cast<WPARAM>(first));

  EnableWindow(second, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_FALSE(IsWindowEnabled(second));
  EXPECT_EQ(log().first(second, WM_ENABLE)->wParam, static_cast<WPARAM>(FALSE));
  // Disabling left no window focused, so first gets the focus again; without that, destroying it
  // would not show the focus passing to the parent.
  SetFocus(first);
  DestroyWindow(first);
  EXPECT_EQ(GetFocus(), top);
}

TEST_F(WindowManagerTest, FocusingAWindowOfAnInactiveTopLevelWindowActivatesIt) {
  HWND a = make(kFramed, {10, 10, 210, 160}, nullptr, 0, "A");
  HWND child = make(WS_CHILD | WS_VISIBLE, {5, 5, 50, 25}, a, 7);
  HWND b = make(kFramed, {50, 50, 250, 200}, nullptr, 0, "B");
  ASSERT_EQ(GetActiveWindow(), b);
  // The child sits in A while B is active, so this one call must activate A, raise it and still
  // leave the focus on the child rather than on A.
  SetFocus(child);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), child);
  EXPECT_EQ(GetTopWindow(nullptr), a);
}

TEST_F(WindowManagerTest, MinimisedWindowsKeepTheirRestoredGeometryAndLineUpAsIcons) {
  HWND a = make(kFramed, {100, 100, 400, 300}, nullptr, 0, "Alpha");
  HWND b = make(kFramed, {150, 150, 450, 350}, nullptr, 0, "Beta");
  RECT before{};
  GetWindowRect(a, &before);
  ShowWindow(a, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(a));
  EXPECT_FALSE(IsZoomed(a));
  EXPECT_EQ(GetActiveWindow(), b);  // SW_MINIMIZE activates the next window
  RECT r{};
  // While iconic, the window still reports its restored rectangle here, not the icon's place; that
  // comes from ptMinPosition in the placement below.
  GetWindowRect(a, &r);
  EXPECT_EQ(r.left, before.left);
  EXPECT_EQ(r.right, before.right);
  EXPECT_EQ(log().first(a, WM_SIZE).has_value(), true);
  // MoveWindow on an icon changes where it is restored, not the icon.
  MoveWindow(a, 120, 130, 320, 220, TRUE);
  EXPECT_TRUE(IsIconic(a));
  ShowWindow(b, SW_SHOWMINIMIZED);
  EXPECT_EQ(GetActiveWindow(), b);  // SW_SHOWMINIMIZED keeps it active

  WINDOWPLACEMENT pa{}, pb{};
  GetWindowPlacement(a, &pa);
  GetWindowPlacement(b, &pb);
  EXPECT_EQ(pa.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  EXPECT_EQ(pa.ptMinPosition.y, pb.ptMinPosition.y);  // one row along the bottom
  EXPECT_LT(pa.ptMinPosition.x, pb.ptMinPosition.x);
  EXPECT_GT(pa.ptMinPosition.y, 600);
  // The icon is where WindowFromPoint finds the window.
  EXPECT_EQ(WindowFromPoint(POINT{pa.ptMinPosition.x + 30, pa.ptMinPosition.y + 10}), a);

  ShowWindow(a, SW_RESTORE);
  EXPECT_FALSE(IsIconic(a));
  GetWindowRect(a, &r);
  // These come from the MoveWindow made while iconic, not from the creation rectangle: 120 plus a
  // width of 320 gives the right edge of 440.
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 130);
  EXPECT_EQ(r.right, 440);
  EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(WindowManagerTest, MaximisingFillsTheScreenAndRestoringGoesBack) {
  HWND w = make(kFramed, {100, 100, 400, 300});
  MINMAXINFO seen{};
  // The hook copies the structure, since lParam points to it only while the message is handled,
  // and returns nullopt so that normal handling goes on. log().clear() below drops the entries but
  // keeps the hook, or seen would stay zero.
  log().react = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (message == WM_GETMINMAXINFO) seen = *reinterpret_cast<MINMAXINFO*>(lParam);
    return std::nullopt;
  };
  log().clear();
  ShowWindow(w, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(w));
  RECT client{};
  GetClientRect(w, &client);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  EXPECT_EQ(origin.x, 0);  // the frame lies beyond the screen's edges
  EXPECT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN));
  // A maximised framed window is wider than the screen by one frame on each side. With a screen of
  // 640 and a frame of 4 that is 648, starting at -4, so the client area spans exactly 0 to 640.
  EXPECT_EQ(seen.ptMaxSize.x, GetSystemMetrics(SM_CXSCREEN) + 2 * GetSystemMetrics(SM_CXFRAME));
  auto size = log().first(w, WM_SIZE);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->wParam, SIZE_MAXIMIZED);
  ShowWindow(w, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(w));
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.bottom, 300);
}

// With no frame to push off the screen, the window rectangle itself, not just the client area,
// must start at 0 and have the screen's width.
TEST_F(WindowManagerTest, CreatedWithMaximizeIsAMaximisedPopup) {
  HWND w = make(WS_POPUP | WS_MAXIMIZE | WS_VISIBLE, {10, 10, 330, 210});
  EXPECT_TRUE(IsZoomed(w));
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(WindowManagerTest, ChangingTheStyleRecomputesTheFrame) {
  HWND w = make(WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, {50, 50, 366, 288});
  RECT win{}, client{};
  GetWindowRect(w, &win);
  GetClientRect(w, &client);
  const int frame_w = (win.right - win.left) - client.right;
  const int frame_h = (win.bottom - win.top) - client.bottom;
  EXPECT_EQ(frame_w, 2);
  // Two border lines plus the caption, less one: an SM_CYCAPTION of 20 would give 21.
  EXPECT_EQ(frame_h, 2 + GetSystemMetrics(SM_CYCAPTION) - 1);

  log().clear();
  // The style change alone must recompute the frame. The outer rectangle stays 316 by 238, so win
  // is not read again and the client area grows to 314 by 236. WS_VISIBLE is repeated because the
  // call replaces the whole style.
  SetWindowLong(w, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER);
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, (win.right - win.left) - 2);
  EXPECT_EQ(client.bottom, (win.bottom - win.top) - 2);
  EXPECT_EQ(log().of(w, {WM_SIZE}).size(), 1u);
  EXPECT_TRUE(IsWindowVisible(w));

  // What the player does to fit its panel: frame = window - client, then MoveWindow.
  SetWindowLong(w, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
  GetWindowRect(w, &win);
  GetClientRect(w, &client);
  // With a frame 2 wide the outer width becomes 318. Both rectangles are read again first, because
  // the earlier client size belongs to the border-only style.
  MoveWindow(w, win.left, win.top, 316 + (win.right - win.left) - client.right,
             218 + (win.bottom - win.top) - client.bottom, TRUE);
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 316);
  EXPECT_EQ(client.bottom, 218);
}

TEST_F(WindowManagerTest, CoordinatesMapThroughParentsAndPointsFindTheDeepestWindow) {
  HWND top = make(WS_POPUP | WS_BORDER | WS_VISIBLE, {100, 50, 400, 250});
  HWND panel = make(WS_CHILD | WS_VISIBLE, {20, 10, 220, 110}, top, 5);
  HWND button = make(WS_CHILD | WS_VISIBLE, {5, 5, 45, 25}, panel, 6);
  HWND hidden = make(WS_CHILD, {100, 50, 150, 90}, panel, 7);
  POINT p{0, 0};
  ClientToScreen(button, &p);
  // The client origin of top is (101, 51), inside its 1-pixel border; panel adds (20, 10) and
  // button (5, 5), giving (126, 66) on the screen.
  EXPECT_EQ(p.x, 100 + 1 + 20 + 5);
  EXPECT_EQ(p.y, 50 + 1 + 10 + 5);
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 25);
  EXPECT_EQ(p.y, 15);
  EXPECT_EQ(WindowFromPoint(POINT{130, 70}), button);
  // On the screen the hidden child covers x 221 to 271 and y 111 to 151, so this point lies inside
  // it.
  EXPECT_EQ(WindowFromPoint(POINT{250, 140}), panel);  // the hidden child is not found
  EXPECT_EQ(ChildWindowFromPoint(panel, POINT{110, 60}), hidden);  // but it is counted here
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{290, 190}), top);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{500, 10}), nullptr);
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), nullptr);  // the desktop
  EnableWindow(button, FALSE);
  EXPECT_EQ(WindowFromPoint(POINT{130, 70}), panel);  // disabled children pass the mouse on
}

TEST_F(WindowManagerTest, CaptureTakesTheMouseUntilReleasedOrHidden) {
  HWND w = make(WS_POPUP | WS_VISIBLE, {100, 100, 200, 200});
  EXPECT_EQ(SetCapture(w), nullptr);
  EXPECT_EQ(GetCapture(), w);
  ShowWindow(w, SW_HIDE);
  EXPECT_EQ(GetCapture(), nullptr);
  ShowWindow(w, SW_SHOW);
  // Hiding dropped the capture, so it is taken again to give the destroy case something to
  // release.
  SetCapture(w);
  DestroyWindow(w);
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
