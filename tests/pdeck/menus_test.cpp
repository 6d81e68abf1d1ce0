// The system menu's submenus, the identical popup on the right button, the keys, the device entries.
#include <platform/resources.h>

#include <filesystem>

#include "app/devices.h"
#include "pdeck_fixture.h"

namespace orv::pdeck::testing {
namespace {

// One line per item: "id text", "-" for a separator, "> text" before a popup's own lines.
void describe(HMENU menu, std::vector<std::string>& out, const std::string& indent) {
  // Items are addressed by position, since popups and separators have no command id to find them
  // by. Lines come out depth first: a popup's line, then its own items two spaces further in, then
  // the next item on the popup's level.
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[128] = {};
    GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    // The submenu test must come before the separator test: for a popup, GetMenuState returns the
    // item count in the high byte, so one with eight items would carry 0x0800, the value of
    // MF_SEPARATOR.
    if (HMENU sub = GetSubMenu(menu, i)) {
      out.push_back(indent + "> " + text);
      describe(sub, out, indent + "  ");
    } else if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) {
      out.push_back(indent + "-");
    } else {
      out.push_back(indent + std::to_string(GetMenuItemID(menu, i)) + " " + text);
    }
  }
}

// Compared line by line, so order, separators, ampersands and the key names after the tabs count.
// The four unindented lines are the top-level popups, a number the system menu test relies on.
const std::vector<std::string> kCommandMenus = {
    "> &File",
    "  101 &Open...\tF3",
    "  102 &Close",
    "  -",
    "  100 &Program PlayDeck...\tF4",
    "  -",
    "  24340 E&xit Play Deck\tAlt+X",
    "> &Playback",
    "  110 &Start\tF5",
    "  111 Sto&p\tF6",
    "  117 Pa&use\tF7",
    "  -",
    "  112 P&revious Track\tCtrl+Left",
    "  113 &Next Track\tCtrl+Right",
    "  -",
    "  114 Wind &Back",
    "  115 Wind &Forward",
    "  -",
    "  116 &Eject/ Load Media",
    "  -",
    "  118 &Time Mode\tF8",
    "  119 P&layback Mode\tF9",
    "> &Settings",
    "  120 &Desktop...",
    "  -",
    "  121 &Wavetable- Synthesis Parameters...",
    "  -",
    "  122 &Animation Parameters...",
    "  -",
    "  123 &Picture Viewer Parameters...",
    "> &Help",
    "  902 Inde&x\tShift+F1",
    "  903 &Using Help",
    "  -",
    "  901 &Visual Help\tF1",
    "  -",
    "  905 &About Orvane PlayDeck...",
};

TEST_F(PdeckTest, TheSystemMenuAndThePopupCarryTheSameCommandsWithoutADeviceMenu) {
  MediaWindow& w = start();
  std::vector<std::string> popup;
  describe(w.PopupMenu(), popup, "");
  EXPECT_EQ(popup, kCommandMenus);

  std::vector<std::string> system;
  describe(GetSystemMenu(hwnd(), FALSE), system, "");
  // At least one line more than the command menus is needed, or the iterator arithmetic below
  // would start before the vector.
  ASSERT_GT(system.size(), kCommandMenus.size());
  // Takes one line more than the command menus have, so the separator in front of them is compared
  // too. Whatever the system menu holds before that is not checked.
  const std::vector<std::string> tail(system.end() - static_cast<std::ptrdiff_t>(kCommandMenus.size()) - 1, system.end());
  std::vector<std::string> want{"-"};
  want.insert(want.end(), kCommandMenus.begin(), kCommandMenus.end());
  EXPECT_EQ(tail, want);
  // Separate copies, not one menu shared by both.
  HMENU system_menu = GetSystemMenu(hwnd(), FALSE);
  // The command menus are the last four top-level items, so counting four back from the end gives
  // File, the counterpart of the popup's item 0.
  EXPECT_NE(GetSubMenu(w.PopupMenu(), 0), GetSubMenu(system_menu, GetMenuItemCount(system_menu) - 4));
  finish();
}

TEST_F(PdeckTest, TheRightButtonOpensThePopupAnywhereOnThePanelAndItsCommandsWork) {
  start();
  ASSERT_EQ(GetActiveWindow(), hwnd());
  EXPECT_TRUE(window().MouseHookInstalled());
  // Right press on a digit window: File, down to Exit, Enter.
  const POINT at = client_to_screen(225, 20);
  orv::input::click(at, orv::input::Button::right);
  // Down highlights File and Right opens it on Open; three more Downs pass Close and Program,
  // skipping the separators, and reach Exit. The keys are sent before run() so that they are
  // waiting when the popup opens.
  for (int vk : {VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}) orv::input::key_press(vk);
  run();
  EXPECT_EQ(app_->MainWindow->HWindow, nullptr);  // Exit went through the close check
  EXPECT_TRUE(std::filesystem::exists(config_host_path()));
  EXPECT_FALSE(window().MouseHookInstalled());
}

TEST_F(PdeckTest, TheHookComesAndGoesWithActivation) {
  start();
  EXPECT_TRUE(window().MouseHookInstalled());
  HWND other = CreateWindow("STATIC", "other", WS_POPUP | WS_VISIBLE, 500, 400, 50, 50, nullptr, nullptr, nullptr, nullptr);
  // Activating another window of the same program is enough to remove the hook; the main window
  // stays open.
  SetActiveWindow(other);
  run();
  EXPECT_FALSE(window().MouseHookInstalled());
  // A right press elsewhere reaches its window as usual.
  SetActiveWindow(hwnd());
  run();
  EXPECT_TRUE(window().MouseHookInstalled());
  DestroyWindow(other);
  finish();
}

TEST_F(PdeckTest, AltXEndsTheProgramThroughTheAcceleratorTable) {
  // The application's own loop (which makes the main window) translates the keys.
  app_ = std::make_unique<MediaApp>(instance_);
  // Pressed before Run(), which returns only when the program ends, so the key must already be
  // waiting for its loop.
  orv::input::key_press('X', {VK_MENU});
  // Nothing in the test can move the manual clock while Run() blocks, so it has to advance by
  // itself when idle.
  orv::clock::use_manual(orv::clock::AutoAdvance::when_idle);
  EXPECT_EQ(app_->Run(), 0);
  ASSERT_NE(app_->MainWindow, nullptr);
  EXPECT_EQ(app_->MainWindow->HWindow, nullptr);
  EXPECT_TRUE(std::filesystem::exists(config_host_path()));
}

TEST_F(PdeckTest, DeviceEntriesAreNumberedWithinTheirTypeOnlyWhenItHasSeveral) {
  // Stands in for the installed devices, so the result does not depend on the machine. Types other
  // than these two report no device.
  const DeviceSource source = [](int type) -> std::vector<std::string> {
    if (type == 516) return {"cdaudio", "cdaudio2"};
    if (type == 513) return {"vcr"};
    return {};
  };
  const std::vector<DeviceEntry> entries = list_devices(instance_, source);
  ASSERT_EQ(entries.size(), 3u);
  // The 516 devices come before the 513 one, so the entries do not follow ascending type numbers.
  EXPECT_EQ(entries[0].name, "cdaudio");
  EXPECT_EQ(entries[0].menu, "CD Player 1");
  EXPECT_EQ(entries[0].label, "@BMCI_CD@T CD Player 1");
  EXPECT_EQ(entries[1].menu, "CD Player 2");
  EXPECT_EQ(entries[2].name, "vcr");
  EXPECT_EQ(entries[2].menu, "Video Recorder");  // command 802: the third entry
  EXPECT_EQ(entries[2].label, "@BMCI_VIDEO@T Video Recorder");
}

}  // namespace
}  // namespace orv::pdeck::testing
