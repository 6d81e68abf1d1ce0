// The window manager's own modal loops (menu tracking, caption drag) when the window they serve
// goes away meanwhile, and focus and capture of windows that die.
#include "gui_fixture.h"

#include <platform/clock.h>

namespace {

using namespace orv::gui_testing;
namespace input = orv::input;

constexpr UINT kDestroyOwner = WM_USER + 1;
constexpr UINT kLate = WM_USER + 2;
constexpr orv::clock::Micros kLateAt = 10'000'000;

class ModalLoopTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    orv::clock::use_manual(orv::clock::AutoAdvance::when_idle);
  }
  // `killer` destroys `victim` when it receives kDestroyOwner, posted 1 ms from now; a message
  // at kLateAt is the only other thing that could end a loop still waiting.
  static void destroy_soon(HWND killer, HWND victim) {
    log().react = [killer, victim](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (hwnd == killer && message == kDestroyOwner) DestroyWindow(victim);
      return std::nullopt;
    };
    orv::clock::schedule_at(orv::clock::now_us() + 1000, [killer] { PostMessage(killer, kDestroyOwner, 0, 0); });
    orv::clock::schedule_at(kLateAt, [] { PostMessage(nullptr, kLate, 0, 0); });
  }
};

TEST_F(ModalLoopTest, APopupMenuClosesAtOnceWhenItsOwnerIsDestroyedMeanwhile) {
  HWND owner = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 400, 300});
  HWND other = make(WS_POPUP, {0, 0, 10, 10});
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 110, "&Start");
  run();
  destroy_soon(other, owner);
  TrackPopupMenu(popup, 0, 220, 200, 0, owner, nullptr);
  EXPECT_LT(orv::clock::now_us(), kLateAt);
  EXPECT_FALSE(IsWindow(owner));
  EXPECT_EQ(FindWindow("#32768", nullptr), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyMenu(popup);
}

TEST_F(ModalLoopTest, ACaptionDragEndsAtOnceWhenItsWindowIsDestroyedMeanwhile) {
  HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 300, 250}, nullptr, 0, "Drag me");
  HWND other = make(WS_POPUP, {0, 0, 10, 10});
  run();
  destroy_soon(other, w);
  input::press(150, 110);  // on the caption: the drag loop starts when this is read
  input::mouse_move(200, 135);
  run();
  EXPECT_LT(orv::clock::now_us(), kLateAt);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ModalLoopTest, FocusAndCaptureInsideADestroyedWindowAreCleared) {
  HWND top = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 400, 300});
  HWND child = make(WS_CHILD | WS_VISIBLE, {10, 10, 100, 100}, top, 1);
  HWND grandchild = make(WS_CHILD | WS_VISIBLE, {10, 10, 50, 50}, child, 2);
  run();
  SetFocus(grandchild);
  SetCapture(grandchild);
  ASSERT_EQ(GetFocus(), grandchild);
  DestroyWindow(child);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GetFocus(), top);
  // A capture taken while the window is being destroyed goes with it too.
  HWND popup = make(WS_POPUP | WS_VISIBLE, {500, 100, 600, 200});
  log().react = [popup](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (hwnd == popup && message == WM_DESTROY) SetCapture(popup);
    return std::nullopt;
  };
  DestroyWindow(popup);
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
