#include "controls_fixture.h"

#include <platform/clock.h>

namespace orv::testing {
namespace {

using Codes = std::vector<std::string>;

// A vertical bar 16 wide and 200 high at (10, 10) of a parent at the screen's origin: arrow boxes
// of 16 at both ends, a track from 16 to 184 and a 16-pixel thumb, so the thumb of a 0..100
// range begins at 16 + 152 * position / 100.
class ScrollBarTest : public ControlsTest {
 protected:
  HWND bar(DWORD style = SBS_VERT, RECT where = {10, 10, 26, 210}) {
    parent_ = make_parent();
    HWND h = make_control(parent_, "SCROLLBAR", "", style, 301, where);
    SetScrollRange(h, SB_CTL, 0, 100, FALSE);
    return h;
  }
  static Codes& scrolls() { return parent_log().scrolls; }
  static Codes take() {
    orv::input::run_until_idle();
    return std::exchange(parent_log().scrolls, {});
  }
  HWND parent_ = nullptr;
};

TEST_F(ScrollBarTest, RangeAndPositionAreKeptConsistent) {
  parent_ = make_parent();
  HWND h = make_control(parent_, "SCROLLBAR", "", SBS_HORZ, 301);
  int lo = -1;
  int hi = -1;
  GetScrollRange(h, SB_CTL, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0) << "a new control has an empty range";
  EXPECT_EQ(SetScrollPos(h, SB_CTL, 5, FALSE), 0);
  EXPECT_EQ(GetScrollPos(h, SB_CTL), 0) << "an empty range holds only 0";

  SetScrollRange(h, SB_CTL, 10, 40, FALSE);
  EXPECT_EQ(GetScrollPos(h, SB_CTL), 10) << "the position moves into the new range";
  EXPECT_EQ(SetScrollPos(h, SB_CTL, 25, TRUE), 10);
  EXPECT_EQ(SetScrollPos(h, SB_CTL, 99, TRUE), 25);
  EXPECT_EQ(GetScrollPos(h, SB_CTL), 40);
  EXPECT_EQ(SetScrollPos(h, SB_CTL, -7, TRUE), 40);
  EXPECT_EQ(GetScrollPos(h, SB_CTL), 10);
  SetScrollRange(h, SB_CTL, 0, 20, FALSE);
  GetScrollRange(h, SB_CTL, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 20);
  EXPECT_EQ(GetScrollPos(h, SB_CTL), 10);

  // Windows that are not scroll bar controls have no bar these calls reach.
  EXPECT_EQ(SetScrollPos(parent_, SB_CTL, 3, FALSE), 0);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 0);
  GetScrollRange(parent_, SB_CTL, &lo, &hi);
  EXPECT_EQ(hi, 0);
}

TEST_F(ScrollBarTest, ClicksOnArrowsAndTrackReportTheirCodes) {
  HWND h = bar();
  SetScrollPos(h, SB_CTL, 50, FALSE);  // thumb from 92 to 108
  struct Case {
    int y;  // in the bar
    Codes codes;
  };
  const Case cases[] = {
      {4, {"V0", "V8"}},     // top arrow: a line up
      {195, {"V1", "V8"}},   // bottom arrow: a line down
      {50, {"V2", "V8"}},    // above the thumb: a page up
      {150, {"V3", "V8"}},   // below it: a page down
      {100, {"V4@50", "V8"}},  // the thumb, not moved: its own position
  };
  for (const auto& c : cases) {
    orv::input::click(18, 10 + c.y);
    EXPECT_EQ(take(), c.codes) << c.y;
  }
  EXPECT_EQ(GetScrollPos(h, SB_CTL), 50) << "the program moves the bar, not the click";
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndDropsWithoutMovingTheBar) {
  HWND h = bar();
  orv::input::drag({18, 10 + 24}, {18, 10 + 24 + 76});  // taken at its middle, moved by half the room
  const Codes codes = take();
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ((Codes{codes.end() - 3, codes.end()}), (Codes{"V5@50", "V4@50", "V8"}));
  for (std::size_t i = 0; i + 3 < codes.size(); ++i) EXPECT_EQ(codes[i].substr(0, 3), "V5@") << i;
  EXPECT_EQ(GetScrollPos(h, SB_CTL), 0);

  // Past the ends the thumb stops at the range's limits; the horizontal bar reports WM_HSCROLL.
  DestroyWindow(parent_);
  HWND across = bar(SBS_HORZ, {10, 10, 210, 26});
  SetScrollRange(across, SB_CTL, 20, 30, FALSE);
  SetScrollPos(across, SB_CTL, 30, FALSE);  // thumb from 168 to 184
  orv::input::drag({10 + 176, 18}, {10 + 300, 18});
  EXPECT_EQ(take(), (Codes{"H4@30", "H8"})) << "no further than the end";
  orv::input::drag({10 + 176, 18}, {0, 18});
  const Codes back = take();
  ASSERT_GE(back.size(), 3u);
  EXPECT_EQ((Codes{back.end() - 3, back.end()}), (Codes{"H5@20", "H4@20", "H8"}));
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsWhileTheCursorStaysOnIt) {
  orv::clock::use_manual(orv::clock::AutoAdvance::never);
  bar();
  orv::input::press(18, 205);
  EXPECT_EQ(take(), (Codes{"V1"}));
  advance_ms(399);
  EXPECT_EQ(take(), Codes{});
  advance_ms(1);
  EXPECT_EQ(take(), (Codes{"V1"}));
  advance_ms(100);
  EXPECT_EQ(take(), (Codes{"V1"}));
  orv::input::mouse_move(18, 100);  // off the arrow: it waits
  EXPECT_EQ(take(), Codes{});
  advance_ms(300);
  EXPECT_EQ(take(), Codes{});
  orv::input::mouse_move(18, 205);
  EXPECT_EQ(take(), Codes{});
  advance_ms(100);
  EXPECT_EQ(take(), (Codes{"V1"}));
  orv::input::release(18, 205);
  EXPECT_EQ(take(), (Codes{"V8"}));
  advance_ms(1000);
  EXPECT_EQ(take(), Codes{});
}

TEST_F(ScrollBarTest, KeysScrollAndEndWhenReleased) {
  HWND h = bar(SBS_HORZ | WS_TABSTOP, {10, 10, 210, 26});
  EXPECT_EQ(SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
  struct Case {
    int vk;
    const char* code;
  };
  const Case cases[] = {{VK_LEFT, "H0"}, {VK_UP, "H0"},   {VK_RIGHT, "H1"}, {VK_DOWN, "H1"},
                        {VK_PRIOR, "H2"}, {VK_NEXT, "H3"}, {VK_HOME, "H6"},  {VK_END, "H7"}};
  for (const auto& c : cases) {
    send_key(h, c.vk);
    EXPECT_EQ(take(), (Codes{c.code, "H8"})) << c.vk;
  }
  send_key(h, 'A', 'a');
  EXPECT_EQ(take(), Codes{});
}

TEST_F(ScrollBarTest, TheThumbIsPaintedAtThePosition) {
  HWND h = bar();
  // The thumb's lit top edge, one row below its frame, is where the plain track would be.
  const auto lit = [&](int y) { return orv::input::capture_window(h).at(6, y) == gdi::xrgb_of(GetSysColor(COLOR_BTNHIGHLIGHT)); };
  orv::input::run_until_idle();
  EXPECT_TRUE(lit(17));
  EXPECT_FALSE(lit(169));
  SetScrollPos(h, SB_CTL, 100, TRUE);
  orv::input::run_until_idle();
  EXPECT_FALSE(lit(17));
  EXPECT_TRUE(lit(169));
  SetScrollRange(h, SB_CTL, 0, 0, TRUE);
  orv::input::run_until_idle();
  EXPECT_FALSE(lit(169)) << "an empty range has no thumb";
}

}  // namespace
}  // namespace orv::testing
