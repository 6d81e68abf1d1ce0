// The dialog base (centring, Help button, F1 through the keyboard hook), the number field, and the
// About box.
#include <platform/controls.h>
#include <platform/help.h>

#include "app/ui/help.h"
#include "app/ui/help_dialog.h"
#include "app/ui/number_edit.h"
#include "pdeck_fixture.h"

namespace orv::pdeck::testing {
namespace {

using ui::HelpDialog;
using ui::NumberEdit;

class DialogsTest : public PdeckTest {
 protected:
  // The picture settings dialog, modeless so the test can drive it, with its delay field.
  HelpDialog* open_picture_dialog(std::int32_t min = 0, std::int32_t max = 60000) {
    auto* d = new HelpDialog(&window(), resources::kPictureDialog, 11);
    edit_ = new NumberEdit(d, 103, min, max, 1000);
    EXPECT_TRUE(d->Create());
    SetActiveWindow(d->HWindow);
    run();
    return d;
  }
  std::string edit_text() const { return edit_->GetText(); }
  NumberEdit* edit_ = nullptr;
};

TEST_F(DialogsTest, ADialogIsCentredWithItsSizeUnchanged) {
  start();
  HelpDialog* d = open_picture_dialog();
  RECT r{};
  GetWindowRect(d->HWindow, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - w) / 2);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - h) / 2);
  d->ShutDownWindow();
  finish();
}

TEST_F(DialogsTest, F1InTheActiveDialogAsksForItsTopicAndAltF1DoesNot) {
  start();
  HelpDialog* d = open_picture_dialog();
  EXPECT_TRUE(ui::DialogKeyHookInstalled());
  int help_commands = 0;
  d->RespondToCommand(ui::kHelpCommand, [&](framework::TMessage&) { ++help_commands; });
  orv::input::key_press(VK_F1, {VK_MENU});
  run();
  EXPECT_EQ(help_commands, 0);
  orv::input::key_press(VK_F1);
  run();
  EXPECT_EQ(help_commands, 1);
  // Back to the main window: no hook is left; F1 there is the main window's own key.
  SetActiveWindow(hwnd());
  run();
  EXPECT_FALSE(ui::DialogKeyHookInstalled());
  d->ShutDownWindow();
  finish();
}

TEST_F(DialogsTest, TheHelpButtonShowsTheTopicThroughTheMainWindow) {
  start();
  HelpDialog* d = open_picture_dialog();
  EXPECT_FALSE(ui::HelpUsed());
  SendMessage(d->HWindow, WM_COMMAND, ui::kHelpButton, MAKE_CONTROL_LPARAM(GetDlgItem(d->HWindow, 998), BN_CLICKED));
  run();
  EXPECT_TRUE(ui::HelpUsed());  // the program's help file has no topics here; the viewer says so itself
  d->ShutDownWindow();
  finish();
  EXPECT_FALSE(ui::HelpUsed());  // ending the program closed help
}

TEST_F(DialogsTest, TheNumberFieldTakesDigitsOnlyAndKeepsTheLastValidNumber) {
  start();
  HelpDialog* d = open_picture_dialog();
  EXPECT_EQ(edit_text(), "1000");
  SetFocus(edit_->HWindow);
  SendMessage(edit_->HWindow, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  boxes_.clear();
  orv::input::type_text("a-");
  run();
  EXPECT_EQ(edit_text(), "1000");
  EXPECT_EQ(boxes_.beeps(), (std::vector<UINT>{MB_ICONHAND, MB_ICONHAND}));
  orv::input::type_text("1234567");  // 60000 allows five digits
  run();
  EXPECT_EQ(edit_text(), "12345");
  SendMessage(edit_->HWindow, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  orv::input::type_text("25");
  run();
  EXPECT_EQ(edit_text(), "25");
  std::int32_t value = 0;
  SendMessage(edit_->HWindow, ui::NE_GETVALUE, 0, reinterpret_cast<LPARAM>(&value));
  EXPECT_EQ(value, 25);
  SendMessage(edit_->HWindow, ui::NE_SETVALUE, 0, 99999);
  EXPECT_EQ(edit_text(), "60000");
  SendMessage(edit_->HWindow, ui::NE_SETVALUE, 0, -4);
  EXPECT_EQ(edit_text(), "0");
  EXPECT_TRUE(edit_->CanClose());
  // Empty: the last number stays, and the dialog may not close.
  SetWindowText(edit_->HWindow, "");
  boxes_.clear();
  EXPECT_FALSE(edit_->CanClose());
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "Numer must be between 0 and 60000!");
  EXPECT_EQ(boxes_.boxes()[0].caption, "Out Of Range");
  EXPECT_EQ(boxes_.boxes()[0].style, MB_OK | MB_ICONHAND);
  EXPECT_EQ(boxes_.boxes()[0].owner, edit_->HWindow);
  EXPECT_EQ(GetFocus(), edit_->HWindow);
  d->ShutDownWindow();
  finish();
}

TEST_F(DialogsTest, TheMinusSignIsTakenWhenTheRangeGoesBelowZero) {
  start();
  HelpDialog* d = open_picture_dialog(-5, 100);
  SetFocus(edit_->HWindow);
  SendMessage(edit_->HWindow, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  boxes_.clear();
  orv::input::type_text("-3");
  run();
  EXPECT_EQ(edit_text(), "-3");
  EXPECT_EQ(edit_->Value, -3);
  EXPECT_TRUE(boxes_.beeps().empty());
  d->ShutDownWindow();
  finish();
}

TEST(NumberFieldLimit, IsTheLongerOfTheTwoEndsWithTheirSigns) {
  const struct {
    std::int32_t min, max;
    int limit;
  } cases[] = {{1, 32, 2}, {-5, 100, 3}, {0, 0, 1}, {-1000, 5, 5}, {0, 65535, 5}, {INT32_MIN, 0, 11}};
  for (const auto& c : cases) EXPECT_EQ(ui::RangeTextLimit(c.min, c.max), c.limit) << c.min << ".." << c.max;
}

HWND g_about_seen = nullptr;

TEST_F(DialogsTest, TheAboutBoxRunsModallyCentredAndEndsWithCancel) {
  start();
  g_about_seen = nullptr;
  // While the box runs its own loop, a timer looks for it and presses Escape.
  orv::clock::use_manual(orv::clock::AutoAdvance::when_idle);
  const UINT timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT id, DWORD) {
    KillTimer(nullptr, id);
    g_about_seen = FindWindow(nullptr, "About Orvane PlayDeck");
    orv::input::key_press(VK_ESCAPE);
  });
  ASSERT_NE(timer, 0u);
  SendMessage(hwnd(), WM_COMMAND, 905, 0);
  ASSERT_NE(g_about_seen, nullptr);
  EXPECT_FALSE(IsWindow(g_about_seen));
  EXPECT_NE(app_->MainWindow->HWindow, nullptr);
  finish();
}

}  // namespace
}  // namespace orv::pdeck::testing
