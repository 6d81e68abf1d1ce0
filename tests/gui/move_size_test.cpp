// Dragging a window by its caption (and sizing it by its frame): the window follows the mouse.
#include "gui_fixture.h"

#include <platform/clock.h>

namespace {

using namespace orv::gui_testing;
namespace input = orv::input;

class MoveSizeTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The drag loop waits for input; the clock runs the rest of the gesture.
    orv::clock::use_manual(orv::clock::AutoAdvance::when_idle);
  }
};

TEST_F(MoveSizeTest, DraggingTheCaptionMovesTheWindowWithTheMouse) {
  HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 300, 250}, nullptr, 0, "Drag me");
  run();
  const std::uint32_t desktop = sys(COLOR_BACKGROUND);
  ASSERT_EQ(pixel(400, 300), desktop);
  RECT during{};
  std::uint32_t old_place_during_drag = 0;
  orv::clock::schedule_at(orv::clock::now_us() + 1000, [&] {
    // Mid-drag the window is where the mouse took it, and its old place shows the desktop.
    GetWindowRect(w, &during);
    old_place_during_drag = pixel(101, 101);
    input::release(250, 160);
  });
  log().clear();
  input::press(150, 110);  // on the caption
  input::mouse_move(200, 135);
  input::mouse_move(250, 160);
  run();
  EXPECT_EQ(during.left, 200);
  EXPECT_EQ(during.top, 150);
  EXPECT_EQ(old_place_during_drag, desktop);
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 150);
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(log().first(w, WM_SYSCOMMAND)->wParam, SC_MOVE | HTCAPTION);
  run();
  EXPECT_EQ(pixel(250, 250), sys(COLOR_WINDOW));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MoveSizeTest, EscapeLeavesTheWindowAndTheSizingFrameResizes) {
  HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 300, 250}, nullptr, 0, "Size me");
  run();
  log().clear();
  orv::clock::schedule_at(orv::clock::now_us() + 1000, [&] { input::key_press(VK_ESCAPE); });
  input::press(150, 110);
  input::mouse_move(250, 200);
  run();
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 100);  // moved with the mouse, then put back
  EXPECT_EQ(log().of(w, {WM_MOVE}).size(), 2u);
  input::release(250, 200);
  run();

  orv::clock::schedule_at(orv::clock::now_us() + 1000, [&] { input::release(349, 279); });
  input::press(299, 249);  // the bottom-right corner of the sizing frame
  input::mouse_move(349, 279);
  run();
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 350);
  EXPECT_EQ(r.bottom, 280);
}

TEST_F(MoveSizeTest, AClickOnAnIconOpensItsSystemMenuWhereADragMovesIt) {
  HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 300, 250}, nullptr, 0, "Icon");
  ShowWindow(w, SW_MINIMIZE);
  run();
  WINDOWPLACEMENT p{};
  GetWindowPlacement(w, &p);
  const POINT icon{p.ptMinPosition.x + 16, p.ptMinPosition.y + 16};
  auto system_menus = [&] {
    int n = 0;
    for (const Logged& l : log().all) {
      n += l.hwnd == w && l.message == WM_INITMENUPOPUP && HIWORD(static_cast<DWORD>(l.lParam)) == 1;
    }
    return n;
  };
  log().clear();
  input::click(icon.x, icon.y);
  input::key_press(VK_ESCAPE);
  run();
  EXPECT_EQ(system_menus(), 1);
  EXPECT_TRUE(IsIconic(w));

  log().clear();
  advance_ms(1000);  // not a double click
  input::drag(icon, POINT{icon.x + 40, icon.y - 40});
  run();
  EXPECT_EQ(system_menus(), 0);
  GetWindowPlacement(w, &p);
  EXPECT_EQ(p.ptMinPosition.x + 16, icon.x + 40);
  DestroyWindow(w);
}

TEST_F(MoveSizeTest, ADoubleClickOnAnIconRestoresItsWindowWhereASlowSecondClickOnlyClosesTheMenu) {
  // The icon sits at the bottom of the screen: its menu must open above it, or the second press
  // would land on a menu item.
  HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 300, 250}, nullptr, 0, "Icon");
  ShowWindow(w, SW_MINIMIZE);
  run();
  WINDOWPLACEMENT p{};
  GetWindowPlacement(w, &p);
  const POINT icon{p.ptMinPosition.x + 16, p.ptMinPosition.y + 16};
  input::click(icon.x, icon.y);
  advance_ms(1000);
  input::click(icon.x, icon.y);
  run();
  EXPECT_TRUE(IsIconic(w));
  advance_ms(1000);
  input::double_click(icon.x, icon.y);
  for (int i = 0; i < 3; ++i) input::key_press(VK_ESCAPE);  // closes what a missed double click left open
  run();
  EXPECT_FALSE(IsIconic(w));
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.bottom, 250);
  DestroyWindow(w);
}

}  // namespace
