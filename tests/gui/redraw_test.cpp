// Regions and RedrawWindow: what gets painted, and when; the desktop window.
#include "gui_fixture.h"

namespace {

using namespace orv::gui_testing;

class RedrawTest : public GuiTest {
 protected:
  // Paints every WM_PAINT of `target` with the colour `colour` holds at that moment.
  static void paint_with(HWND target, const COLORREF* colour) {
    log().react = [=, previous = log().react](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
      if (hwnd == target && message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH brush = CreateSolidBrush(*colour);
        RECT rc{};
        GetClientRect(hwnd, &rc);
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
      }
      return previous ? previous(hwnd, message, wParam, lParam) : std::nullopt;
    };
  }
  static constexpr COLORREF kRed = RGB(255, 0, 0);
  static constexpr COLORREF kGreen = RGB(0, 255, 0);
};

TEST_F(RedrawTest, InvalidateRgnPaintsTheRegionOnly) {
  COLORREF colour = kRed;
  HWND w = make(WS_POPUP | WS_VISIBLE, {100, 100, 200, 200}, nullptr, 0, "", kPlainClass);
  paint_with(w, &colour);
  run();
  colour = kGreen;
  // Two corners of the window: their bounding box is the whole window, the region is not.
  HRGN region = CreateRectRgn(0, 0, 20, 20);
  HRGN other = CreateRectRgn(80, 80, 100, 100);
  CombineRgn(region, region, other, RGN_OR);
  EXPECT_TRUE(InvalidateRgn(w, region, FALSE));
  run();
  EXPECT_EQ(pixel(105, 105), rgb(0, 255, 0));
  EXPECT_EQ(pixel(195, 195), rgb(0, 255, 0));
  EXPECT_EQ(pixel(150, 150), rgb(255, 0, 0));
  EXPECT_EQ(pixel(195, 105), rgb(255, 0, 0));

  // Validating part of it leaves the rest to paint.
  colour = kRed;
  InvalidateRgn(w, region, FALSE);
  ValidateRgn(w, other);
  run();
  EXPECT_EQ(pixel(105, 105), rgb(255, 0, 0));
  EXPECT_EQ(pixel(195, 195), rgb(0, 255, 0));
  colour = kGreen;
  EXPECT_TRUE(InvalidateRgn(w, nullptr, FALSE));  // null: everything
  run();
  EXPECT_EQ(pixel(150, 150), rgb(0, 255, 0));
  EXPECT_FALSE(InvalidateRgn(w, reinterpret_cast<HRGN>(w), FALSE)) << "not a region";
  DeleteObject(region);
  DeleteObject(other);
}

TEST_F(RedrawTest, RedrawWindowFlagsChooseWhatAndWhen) {
  COLORREF colour = kRed;
  HWND parent = make(WS_POPUP | WS_VISIBLE, {100, 100, 300, 300}, nullptr, 0, "", kPlainClass);
  HWND child = make(WS_CHILD | WS_VISIBLE, {50, 50, 150, 150}, parent, 1, "", kPlainClass);
  paint_with(parent, &colour);
  paint_with(child, &colour);
  run();
  colour = kGreen;
  log().clear();

  // At once, the parent only: the child keeps its pixels.
  RECT part{40, 40, 70, 70};
  EXPECT_TRUE(RedrawWindow(parent, &part, nullptr, RDW_INVALIDATE | RDW_UPDATENOW));
  EXPECT_EQ(pixel(145, 145), rgb(0, 255, 0));
  EXPECT_EQ(pixel(165, 165), rgb(255, 0, 0)) << "the child was not asked";
  EXPECT_EQ(pixel(175, 145), rgb(255, 0, 0)) << "outside the rectangle";
  EXPECT_EQ(log().of(child, {WM_PAINT}).size(), 0u);

  // With the children: the same rectangle reaches into the child's corner, in its coordinates.
  EXPECT_TRUE(RedrawWindow(parent, &part, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW));
  EXPECT_EQ(pixel(165, 165), rgb(0, 255, 0));
  EXPECT_EQ(pixel(175, 175), rgb(255, 0, 0));

  // Without RDW_UPDATENOW nothing is drawn until the queue paints; RDW_VALIDATE takes it back.
  colour = kRed;
  RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  EXPECT_EQ(pixel(145, 145), rgb(0, 255, 0));
  RedrawWindow(parent, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
  log().clear();
  run();
  EXPECT_TRUE(log().of(nullptr, {WM_PAINT}).empty());

  // RDW_ERASENOW erases at once and leaves the paint for later.
  RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW);
  EXPECT_EQ(log().of(parent, {WM_ERASEBKGND, WM_PAINT}), (std::vector<UINT>{WM_ERASEBKGND}));
  run();
  EXPECT_EQ(log().of(parent, {WM_ERASEBKGND, WM_PAINT}), (std::vector<UINT>{WM_ERASEBKGND, WM_PAINT}));

  // The frame is drawn again only when asked.
  HWND framed = make(WS_POPUP | WS_BORDER | WS_VISIBLE, {320, 100, 400, 180});
  run();
  log().clear();
  RedrawWindow(framed, nullptr, nullptr, RDW_INVALIDATE);
  run();
  EXPECT_EQ(log().of(framed, {WM_NCPAINT, WM_PAINT}), (std::vector<UINT>{WM_PAINT}));
  RedrawWindow(framed, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
  run();
  EXPECT_EQ(log().of(framed, {WM_NCPAINT, WM_PAINT}), (std::vector<UINT>{WM_PAINT, WM_NCPAINT, WM_PAINT}));
  EXPECT_FALSE(RedrawWindow(reinterpret_cast<HWND>(std::uintptr_t{0x7777}), nullptr, nullptr, RDW_INVALIDATE));
}

TEST_F(RedrawTest, TheDesktopWindowIsTheScreen) {
  HWND desktop = GetDesktopWindow();
  ASSERT_NE(desktop, nullptr);
  EXPECT_TRUE(IsWindow(desktop));
  EXPECT_EQ(GetDesktopWindow(), desktop);
  RECT r{};
  ASSERT_TRUE(GetWindowRect(desktop, &r));
  EXPECT_EQ(r.right, orv::gdi::screen().width());
  EXPECT_EQ(r.bottom, orv::gdi::screen().height());
  HWND w = make(WS_POPUP | WS_VISIBLE, {100, 100, 200, 200});
  EXPECT_NE(w, desktop);
  run();

  // Its context draws on the whole screen, over windows too.
  HDC dc = GetDC(desktop);
  ASSERT_NE(dc, nullptr);
  SetPixel(dc, 150, 150, RGB(1, 2, 3));
  ReleaseDC(desktop, dc);
  EXPECT_EQ(pixel(150, 150), rgb(1, 2, 3));
  // Redrawing it repaints everything.
  RedrawWindow(desktop, nullptr, nullptr, RDW_INVALIDATE);
  run();
  EXPECT_EQ(pixel(150, 150), sys(COLOR_WINDOW));
}

}  // namespace
