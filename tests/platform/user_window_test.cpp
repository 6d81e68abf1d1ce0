/*
 * Exercises a window's life from creation to destruction, and the data attached to it: handles,
 * styles, extra bytes, classes, text, position and child lists. Most tests install a reaction in
 * the shared window log, call one function, then compare the logged messages in order, so the log
 * is cleared wherever setup would add entries. A reaction that returns nothing lets DefWindowProc
 * carry on, while a returned value answers in its place. Handles of destroyed windows must stay
 * dead, which several tests check from different sides.
 */
#include <gtest/gtest.h>
#include <platform/user.h>

#include <set>
#include <string>
#include <vector>

#include "user_test_window.h"

namespace {

using orv::testing::make_window;
using orv::testing::Received;
using orv::testing::window_log;

class WindowTest : public orv::testing::UserTest {};

TEST_F(WindowTest, CreationSendsNcCreateCreateSizeAndMoveWithTheCreateStruct) {
  orv::testing::register_test_class();
  int marker = 0;
  CREATESTRUCT seen{};
  std::string title_during_create;
  window_log().react = [&](HWND hwnd, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    // The struct is copied because the pointer in lParam is good only while the message is being
    // handled.
    if (message == WM_NCCREATE) seen = *reinterpret_cast<CREATESTRUCT*>(lParam);
    if (message == WM_CREATE) {
      char title[32];
      GetWindowText(hwnd, title, sizeof title);  // DefWindowProc's WM_NCCREATE stored it
      title_during_create = title;
    }
    return std::nullopt;
  };
  HWND w = CreateWindowEx(0x8, orv::testing::kTestClass, "Deck", WS_POPUP | WS_VISIBLE, 5, 6, 300, 200, nullptr,
                          nullptr, nullptr, &marker);
  ASSERT_NE(w, nullptr);
  // A window created visible is then shown (and, being top-level, activated).
  std::vector<UINT> messages = window_log().messages_of(w);
  // The check below builds a vector from the first six entries, so a shorter log has to stop the
  // test here.
  ASSERT_GE(messages.size(), 6u);
  // WM_GETTEXT is in the list because the reaction itself calls GetWindowText during WM_CREATE,
  // and that goes through the window procedure. Only the first six are compared, as activation may
  // add more.
  EXPECT_EQ(std::vector<UINT>(messages.begin(), messages.begin() + 6),
            (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_GETTEXT, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
  EXPECT_EQ(seen.lpCreateParams, &marker);
  EXPECT_EQ(seen.x, 5);
  EXPECT_EQ(seen.y, 6);
  EXPECT_EQ(seen.cx, 300);
  EXPECT_EQ(seen.cy, 200);
  EXPECT_EQ(static_cast<DWORD>(seen.style), WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(seen.dwExStyle, 0x8u);
  EXPECT_STREQ(seen.lpszName, "Deck");
  EXPECT_EQ(title_during_create, "Deck");
  // Index 3 counts the nested WM_GETTEXT: WM_NCCREATE is 0, WM_CREATE 1, WM_GETTEXT 2, WM_SIZE 3
  // and WM_MOVE 4. The size is packed with the width in the low word and the height in the high
  // word.
  const auto& size = window_log().received[3];
  EXPECT_EQ(size.lParam, MAKELPARAM(300, 200));
  EXPECT_EQ(window_log().received[4].lParam, MAKELPARAM(5, 6));
}

TEST_F(WindowTest, FailedCreationLeavesNoWindow) {
  orv::testing::register_test_class();
  EXPECT_EQ(CreateWindow("No_Such_Class", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(make_window("", WS_CHILD), nullptr);  // a child needs a parent

  // Creation returns null when it is refused, so the reaction has to save the handle for the
  // checks afterwards.
  HWND refused = nullptr;
  window_log().react = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_CREATE) {
      refused = hwnd;
      return -1;
    }
    return std::nullopt;
  };
  EXPECT_EQ(make_window(), nullptr);
  ASSERT_NE(refused, nullptr);
  EXPECT_FALSE(IsWindow(refused));
  // Refusing in WM_CREATE with -1 tears the window down with both destroy messages. Refusing
  // earlier, with 0 from WM_NCCREATE, sends only WM_NCDESTROY, because the window was never told
  // it had been created.
  EXPECT_EQ(window_log().messages_of(refused), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));

  window_log().react = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_NCCREATE) {
      refused = hwnd;
      return 0;
    }
    return std::nullopt;
  };
  EXPECT_EQ(make_window(), nullptr);
  EXPECT_FALSE(IsWindow(refused));
  EXPECT_EQ(window_log().messages_of(refused), (std::vector<UINT>{WM_NCCREATE, WM_NCDESTROY}));
}

TEST_F(WindowTest, DestroyReachesTheWholeTreeAndChildrenAreGoneBeforeTheParent) {
  HWND parent = make_window("parent");
  HWND child = make_window("child", WS_CHILD, parent, 1);
  HWND grandchild = make_window("grandchild", WS_CHILD, child, 2);
  HWND sibling = make_window("sibling", WS_CHILD, parent, 3);
  HWND other = make_window("other");
  // Each entry pairs the window receiving a destroy message with whether the child, grandchild and
  // sibling still existed at that moment.
  std::vector<std::pair<HWND, std::vector<bool>>> alive_during_destroy;
  window_log().received.clear();
  window_log().react = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_DESTROY || message == WM_NCDESTROY) {
      alive_during_destroy.push_back({hwnd, {bool(IsWindow(child)), bool(IsWindow(grandchild)), bool(IsWindow(sibling))}});
    }
    if (message == WM_DESTROY) {
      // Called from inside the destruction of the same window. The call must be refused, or the
      // teardown would start again within itself.
      EXPECT_FALSE(DestroyWindow(hwnd));  // already going
    }
    return std::nullopt;
  };
  ASSERT_TRUE(DestroyWindow(parent));

  // WM_DESTROY goes down from parent to child and WM_NCDESTROY comes back up, one branch at a
  // time: the child and grandchild are finished before the sibling gets its first message.
  std::vector<Received> expected{
      {parent, WM_DESTROY, 0, 0},     {child, WM_DESTROY, 0, 0},    {grandchild, WM_DESTROY, 0, 0},
      {grandchild, WM_NCDESTROY, 0, 0}, {child, WM_NCDESTROY, 0, 0}, {sibling, WM_DESTROY, 0, 0},
      {sibling, WM_NCDESTROY, 0, 0},  {parent, WM_NCDESTROY, 0, 0}};
  EXPECT_EQ(window_log().received, expected);
  // Every WM_DESTROY of the parent sees all children; its WM_NCDESTROY sees none.
  EXPECT_EQ(alive_during_destroy.front().second, (std::vector<bool>{true, true, true}));
  // The first and last entries both belong to the parent, since its two messages enclose those of
  // its children.
  EXPECT_EQ(alive_during_destroy.back().second, (std::vector<bool>{false, false, false}));
  for (HWND h : {parent, child, grandchild, sibling}) EXPECT_FALSE(IsWindow(h));
  EXPECT_TRUE(IsWindow(other));
  EXPECT_FALSE(DestroyWindow(parent));
}

TEST_F(WindowTest, DestroyingAChildDetachesItFromItsParent) {
  HWND parent = make_window();
  HWND a = make_window("", WS_CHILD, parent, 1);
  HWND b = make_window("", WS_CHILD, parent, 2);
  DestroyWindow(a);
  EXPECT_EQ(GetDlgItem(parent, 1), nullptr);
  EXPECT_EQ(GetDlgItem(parent, 2), b);
  window_log().received.clear();
  DestroyWindow(parent);
  // The log was cleared after the first destruction, so any entry here would mean that the parent
  // still listed the dead child.
  EXPECT_EQ(window_log().messages_of(a), std::vector<UINT>{});
}

TEST_F(WindowTest, HandlesOfDestroyedWindowsAreRejectedAndNeverReused) {
  std::set<HWND> seen;
  HWND first = make_window();
  seen.insert(first);
  DestroyWindow(first);
  // Every third window is left alive, so 1000 remain and 2000 are destroyed. New handles must
  // therefore avoid both those in use and those given up.
  for (int i = 0; i < 3000; ++i) {
    HWND w = make_window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(seen.insert(w).second) << "handle reused after " << i << " windows";
    if (i % 3 != 0) DestroyWindow(w);
  }
  // Clears the creation and destruction traffic, so that the empty log at the end proves no call
  // on the dead handle reached a window procedure.
  window_log().received.clear();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_FALSE(PostMessage(first, WM_USER, 0, 0));
  EXPECT_EQ(SendMessage(first, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetWindowLong(first, GWL_STYLE), 0);
  EXPECT_EQ(SetWindowLong(first, 0, 5), 0);
  EXPECT_EQ(GetParent(first), nullptr);
  EXPECT_FALSE(MoveWindow(first, 0, 0, 1, 1, FALSE));
  EXPECT_EQ(SetTimer(first, 1, 100, nullptr), 0u);
  EXPECT_FALSE(DestroyWindow(first));
  EXPECT_TRUE(window_log().received.empty());
  EXPECT_FALSE(IsWindow(nullptr));
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(0x12345678)));
}

TEST_F(WindowTest, WindowValuesAndExtraBytes) {
  HWND parent = make_window();
  HWND w = make_window("", WS_CHILD | WS_VISIBLE, parent, 77);
  EXPECT_EQ(GetParent(w), parent);
  EXPECT_EQ(GetWindowLong(w, GWL_ID), 77);
  EXPECT_EQ(GetWindowWord(w, GWW_ID), 77);
  EXPECT_EQ(GetDlgCtrlID(w), 77);
  EXPECT_EQ(GetDlgItem(parent, 77), w);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)), WS_CHILD | WS_VISIBLE);
  // The setter returns the value it replaces, here the style with WS_VISIBLE still in it.
  EXPECT_EQ(SetWindowLong(w, GWL_STYLE, static_cast<LONG>(WS_CHILD)), static_cast<LONG>(WS_CHILD | WS_VISIBLE));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)), WS_CHILD);

  // Extra bytes: 8 of them, zeroed, LONG at 0 and 4, WORD anywhere inside, nothing beyond.
  EXPECT_EQ(GetWindowLong(w, 0), 0);
  EXPECT_EQ(SetWindowLong(w, 0, 0x11223344), 0);
  EXPECT_EQ(SetWindowLong(w, 4, -2), 0);
  EXPECT_EQ(GetWindowLong(w, 0), 0x11223344);
  EXPECT_EQ(GetWindowLong(w, 4), -2);
  // The bytes are stored low first, so the word at 2 is the upper half of 0x11223344. Replacing
  // the word at 0 returns 0x3344 and makes the whole value 0x1122BEEF.
  EXPECT_EQ(GetWindowWord(w, 2), 0x1122);
  EXPECT_EQ(SetWindowWord(w, 0, 0xBEEF), 0x3344);
  EXPECT_EQ(GetWindowLong(w, 0), 0x1122BEEF);
  // A LONG takes 4 bytes, so offset 5 would end at 9, past the 8 extra bytes. The read gives 0,
  // and the write at 6 is refused as a whole instead of being cut.
  EXPECT_EQ(GetWindowLong(w, 5), 0);  // would run past the end
  EXPECT_EQ(SetWindowLong(w, 6, 1), 0);
  // These two bytes are the upper half of the -2 stored at offset 4, hence 0xFFFF.
  EXPECT_EQ(GetWindowWord(w, 6), 0xFFFF);  // untouched by the refused write
  int object = 0;
  // A pointer takes all 8 extra bytes and overwrites both LONGs stored above, so offset 0 is the
  // only one that fits. At offset 1 it would end at 9, and the read gives 0.
  SetWindowLongPtr(w, 0, reinterpret_cast<LONG_PTR>(&object));
  EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongPtr(w, 0)), &object);
  EXPECT_EQ(GetWindowLongPtr(w, 1), 0);
}

LRESULT CALLBACK subclass_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) return 1234;
  // The earlier procedure is read from the class, not the window. The window's own entry now names
  // this function, and calling that would recurse without end.
  auto previous = reinterpret_cast<WNDPROC>(GetClassLong(hwnd, GCL_WNDPROC));
  return CallWindowProc(previous, hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, SubclassingThroughGwlWndproc) {
  HWND w = make_window();
  // The value returned is the procedure that was replaced, so the call has to carry a full pointer
  // both ways without cutting it.
  auto original = reinterpret_cast<WNDPROC>(SetWindowLong(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&subclass_proc)));
  EXPECT_EQ(original, &orv::testing::logging_proc);
  window_log().received.clear();
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 1234);
  EXPECT_TRUE(window_log().received.empty());
  // The subclass handles only WM_USER. The next message number has to pass through it to
  // logging_proc with both parameters unchanged.
  SendMessage(w, WM_USER + 1, 5, 6);
  EXPECT_EQ(window_log().received, (std::vector<Received>{{w, WM_USER + 1, 5, 6}}));
}

TEST_F(WindowTest, ClassesRegisterOnceAndStayWhileTheirWindowsLive) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &DefWindowProc;
  wc.lpszClassName = "Orv_Transient";
  wc.cbClsExtra = 4;
  ATOM atom = RegisterClass(&wc);
  ASSERT_NE(atom, 0);
  EXPECT_EQ(RegisterClass(&wc), 0);
  wc.lpszClassName = "ORV_TRANSIENT";
  EXPECT_EQ(RegisterClass(&wc), 0);  // names ignore case
  WNDCLASS incomplete{};
  incomplete.lpszClassName = "Orv_NoProc";
  // A class without a window procedure is refused.
  EXPECT_EQ(RegisterClass(&incomplete), 0);

  HWND w = CreateWindow(MAKEINTATOM(atom), "t", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  char name[8];
  // The buffer has room for 7 characters and the NUL, so "Orv_Transient" is cut and the length
  // after cutting is returned.
  EXPECT_EQ(GetClassName(w, name, sizeof name), 7);
  EXPECT_STREQ(name, "Orv_Tra");
  EXPECT_EQ(GetClassWord(w, GCW_ATOM), atom);
  // The class asked for 4 extra bytes, just enough for one LONG at offset 0, and the previous
  // value is 0.
  EXPECT_EQ(SetClassLong(w, 0, 99), 0);
  EXPECT_EQ(GetClassLong(w, 0), 99);
  EXPECT_EQ(GetClassLong(w, 4), 0);  // past the class's extra bytes

  // Refused while a window of the class exists. The same call succeeds once that window is
  // destroyed, and the name can then no longer be used.
  EXPECT_FALSE(UnregisterClass("orv_transient", nullptr));
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClass("orv_transient", nullptr));
  EXPECT_FALSE(GetClassInfo(nullptr, "Orv_Transient", &wc));
  EXPECT_EQ(CreateWindow("Orv_Transient", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTest, TextGoesThroughTheWindowProcedureAndIsCutToTheBuffer) {
  HWND w = make_window("first");
  EXPECT_TRUE(SetWindowText(w, "Orvane Deck"));
  char buffer[64];
  EXPECT_EQ(GetWindowText(w, buffer, sizeof buffer), 11);
  EXPECT_STREQ(buffer, "Orvane Deck");
  // A size of 7 counts the NUL, so 6 characters are copied and returned.
  EXPECT_EQ(GetWindowText(w, buffer, 7), 6);
  EXPECT_STREQ(buffer, "Orvane");
  EXPECT_EQ(GetWindowTextLength(w), 11);

  // A control that keeps its text its own way answers WM_GETTEXT itself.
  window_log().react = [](HWND, UINT message, WPARAM size, LPARAM lParam) -> std::optional<LRESULT> {
    if (message != WM_GETTEXT) return std::nullopt;
    // For WM_GETTEXT, wParam holds the buffer size and lParam the buffer. The value returned here
    // becomes the result of GetWindowText.
    return orv::testing::copy_for_test("own", reinterpret_cast<char*>(lParam), static_cast<int>(size));
  };
  EXPECT_EQ(GetWindowText(w, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "own");
}

TEST_F(WindowTest, FindWindowLooksAtTopLevelWindowsNewestFirst) {
  HWND older = make_window("Orvane");
  HWND newer = make_window("Orvane");
  HWND parent = make_window("Parent");
  make_window("Child", WS_CHILD, parent, 1);
  EXPECT_EQ(FindWindow(orv::testing::kTestClass, "ORVANE"), newer);
  EXPECT_EQ(FindWindow(nullptr, "parent"), parent);
  // A null title matches any title, so the newest top-level window of the class wins. The child
  // was created later but is skipped because it is not top-level.
  EXPECT_EQ(FindWindow("orv_testwindow", nullptr), parent);
  EXPECT_EQ(FindWindow(nullptr, "Child"), nullptr);
  EXPECT_EQ(FindWindow("Other", "Orvane"), nullptr);
  DestroyWindow(newer);
  // With the newest match destroyed, the search falls back to the older window of the same title.
  EXPECT_EQ(FindWindow(nullptr, "Orvane"), older);
}

TEST_F(WindowTest, EnumChildWindowsVisitsDescendantsParentsFirstAndCanStop) {
  HWND root = make_window();
  HWND a = make_window("", WS_CHILD, root, 1);
  HWND a1 = make_window("", WS_CHILD, a, 2);
  HWND b = make_window("", WS_CHILD, root, 3);
  // The callback must be a plain function pointer, so the lambda cannot capture anything and gets
  // its state through LPARAM instead.
  struct Walk {
    std::vector<HWND> visited;
    HWND stop_at = nullptr;
  } walk;
  auto proc = [](HWND hwnd, LPARAM lParam) -> BOOL {
    auto* w = reinterpret_cast<Walk*>(lParam);
    w->visited.push_back(hwnd);
    // Returning FALSE ends the walk. With stop_at null no visited window matches, so the first
    // walk covers the whole tree.
    return hwnd != w->stop_at;
  };
  EXPECT_TRUE(EnumChildWindows(root, proc, reinterpret_cast<LPARAM>(&walk)));
  EXPECT_EQ(walk.visited, (std::vector<HWND>{a, a1, b}));
  walk = Walk{{}, a1};
  EXPECT_FALSE(EnumChildWindows(root, proc, reinterpret_cast<LPARAM>(&walk)));
  // The window that stops the walk is itself recorded, and b is never reached.
  EXPECT_EQ(walk.visited, (std::vector<HWND>{a, a1}));
}

TEST_F(WindowTest, GeometryIsStoredAndReportedInScreenAndClientTerms) {
  HWND top = make_window("", WS_POPUP, nullptr, 0, {100, 50, 400, 250});
  HWND child = make_window("", WS_CHILD, top, 1, {10, 20, 60, 50});
  RECT r;
  ASSERT_TRUE(GetWindowRect(child, &r));
  // A child's position is relative to its parent, whose corner is at 100, 50. Adding 10, 20 gives
  // 110, 70, and the size of 50 by 30 puts the far corner at 160, 100.
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{110, 70, 160, 100}));
  ASSERT_TRUE(GetClientRect(child, &r));
  // The client rectangle starts at 0, 0, so only the size remains.
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{0, 0, 50, 30}));

  window_log().received.clear();
  // The window already measures 300 by 200, so only its position changes. A message is sent just
  // for what differs, which leaves one WM_MOVE and one WM_SIZE after three calls.
  ASSERT_TRUE(MoveWindow(top, 0, 0, 300, 200, TRUE));  // moved only
  ASSERT_TRUE(MoveWindow(top, 0, 0, 316, 218, TRUE));  // sized only
  ASSERT_TRUE(MoveWindow(top, 0, 0, 316, 218, TRUE));  // neither
  EXPECT_EQ(window_log().received,
            (std::vector<Received>{{top, WM_MOVE, 0, MAKELPARAM(0, 0)}, {top, WM_SIZE, SIZE_RESTORED, MAKELPARAM(316, 218)}}));
  ASSERT_TRUE(GetWindowRect(child, &r));
  // The child follows its parent without being moved itself: with the parent at 0, 0, its screen
  // position equals its stored relative one.
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{10, 20, 60, 50}));
  ASSERT_TRUE(GetWindowRect(top, &r));
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{0, 0, 316, 218}));
}

TEST_F(WindowTest, CloseThroughTheDefaultProcedureDestroysTheWindow) {
  HWND w = make_window();
  HWND child = make_window("", WS_CHILD, w, 1);
  PostMessage(w, WM_CLOSE, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  // Posting WM_CLOSE only queues it. The window goes away here, when logging_proc hands the
  // message to DefWindowProc, and its child goes with it.
  DispatchMessage(&msg);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(IsWindow(child));
}

}  // namespace
