// A window's own scroll bars (WS_VSCROLL, WS_HSCROLL): positions, thumbs, and the messages that
// presses, holding and dragging give.
#include "gui_fixture.h"

#include <platform/clock.h>
#include <platform/controls.h>

#include <vector>

namespace {

using namespace orv::gui_testing;
namespace input = orv::input;

// Serves as the bar's thickness, the length of an arrow button and the length of the thumb; the
// tests take all three as equal.
constexpr int kArrow = 16;

class WindowScrollBarTest : public GuiTest {
 protected:
  // Leaves the vertical bar at 5 of 0..10 and the horizontal one at 0 of 0..4. run() paints the
  // window before any pixel is read, and the log is cleared last so that tests see only their own
  // messages.
  void SetUp() override {
    GuiTest::SetUp();
    orv::clock::use_manual(orv::clock::AutoAdvance::when_idle);  // the press loop waits for input
    w_ = make(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, {100, 100, 400, 340});
    SetScrollRange(w_, SB_VERT, 0, 10, TRUE);
    SetScrollPos(w_, SB_VERT, 5, TRUE);
    SetScrollRange(w_, SB_HORZ, 0, 4, TRUE);
    run();
    RECT c{};
    GetClientRect(w_, &c);
    POINT o{0, 0};
    ClientToScreen(w_, &o);
    client_ = RECT{o.x, o.y, o.x + c.right, o.y + c.bottom};
    log().clear();
  }
  // The bar's column (vertical) and row (horizontal) on the screen.
  int vx() const { return client_.right + kArrow / 2; }
  int hy() const { return client_.bottom + kArrow / 2; }
  // (code, position) of each scroll message of `message`.
  std::vector<std::pair<int, int>> reports(UINT message) const {
    std::vector<std::pair<int, int>> out;
    for (const Logged& l : log().all) {
      // The code is the whole of wParam and the position the low word of lParam. Win32 proper
      // packs both into wParam, so the two layouts must not be mixed up.
      if (l.hwnd == w_ && l.message == message) out.emplace_back(static_cast<int>(l.wParam), LOWORD(static_cast<DWORD>(l.lParam)));
    }
    return out;
  }
  void click(int x, int y) {
    input::press(x, y);
    input::release(x, y);
    run();
  }
  HWND w_ = nullptr;
  // The client area in screen coordinates, taken once in SetUp; moving or resizing w_ afterwards
  // would leave the positions derived from it out of date.
  RECT client_{};
};

TEST_F(WindowScrollBarTest, PositionsStayInTheirRangeForEachBar) {
  EXPECT_EQ(GetScrollPos(w_, SB_VERT), 5);
  EXPECT_EQ(SetScrollPos(w_, SB_VERT, 42, TRUE), 5) << "the old position";
  EXPECT_EQ(GetScrollPos(w_, SB_VERT), 10);
  EXPECT_EQ(SetScrollPos(w_, SB_HORZ, 3, FALSE), 0);
  EXPECT_EQ(GetScrollPos(w_, SB_HORZ), 3);
  // -1 lies outside the range, so a call that writes nothing shows up.
  int lo = -1;
  int hi = -1;
  GetScrollRange(w_, SB_HORZ, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 4);
  HWND plain = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {500, 100, 700, 300});
  SetScrollRange(plain, SB_VERT, 0, 10, FALSE);
  SetScrollPos(plain, SB_VERT, 5, FALSE);
  EXPECT_EQ(GetScrollPos(plain, SB_VERT), 0) << "no WS_VSCROLL, no bar";
}

TEST_F(WindowScrollBarTest, TheThumbShowsThePosition) {
  // Its black outline's lower edge, in a track otherwise of the bar's colour.
  const int track = (client_.bottom - client_.top) - 2 * kArrow;
  // The thumb travels the track less its own length. With a track of 216 that is 200, so position
  // 5 puts the lower edge 16 + 100 + 15 = 131 pixels below the client area's top, and position 0
  // puts it at 31.
  auto thumb_bottom = [&](int position) { return client_.top + kArrow + (track - kArrow) * position / 10 + kArrow - 1; };
  EXPECT_EQ(pixel(vx(), thumb_bottom(5)), sys(COLOR_WINDOWFRAME));
  EXPECT_EQ(pixel(vx(), thumb_bottom(0)), sys(COLOR_SCROLLBAR));
  SetScrollPos(w_, SB_VERT, 0, TRUE);
  run();
  EXPECT_EQ(pixel(vx(), thumb_bottom(0)), sys(COLOR_WINDOWFRAME));
  EXPECT_EQ(pixel(vx(), thumb_bottom(5)), sys(COLOR_SCROLLBAR));
}

TEST_F(WindowScrollBarTest, ClicksOnArrowsAndBesideTheThumbReportTheirCodes) {
  struct Case {
    const char* name;
    bool vertical;
    int along;  // from the bar's start: screen y for the vertical bar, x for the horizontal one
    int code;
  };
  // The thumb stands at 5 vertically, with track on both sides, but at 0 horizontally, so there
  // only the track to its right can be clicked. The horizontal bar shares the codes of the
  // vertical one: left is SB_LINEUP.
  const Case cases[] = {
      {"up arrow", true, client_.top + 4, SB_LINEUP},
      {"down arrow", true, client_.bottom - 4, SB_LINEDOWN},
      {"above the thumb", true, client_.top + kArrow + 4, SB_PAGEUP},
      {"below the thumb", true, client_.bottom - kArrow - 4, SB_PAGEDOWN},
      {"left arrow", false, client_.left + 4, SB_LINEUP},
      {"right of the thumb", false, client_.right - kArrow - 4, SB_PAGEDOWN},
  };
  for (const Case& c : cases) {
    log().clear();
    if (c.vertical) {
      click(vx(), c.along);
    } else {
      click(c.along, hy());
    }
    const std::vector<std::pair<int, int>> expected{{c.code, 0}, {SB_ENDSCROLL, 0}};
    EXPECT_EQ(reports(c.vertical ? WM_VSCROLL : WM_HSCROLL), expected) << c.name;
    EXPECT_TRUE(reports(c.vertical ? WM_HSCROLL : WM_VSCROLL).empty()) << c.name;
  }
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowScrollBarTest, HoldingAnArrowRepeatsUntilTheRelease) {
  // The first repeat after 400 ms, then every 100 ms: at 400, 500 ... 900.
  orv::clock::schedule_at(orv::clock::now_us() + 950'000, [&] { input::release(vx(), client_.bottom - 4); });
  input::press(vx(), client_.bottom - 4);
  run();
  // One report at the press, then six repeats from 400 to 900 ms. The release at 950 falls between
  // two repeats, so the count does not hang on which comes first.
  std::vector<std::pair<int, int>> expected(7, {SB_LINEDOWN, 0});
  expected.emplace_back(SB_ENDSCROLL, 0);
  EXPECT_EQ(reports(WM_VSCROLL), expected);
}

TEST_F(WindowScrollBarTest, DraggingTheThumbTracksAndEndsWithItsPosition) {
  const int track = (client_.bottom - client_.top) - 2 * kArrow;
  const int room = track - kArrow;
  const int grab = client_.top + kArrow + room * 5 / 10 + kArrow / 2;  // the thumb's middle at 5
  // Scheduled ahead because run() stays in the press loop until the release. Positions count from
  // the grabbed point: with a room of 200, 60 pixels are three steps, from 5 to 8.
  orv::clock::schedule_at(orv::clock::now_us() + 1000, [&] {
    input::mouse_move(vx() + 30, grab + room * 3 / 10);  // off the bar: still dragging
    input::release(vx() + 30, grab + room * 3 / 10);
  });
  input::press(vx(), grab);
  input::mouse_move(vx(), grab + room / 10);  // one step down
  run();
  const std::vector<std::pair<int, int>> expected{
      {SB_THUMBTRACK, 6}, {SB_THUMBTRACK, 8}, {SB_THUMBPOSITION, 8}, {SB_ENDSCROLL, 0}};
  EXPECT_EQ(reports(WM_VSCROLL), expected);
  EXPECT_EQ(GetScrollPos(w_, SB_VERT), 5) << "only the program moves the position";
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
