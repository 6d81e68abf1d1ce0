// What the user can do to a window while a modal message box or dialog it owns is open.
#include "controls_fixture.h"

#include "controls/message_box.h"

namespace orv::testing {
namespace {

using orv::controls::BoxLook;
using orv::controls::run_message_box;

class ModalityTest : public ControlsTest {
 protected:
  // Runs from inside the box's own loop, once.
  static std::function<void()>& during_box() {
    static std::function<void()> f;
    return f;
  }
  static void start_during_box(std::function<void()> f) {
    during_box() = std::move(f);
    SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT id, DWORD) {
      KillTimer(nullptr, id);
      during_box()();
    });
  }
  void TearDown() override {
    during_box() = nullptr;
    ControlsTest::TearDown();
  }
};

TEST_F(ModalityTest, TheOwnerUnderAMessageBoxTakesNoClickNoCloseAndStaysInactive) {
  HWND owner = make_parent();
  HWND button = make_control(owner, "BUTTON", "Play", BS_PUSHBUTTON, 7);
  RECT at{};
  GetWindowRect(button, &at);
  HWND active_after_click = nullptr;
  start_during_box([&] {
    orv::input::click((at.left + at.right) / 2, (at.top + at.bottom) / 2);
    orv::input::run_until_idle();
    active_after_click = GetActiveWindow();
    orv::input::close_request(owner);  // the window manager's close
    orv::input::run_until_idle();
    orv::input::key_press(VK_F4, {VK_MENU});
  });
  EXPECT_EQ(run_message_box(owner, "Stop playing?", "Box", MB_OKCANCEL, BoxLook::plain), IDCANCEL);
  EXPECT_TRUE(parent_log().codes_from(7).empty());
  EXPECT_NE(active_after_click, owner);
  EXPECT_NE(active_after_click, nullptr);
  ASSERT_TRUE(IsWindow(owner));
  EXPECT_TRUE(IsWindowEnabled(owner));
  // Once the box is gone the same click and close work.
  orv::input::click((at.left + at.right) / 2, (at.top + at.bottom) / 2);
  orv::input::run_until_idle();
  EXPECT_EQ(parent_log().codes_from(7), std::vector<WORD>{BN_CLICKED});
  orv::input::close_request(owner);
  orv::input::run_until_idle();
  EXPECT_FALSE(IsWindow(owner));
}

TEST_F(ModalityTest, AQuitRequestClosesTheFirstUnownedWindowEvenWhenItIsDisabled) {
  HWND main = make_parent();
  HWND later = make_parent({420, 0, 500, 80});
  EnableWindow(main, FALSE);  // as under a modal box
  orv::input::quit_request();
  orv::input::run_until_idle();
  EXPECT_FALSE(IsWindow(main));
  EXPECT_TRUE(IsWindow(later));
  DestroyWindow(later);
}

}  // namespace
}  // namespace orv::testing
