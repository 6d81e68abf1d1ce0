// PDECK's string table, menus, key table and dialog templates, as the program loads them.
#include <gtest/gtest.h>
#include <platform/bwcc.h>
#include <platform/dialogs.h>
#include <platform/input.h>
#include <platform/resource_data.h>
#include <platform/user.h>
#include <platform/user_gui.h>

#include <resources/pdeck/resources.h>

#include <string>
#include <utility>
#include <vector>

#include "support/manual_clock.h"

namespace {

// Asks for PDECK's resources through the platform's Windows-style calls and compares what comes
// back with tables written out in each test. Strings and menus are read back directly, while the
// key table is exercised by pressing keys at a real window whose procedure logs the commands it
// gets. Dialogs are created from their templates and searched for control numbers, and the film is
// checked by its size and first bytes. The tests get their module handle here, and a null handle
// is reported as a failure without stopping the test.
HINSTANCE pdeck() {
  const HINSTANCE instance = orv::pdeck::resources::register_resources();
  EXPECT_NE(instance, nullptr);
  return instance;
}

std::string load(UINT id) {
  // Zero-filled, so a number that loads nothing comes back as an empty string, which the range
  // checks below rely on. With 256 bytes, a text of more than 255 characters could not come back
  // whole.
  char buffer[256] = {};
  LoadString(pdeck(), id, buffer, sizeof buffer);
  return buffer;
}

TEST(PdeckStrings, EveryTextTheProgramLoadsByNumber) {
  const std::pair<UINT, const char*> kTexts[] = {
      {100, "&File"}, {101, "&Playback"}, {102, "&Help"}, {103, "&Device"}, {104, "&Settings"},
      {116, "MCI Error"},
      {117, "An error occured initializing the MCI device. Please check Drivers in the Control Panel."},
      {119, "Unable to load MCI driver."},
      {121, "There is no MCI device linked to file extension %s. Please check Drivers in the Control Panel."},
      {130, "No driver for Midi I/O installed!  Please install the driver for your Midi device and try again."},
      {144, "Unknown File Format"}, {145, "File %s is not a valid Orvane Program file."},
      {146, "Load Program"}, {147, "Save Program"}, {148, "CD Player"}, {149, "Video Player"},
      {150, "Dat Recorder"}, {151, "Video Recorder"}, {152, "Videodisc Player"}, {153, "Load Media File"},
      {154, "File&type:"}, {155, "&Devicetype:"}, {156, "&List of files:"},
      {157, "Wavetable file for Wavetable Synthesis not found. Please check the Wavetable path."},
      {158, "Wavetable Not Found"}, {161, "@BMCI_CD@T CD Player"}, {162, "@BMCI_OVL@T Video Player"},
      {163, "@BMCI_DAT@T Dat Recorder"}, {164, "@BMCI_VIDEO@T Video Recorder"},
      {165, "@BMCI_VDISC@T Videodisc Player"}, {176, "&Tracks:"}, {177, "Invalid path to Wavetable file!"},
      {178, "Invalid path"}, {179, "Track %i: %s"}, {32520, " Harddisk"}, {32521, " Floppy"},
      {32522, " Net drive"}, {32528, "File Not Found"},
      {32529, "File %s not found. Please specify correct filename and drive."}, {32530, "File Exists."},
      {32531, "File %s exists. Do you want to overwrite?"}, {32532, "In/ Out Error"},
      {32535, "Too many open files. Check the entry FILES= in your CONFIG.SYS file."},
      {32539, "An unknown I/ O  error occured accessing file %s."}, {32540, "Unable to open file %s."},
      {32541, "Numer must be between %li and %li!"}, {32542, "Out Of Range"}, {32544, " all files "},
      {32548, " Orvane Track files "}, {32557, " Rol- files"},
      {32576, "Insufficient space on drive %s: for writing file %s!"}, {32577, "Drive Full"},
      {32608, " Orvane program files  "}, {32609, " Text files  "}, {32617, "File Name Too Long"},
      {32623, "File Not Erased"},
      {32624, "Not enough free system resources for opening this window. Please close other windows and try again."},
      {32625, "Out Of System Resources"}, {32628, " Tagged Image file format "},
  };
  // The comparison is exact: blanks at either end, the & before a shortcut letter and the %s or
  // %li placeholders all count.
  for (const auto& [id, text] : kTexts) EXPECT_EQ(load(id), text) << "string " << id;
  // Every number of the ranges the program loads from is present.
  for (UINT id = 116; id <= 130; ++id) EXPECT_FALSE(load(id).empty()) << "string " << id;
  for (UINT id = 144; id <= 158; ++id) EXPECT_FALSE(load(id).empty()) << "string " << id;
  // These ranges only ask for some text, so they also cover numbers that the table above does not
  // spell out. 32543 is left out of the check, not required to be absent.
  for (UINT id = 32528; id <= 32559; ++id) {
    if (id != 32543) {
      EXPECT_FALSE(load(id).empty()) << "string " << id;
    }
  }
  for (UINT id = 32615; id <= 32628; ++id) EXPECT_FALSE(load(id).empty()) << "string " << id;
}

// One expected menu line. The text holds the & of the shortcut letter and, after a tab, the key
// name shown at the right; for a separator the text is not compared.
struct Item {
  int id;  // 0 for a separator
  const char* text;
};

TEST(PdeckMenus, TheFourMenusHoldTheirCommandsInOrder) {
  const std::pair<const char*, std::vector<Item>> kMenus[] = {
      {"MNU_CFILE",
       {{101, "&Open...\tF3"}, {102, "&Close"}, {0, ""}, {100, "&Program PlayDeck...\tF4"}, {0, ""},
        {24340, "E&xit Play Deck\tAlt+X"}}},
      {"MNU_CPLAY",
       {{110, "&Start\tF5"}, {111, "Sto&p\tF6"}, {117, "Pa&use\tF7"}, {0, ""},
        {112, "P&revious Track\tCtrl+Left"}, {113, "&Next Track\tCtrl+Right"}, {0, ""}, {114, "Wind &Back"},
        {115, "Wind &Forward"}, {0, ""}, {116, "&Eject/ Load Media"}, {0, ""}, {118, "&Time Mode\tF8"},
        {119, "P&layback Mode\tF9"}}},
      {"MNU_SETTINGS",
       {{120, "&Desktop..."}, {0, ""}, {121, "&Wavetable- Synthesis Parameters..."}, {0, ""},
        {122, "&Animation Parameters..."}, {0, ""}, {123, "&Picture Viewer Parameters..."}}},
      {"MNU_CHELP",
       {{902, "Inde&x\tShift+F1"}, {903, "&Using Help"}, {0, ""}, {901, "&Visual Help\tF1"}, {0, ""},
        {905, "&About Orvane PlayDeck..."}}},
  };
  for (const auto& [name, items] : kMenus) {
    // Each is loaded twice, once for the system menu and once for the popup: two menus alike.
    for (int copy = 0; copy < 2; ++copy) {
      const HMENU menu = LoadMenu(pdeck(), name);
      ASSERT_NE(menu, nullptr) << name;
      // Must stop the test on a mismatch, since the loop below uses the same index for the menu
      // and for the expected items.
      ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(items.size())) << name;
      for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const Item& want = items[static_cast<std::size_t>(i)];
        char text[256] = {};
        // Items are read by position because separators have no command number to look them up by,
        // and because position is what proves the order.
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        if (want.id == 0) {
          EXPECT_TRUE(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) << name << " " << i;
        } else {
          EXPECT_EQ(GetMenuItemID(menu, i), static_cast<UINT>(want.id)) << name << " " << i;
          EXPECT_STREQ(text, want.text) << name << " " << i;
        }
      }
      // The first copy is gone before the second is loaded, so a loader that handed out one shared
      // menu would fail on the second pass.
      DestroyMenu(menu);
    }
  }
}

// The log that key_window fills and the press helper empties and reads. It is reached through a
// function because a window procedure is a plain callback and cannot capture a local variable.
std::vector<std::pair<UINT, WPARAM>>& commands() {
  static std::vector<std::pair<UINT, WPARAM>> all;
  return all;
}

// Logs each command before handling it. The whole wParam is stored and later compared with a bare
// command number, so the test also expects nothing else to be packed into it.
LRESULT CALLBACK key_window(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND || message == WM_SYSCOMMAND) commands().emplace_back(message, wParam);
  // Answered here so that the default procedure does not start a system action of its own, such as
  // entering menu mode after an Alt key, in the middle of a key test.
  if (message == WM_SYSCOMMAND) return 0;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class PdeckKeys : public orv::testing::ManualClockTest {};

TEST_F(PdeckKeys, TheKeyTableGivesEachCommandItsKey) {
  WNDCLASS wc{};
  wc.lpfnWndProc = key_window;
  wc.lpszClassName = "PdeckKeyTest";
  RegisterClass(&wc);
  const HWND w = CreateWindow("PdeckKeyTest", "Keys", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  // Keyboard messages go to the window with the focus, so this has to come before the first key
  // press.
  SetFocus(w);
  const HACCEL keys = LoadAccelerators(pdeck(), "ACCS");
  ASSERT_NE(keys, nullptr);
  // Plays one key with its modifiers and returns the WM_COMMAND numbers it caused, in order. The
  // log is cleared first, so a result never includes commands of an earlier key.
  const auto press = [&](int key, std::initializer_list<int> modifiers) {
    commands().clear();
    orv::input::key_press(key, modifiers);
    MSG msg;
    // PeekMessage returns false once the queue is empty, which ends the loop; GetMessage would
    // wait there for another message.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A message that matches the table is turned into a command sent straight to the window. It
      // must not be dispatched as well, or the window would also see the raw key.
      if (!TranslateAccelerator(w, keys, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    std::vector<WPARAM> ids;
    for (const auto& [message, id] : commands()) {
      // System commands are logged too but dropped here: a key that produced only WM_SYSCOMMAND
      // gives an empty result.
      if (message == WM_COMMAND) ids.push_back(id);
    }
    return ids;
  };
  struct Key {
    int key;
    // The list refers to an array that lives as long as kKeys, because it is initialised in place.
    // A Key copied out of the table would not keep that array alive.
    std::initializer_list<int> modifiers;
    int command;
  };
  const Key kKeys[] = {
      {VK_F3, {}, 101},           {VK_F4, {}, 100},           {VK_F5, {}, 110},    {VK_F6, {}, 111},
      {VK_F8, {}, 118},           {VK_F9, {}, 119},           {VK_LEFT, {VK_CONTROL}, 112},
      {VK_RIGHT, {VK_CONTROL}, 113}, {'X', {VK_MENU}, 24340}, {VK_F1, {}, 901},    {VK_F1, {VK_SHIFT}, 902},
  };
  for (const Key& k : kKeys) {
    // Equality with a one-element vector means the command arrives exactly once: F3 must give
    // {101}, and neither {} nor {101, 101} passes.
    EXPECT_EQ(press(k.key, k.modifiers), std::vector<WPARAM>{static_cast<WPARAM>(k.command)}) << "key " << k.key;
  }
  // Keys that carry no command: F7 (Pause has none), the arrows without Ctrl, F1 with Ctrl.
  EXPECT_TRUE(press(VK_F7, {}).empty());
  // Ctrl+Left gives 112 above, so this shows that the entry really demands its modifier.
  EXPECT_TRUE(press(VK_LEFT, {}).empty());
  EXPECT_TRUE(press(VK_F1, {VK_CONTROL}).empty());
  DestroyWindow(w);
}

// What one template must offer. A width of 0 means that the size is not checked; otherwise both
// measures are compared with the template's own cx and cy, not with pixels.
struct DialogIds {
  const char* name;
  int width;
  int height;
  std::vector<int> ids;
};

// True for WM_INITDIALOG lets the dialog manager set the first focus; false for the rest leaves
// them to default handling.
BOOL CALLBACK quiet_dialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

class PdeckDialogs : public orv::testing::ManualClockTest {};

TEST_F(PdeckDialogs, EveryTemplateOpensWithTheControlsTheProgramAddresses) {
  const DialogIds kDialogs[] = {
      {"DIAL_DESKTOP", 0, 0, {1, 2, 998, 101, 102, 103, 104, 105, 106, 107, 108}},
      {"DIAL_WAVESYN", 0, 0, {1, 2, 998, 102, 103, 104, 105, 106, 107, 130}},
      {"DIAL_ANIMATION", 0, 0, {1, 2, 998, 101, 102, 103, 106, 107, 108, 109, 110}},
      {"DIAL_PICTURES", 0, 0, {1, 2, 998, 101, 102, 103, 104, 105, 106, 107, 108}},
      {"DIAL_PLAYLIST", 0, 0, {1, 2, 998, 101, 102, 103, 104, 105, 106, 108, 109, 110, 111, 112, 113, 114, 115, 130, 131}},
      {"DIAL_INFO", 0, 0, {2, 105}},
      {"FILEDIAL", 243, 164, {1, 2, 101, 102, 103, 104, 105, 106, 107, 992, 993, 994, 998}},
      {"DIRDIAL", 154, 120, {1, 2, 102, 103, 107, 998}},
  };
  for (const DialogIds& d : kDialogs) {
    const orv::dialogs::DialogTemplate* t = orv::dialogs::find_dialog(pdeck(), d.name);
    ASSERT_NE(t, nullptr) << d.name;
    EXPECT_EQ(t->class_name, BORDLGCLASS) << d.name;
    if (d.width != 0) {
      EXPECT_EQ(t->cx, d.width) << d.name;
      EXPECT_EQ(t->cy, d.height) << d.name;
    }
    // Creates a modeless dialog, so the call returns at once and the controls can be inspected
    // without a message loop.
    const HWND dialog = CreateDialogParam(pdeck(), d.name, nullptr, quiet_dialog, 0);
    ASSERT_NE(dialog, nullptr) << d.name;
    for (int id : d.ids) EXPECT_NE(GetDlgItem(dialog, id), nullptr) << d.name << " control " << id;
    // Every control lies inside the dialog.
    RECT client{};
    GetClientRect(dialog, &client);
    for (int id : d.ids) {
      // The exception goes by number, so it covers control 107 in each dialog that lists it.
      if (id == 107) continue;  // the dividing line runs past both edges on purpose
      RECT r{};
      GetWindowRect(GetDlgItem(dialog, id), &r);
      // The window rectangle is in screen coordinates and has to be converted before it can be
      // compared with the client area. Its right and bottom edges lie just outside the control, so
      // a corner equal to the client edge still fits.
      POINT corner{r.right, r.bottom};
      ScreenToClient(dialog, &corner);
      EXPECT_LE(corner.x, client.right) << d.name << " control " << id;
      EXPECT_LE(corner.y, client.bottom) << d.name << " control " << id;
    }
    DestroyWindow(dialog);
  }
}

}  // namespace

namespace {

TEST(PdeckFilm, TheAboutFilmIsAnAnimationResourceOfPdeck) {
  // The resource is found by the number 1 under a type given as a string, so both parts of that
  // pair must stay as they are registered.
  const HRSRC found = FindResource(pdeck(), MAKEINTRESOURCE(1), "ANIMATION");
  ASSERT_NE(found, nullptr);
  const HGLOBAL loaded = LoadResource(pdeck(), found);
  const auto* bytes = static_cast<const char*>(LockResource(loaded));
  ASSERT_NE(bytes, nullptr);
  EXPECT_GT(SizeofResource(pdeck(), found), 43u);
  // Six bytes are taken by count, since resource data need not end in a zero.
  EXPECT_EQ(std::string(bytes, 6), "Z&QFLM");
  UnlockResource(loaded);
  FreeResource(loaded);
}

}  // namespace
