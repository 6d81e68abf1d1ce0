/*
 * Creates static frame controls under a parent that answers the colour message with a green brush,
 * spoils each one with red and repaints it, then reads the screen back to tell the inside from the
 * border.
 */
#include "controls_fixture.h"

namespace orv::testing {
namespace {

class StaticTest : public ControlsTest {};

TEST_F(StaticTest, FramesPaintTheirInsideInTheParentsStaticColour) {
  struct Row {
    DWORD type;
    int frame_colour;
  };
  const Row rows[] = {
      {SS_BLACKFRAME, COLOR_WINDOWFRAME}, {SS_GRAYFRAME, COLOR_BACKGROUND}, {SS_WHITEFRAME, COLOR_WINDOW}};
  // Static storage lets the lambda below use the brush without capturing it.
  static const HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
  parent_log().colour = [](HDC, WORD type) {
    return type == CTLCOLOR_STATIC ? reinterpret_cast<LRESULT>(green) : LRESULT{0};
  };
  HWND parent = make_parent();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    HWND frame = make_control(parent, "STATIC", "", row.type, 5, {20, 20, 80, 60});
    orv::input::run_until_idle();
    // Whatever was there before (red) is painted over.
    HDC dc = GetDC(frame);
    RECT all{0, 0, 60, 40};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    ReleaseDC(frame, dc);
    DeleteObject(red);
    InvalidateRect(frame, nullptr, TRUE);
    orv::input::run_until_idle();
    const gdi::Surface screen = orv::input::capture_screen();
    // The frame runs from (20, 20) to (80, 60), so (50, 40) is its centre and (20, 40) lies on its
    // left edge.
    EXPECT_EQ(screen.at(50, 40), gdi::xrgb(0, 160, 0));
    EXPECT_EQ(screen.at(20, 40), gdi::xrgb_of(GetSysColor(row.frame_colour)));
    DestroyWindow(frame);
  }
}

}  // namespace
}  // namespace orv::testing
