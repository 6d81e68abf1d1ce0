// Menus: the model, resources, popup menus and the system menu and menu bar, chosen with the
// keyboard and the mouse.
#include "gui_fixture.h"

#include <platform/clock.h>
#include <platform/user_resources.h>

namespace {

using namespace orv::gui_testing;
namespace input = orv::input;
using orv::resources::MenuItemDef;

class MenuTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    orv::clock::use_manual(orv::clock::AutoAdvance::when_idle);
  }
  // WM_COMMAND / WM_SYSCOMMAND ids posted to `hwnd`, once dispatched.
  static std::vector<std::pair<UINT, WPARAM>> commands(HWND hwnd) {
    std::vector<std::pair<UINT, WPARAM>> out;
    for (const Logged& l : log().all) {
      if (l.hwnd == hwnd && (l.message == WM_COMMAND || l.message == WM_SYSCOMMAND)) out.emplace_back(l.message, l.wParam);
    }
    return out;
  }
};

constexpr MenuItemDef kPlayMenu[] = {
    {MF_STRING, 110, "&Start\tF5"},
    {MF_STRING, 111, "Sto&p\tF6"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_POPUP, 0, "&More"},
    {MF_STRING, 114, "Wind &Back"},
    {MF_STRING | MF_END, 115, "Wind &Forward"},
    {MF_STRING | MF_END, 118, "&Time Mode\tF8"},
};

TEST_F(MenuTest, ResourcesBuildNestedMenusAndTheModelAnswersQueries) {
  ASSERT_TRUE(orv::resources::register_menu(nullptr, "MNU_TEST", kPlayMenu));
  EXPECT_FALSE(orv::resources::register_menu(nullptr, "mnu_test", kPlayMenu));  // taken
  constexpr MenuItemDef kUnterminated[] = {{MF_STRING, 1, "A"}, {MF_POPUP | MF_END, 0, "B"}, {MF_STRING, 2, "C"}};
  EXPECT_FALSE(orv::resources::register_menu(nullptr, "BROKEN", kUnterminated));
  HMENU menu = LoadMenu(nullptr, "Mnu_Test");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 5);
  EXPECT_EQ(GetMenuItemID(menu, 1), 111u);
  EXPECT_EQ(GetMenuItemID(menu, 3), 0xFFFFFFFFu);
  HMENU more = GetSubMenu(menu, 3);
  EXPECT_EQ(GetMenuItemCount(more), 2);
  char text[32];
  GetMenuString(menu, 115, text, sizeof text, MF_BYCOMMAND);  // found inside the popup
  EXPECT_STREQ(text, "Wind &Forward");
  EXPECT_EQ(CheckMenuItem(menu, 114, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(GetMenuState(more, 0, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(EnableMenuItem(menu, 111, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(EnableMenuItem(menu, 111, MF_BYCOMMAND | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(menu, 999, MF_BYCOMMAND), -1);
  InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING, 101, "&Open");
  EXPECT_EQ(GetMenuItemID(menu, 0), 101u);
  InsertMenu(menu, 115, MF_BYCOMMAND | MF_STRING, 113, "&Next");  // before 115, in its popup
  EXPECT_EQ(GetMenuItemID(more, 1), 113u);
  EXPECT_TRUE(DeleteMenu(menu, 113, MF_BYCOMMAND));
  EXPECT_TRUE(RemoveMenu(menu, 4, MF_BYPOSITION));  // the popup, left alive
  EXPECT_TRUE(IsMenu(more));
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(IsMenu(menu));
  EXPECT_TRUE(DestroyMenu(more));
}

TEST_F(MenuTest, APopupMenuIsChosenByKeyboardWithInitMessagesFirst) {
  HWND owner = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 400, 300});
  HMENU popup = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenu(sub, MF_STRING, 114, "Wind &Back");
  AppendMenu(sub, MF_STRING, 115, "Wind &Forward");
  AppendMenu(popup, MF_STRING, 110, "&Start");
  AppendMenu(popup, MF_STRING | MF_GRAYED, 111, "Sto&p");
  AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
  AppendMenu(popup, MF_POPUP, reinterpret_cast<std::uintptr_t>(sub), "&Wind");
  run();
  log().clear();
  // Down to Stop (greyed: Enter does nothing), Down past the separator to Wind, into it, Down, Enter.
  for (int vk : {VK_DOWN, VK_DOWN, VK_RETURN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}) input::key_press(vk);
  EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 150, 150, 0, owner, nullptr));
  run();
  EXPECT_EQ(commands(owner), (std::vector<std::pair<UINT, WPARAM>>{{WM_COMMAND, 115}}));
  auto init = log().sequence({WM_INITMENU, WM_INITMENUPOPUP});
  ASSERT_EQ(init.size(), 3u);
  EXPECT_EQ(init[0].second, WM_INITMENU);
  EXPECT_EQ(log().first(owner, WM_INITMENU)->wParam, reinterpret_cast<WPARAM>(popup));
  EXPECT_EQ(FindWindow("#32768", nullptr), nullptr);  // the menu windows are gone
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyMenu(popup);
}

TEST_F(MenuTest, APopupMenuIsShownAndChosenWithTheRightButton) {
  HWND owner = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 400, 300});
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 110, "&Start");
  AppendMenu(popup, MF_STRING, 111, "Sto&p");
  run();
  std::uint32_t highlight = 0;
  bool shown = false;
  // The second item is at y + 1 + 18; hover it, look at the screen, then release there.
  orv::clock::schedule_at(orv::clock::now_us() + 1000, [&] {
    shown = FindWindow("#32768", nullptr) != nullptr;
    input::mouse_move(230, 200 + 1 + 18 + 9);
    orv::clock::schedule_at(orv::clock::now_us() + 1000, [&] {
      highlight = pixel(232, 200 + 1 + 18 + 2);
      input::mouse_button(input::Button::right, false, 230, 200 + 1 + 18 + 9);
    });
  });
  log().clear();
  EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 220, 200, 0, owner, nullptr));
  run();
  EXPECT_TRUE(shown);
  EXPECT_EQ(highlight, sys(COLOR_HIGHLIGHT));
  EXPECT_EQ(commands(owner), (std::vector<std::pair<UINT, WPARAM>>{{WM_COMMAND, 111}}));
  // A press outside closes the menu with nothing chosen.
  log().clear();
  input::click(20, 20);
  TrackPopupMenu(popup, 0, 220, 200, 0, owner, nullptr);
  run();
  EXPECT_TRUE(commands(owner).empty());
  DestroyMenu(popup);
}

TEST_F(MenuTest, TheSystemMenuOpensOnItsBoxAndItsItemsArriveAsSystemCommands) {
  HWND w = make(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, {100, 100, 400, 300}, nullptr, 0,
                "Deck");
  HMENU system = GetSystemMenu(w, FALSE);
  HMENU play = CreatePopupMenu();
  AppendMenu(play, MF_STRING, 110, "&Start");
  AppendMenu(system, MF_SEPARATOR, 0, nullptr);
  AppendMenu(system, MF_POPUP, reinterpret_cast<std::uintptr_t>(play), "&Playback");
  run();
  log().clear();
  input::click(105, 105);  // the system-menu box
  input::key_press(VK_UP);  // wraps to the last item: Playback
  input::key_press(VK_RIGHT);
  input::key_press(VK_RETURN);
  run();
  EXPECT_EQ(commands(w).back(), std::make_pair(WM_SYSCOMMAND, WPARAM{110}));
  EXPECT_EQ(log().first(w, WM_INITMENUPOPUP)->lParam, MAKELPARAM(0, 1));
  // The standard items follow the window: no maximise box, Maximize is greyed.
  EXPECT_EQ(GetMenuState(system, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(GetMenuState(system, SC_MINIMIZE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  // Alt+Space opens it from the keyboard; "n" is Minimize's mnemonic.
  input::key_press(VK_SPACE, {VK_MENU});
  input::key_press('N');
  run();
  EXPECT_TRUE(IsIconic(w));
}

constexpr MenuItemDef kBar[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, 101, "&Open...\tF3"},
    {MF_STRING | MF_GRAYED, 102, "&Close"},
    {MF_STRING | MF_END, 24340, "E&xit"},
    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_STRING | MF_END, 905, "&About..."},
};

TEST_F(MenuTest, AMenuBarIsReachedWithAltLettersAndTheMouse) {
  static const bool registered = orv::resources::register_menu(nullptr, "BAR_TEST", kBar);
  ASSERT_TRUE(registered);
  HMENU bar = LoadMenu(nullptr, "BAR_TEST");
  register_classes();
  HWND w = CreateWindow(kClass, "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr, bar, nullptr,
                        nullptr);
  EXPECT_EQ(GetMenu(w), bar);
  RECT win{}, client{};
  GetWindowRect(w, &win);
  GetClientRect(w, &client);
  EXPECT_EQ((win.bottom - win.top) - client.bottom,
            2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) - 1 + GetSystemMetrics(SM_CYMENU));
  run();
  log().clear();
  input::key_press('H', {VK_MENU});
  input::key_press(VK_RETURN);
  run();
  EXPECT_EQ(commands(w), (std::vector<std::pair<UINT, WPARAM>>{{WM_SYSCOMMAND, SC_KEYMENU}, {WM_COMMAND, 905}}));
  // Click File on the bar, then its greyed Close (nothing), then Exit.
  log().clear();
  const int bar_y = 100 + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) - 1 + 5;
  input::click(115, bar_y);
  const int first_item_y = bar_y - 5 + GetSystemMetrics(SM_CYMENU) + 1 + 1 + 9;
  input::click(130, first_item_y + 18);
  input::click(130, first_item_y + 36);
  run();
  EXPECT_EQ(commands(w).back(), std::make_pair(WM_COMMAND, WPARAM{24340}));
  EXPECT_EQ(commands(w).size(), 2u);  // SC_MOUSEMENU, then Exit
}

// From inside a menu loop: each step runs a second after the loop went idle, then the next.
void run_steps_in_menu_loop(std::vector<std::function<void()>> steps) {
  static std::vector<std::function<void()>> pending;
  pending = std::move(steps);
  static std::function<void()> next = [] {
    if (pending.empty()) return;
    auto step = pending.front();
    pending.erase(pending.begin());
    orv::clock::schedule_at(orv::clock::now_us() + 1'000'000, [step] {
      step();
      next();
    });
  };
  next();
}

TEST_F(MenuTest, TheBarShowsItsTitleSelectedAndEscapeStepsBackToIt) {
  static const bool registered = orv::resources::register_menu(nullptr, "BAR_STEPS", kBar);
  ASSERT_TRUE(registered);
  register_classes();
  HWND w = CreateWindow(kClass, "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                        LoadMenu(nullptr, "BAR_STEPS"), nullptr, nullptr);
  run();
  // Just inside the File title.
  const int file_x = 100 + GetSystemMetrics(SM_CXFRAME) + 2;
  const int bar_y = 100 + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) - 1 + 5;
  struct Seen {
    bool title_selected;
    bool popup_down;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  auto look = [&] {
    seen.push_back({pixel(file_x, bar_y) == sys(COLOR_HIGHLIGHT), FindWindow("#32768", nullptr) != nullptr});
  };
  auto press = [](int vk) { return [vk] { input::key_press(vk); }; };

  input::key_press('F', {VK_MENU});
  run_steps_in_menu_loop({look, press(VK_ESCAPE), look, press(VK_ESCAPE)});
  run();
  look();
  EXPECT_EQ(seen, (std::vector<Seen>{{true, true}, {true, false}, {false, false}}));

  // Alt alone selects the first title with its popup up; a letter then opens its popup.
  seen.clear();
  log().clear();
  input::key_press(VK_MENU);
  run_steps_in_menu_loop({look, press('H'), look, press(VK_RETURN)});
  run();
  EXPECT_EQ(seen, (std::vector<Seen>{{true, false}, {false, true}}));
  const std::vector<std::pair<UINT, WPARAM>> chosen{{WM_SYSCOMMAND, SC_KEYMENU}, {WM_COMMAND, 905}};
  EXPECT_EQ(commands(w), chosen);
  DestroyWindow(w);
}

TEST_F(MenuTest, AnAltLetterAcceleratorLeavesTheMenuBarClosedWhereAltAloneOpensIt) {
  static const bool registered = orv::resources::register_menu(nullptr, "BAR_ACCEL_TEST", kBar);
  static const ACCEL keys[] = {{FVIRTKEY | FALT, 'X', 24340}};
  static const bool accel_registered = orv::resources::register_accelerators(nullptr, "ACCS_ALT_X", keys);
  ASSERT_TRUE(registered && accel_registered);
  HACCEL accel = LoadAccelerators(nullptr, "ACCS_ALT_X");
  register_classes();
  HWND w = CreateWindow(kClass, "Deck", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                        LoadMenu(nullptr, "BAR_ACCEL_TEST"), nullptr, nullptr);
  run();
  // An application loop with the accelerators. Should a menu loop take the keys, this Alt
  // press a second after going idle ends it, so that the checks fail instead of hanging.
  bool guard_fired = false;
  auto pump = [&] {
    guard_fired = false;
    auto guard = orv::clock::schedule_at(orv::clock::now_us() + 1'000'000, [&] {
      guard_fired = true;
      input::key_press(VK_MENU);
    });
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!TranslateAccelerator(w, accel, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    orv::clock::cancel(guard);
  };
  auto f5_downs = [&] {
    return std::count_if(log().all.begin(), log().all.end(),
                         [&](const Logged& l) { return l.hwnd == w && l.message == WM_KEYDOWN && l.wParam == VK_F5; });
  };

  log().clear();
  input::key_press('X', {VK_MENU});
  input::key_press(VK_F5);
  pump();
  EXPECT_FALSE(guard_fired);
  EXPECT_EQ(commands(w), (std::vector<std::pair<UINT, WPARAM>>{{WM_COMMAND, 24340}}));
  EXPECT_FALSE(log().first(w, WM_INITMENU).has_value());
  EXPECT_EQ(f5_downs(), 1);

  // Alt by itself, pressed and released, opens the bar; Escape leaves it and F5 comes through.
  log().clear();
  input::key_press(VK_MENU);
  input::key_press(VK_ESCAPE);
  input::key_press(VK_F5);
  pump();
  EXPECT_FALSE(guard_fired);
  EXPECT_EQ(commands(w), (std::vector<std::pair<UINT, WPARAM>>{{WM_SYSCOMMAND, SC_KEYMENU}}));
  EXPECT_TRUE(log().first(w, WM_INITMENU).has_value());
  EXPECT_EQ(f5_downs(), 1);

  // A click while Alt is down makes it no bare Alt either.
  log().clear();
  input::key(VK_MENU, true);
  input::click(200, 200);
  input::key(VK_MENU, false);
  input::key_press(VK_F5);
  pump();
  EXPECT_FALSE(guard_fired);
  EXPECT_TRUE(commands(w).empty());
  EXPECT_EQ(f5_downs(), 1);
}

}  // namespace
