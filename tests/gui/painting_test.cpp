// Invalidation, WM_PAINT and WM_ERASEBKGND, contexts, covering and uncovering, the frame look.
#include "gui_fixture.h"

#include "user/display_host.h"
#include "user/gui.h"

#include <string>

namespace {

using namespace orv::gui_testing;

class PaintingTest : public GuiTest {};

// Fills its client area with `color` on every WM_PAINT.
void paint_with(HWND target, COLORREF color) {
  log().react = [=, previous = log().react](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (hwnd == target && message == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      HBRUSH brush = CreateSolidBrush(color);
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

TEST_F(PaintingTest, InvalidatedAreasPaintOnceWithTheEraseInsideBeginPaint) {
  HWND w = make(WS_POPUP | WS_VISIBLE, {100, 100, 200, 180});
  run();
  EXPECT_EQ(pixel(150, 150), sys(COLOR_WINDOW));  // the class brush erased it
  log().clear();
  run();
  EXPECT_TRUE(log().of(w, {WM_PAINT}).empty());  // nothing left to paint

  // Without erasing: WM_PAINT alone; with erasing, WM_ERASEBKGND comes from BeginPaint.
  RECT part{10, 10, 30, 30};
  InvalidateRect(w, &part, FALSE);
  InvalidateRect(w, &part, FALSE);
  run();
  EXPECT_EQ(log().of(w, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT}));
  log().clear();
  InvalidateRect(w, nullptr, TRUE);
  run();
  EXPECT_EQ(log().of(w, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));

  // A validated window is not painted; UpdateWindow paints at once, before returning.
  log().clear();
  InvalidateRect(w, nullptr, TRUE);
  ValidateRect(w, nullptr);
  run();
  EXPECT_TRUE(log().of(w, {WM_PAINT}).empty());
  InvalidateRect(w, &part, TRUE);
  UpdateWindow(w);
  EXPECT_EQ(log().of(w, {WM_PAINT}).size(), 1u);
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
}

TEST_F(PaintingTest, BeginPaintClipsToTheUpdateRegionAndReportsItsBox) {
  HWND w = make(WS_POPUP | WS_VISIBLE, {100, 100, 200, 180}, nullptr, 0, "", kPlainClass);
  paint_with(w, RGB(255, 0, 0));
  run();
  EXPECT_EQ(pixel(150, 150), orv::gdi::xrgb(255, 0, 0));
  paint_with(w, RGB(0, 255, 0));
  RECT part{10, 20, 30, 40};
  InvalidateRect(w, &part, FALSE);
  RECT box{};
  EXPECT_TRUE(GetUpdateRect(w, &box, FALSE));
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.bottom, 40);
  run();
  EXPECT_EQ(pixel(115, 125), orv::gdi::xrgb(0, 255, 0));   // inside the update region
  EXPECT_EQ(pixel(140, 125), orv::gdi::xrgb(255, 0, 0));   // outside it: untouched
  // A class without a brush leaves the erase to the window: fErase says so.
  bool erase_flag = false;
  log().react = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (hwnd == w && message == WM_PAINT) {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      erase_flag = ps.fErase != FALSE;
      EndPaint(hwnd, &ps);
      return 0;
    }
    return std::nullopt;
  };
  InvalidateRect(w, nullptr, TRUE);
  run();
  EXPECT_TRUE(erase_flag);
}

TEST_F(PaintingTest, WindowsClipEachOtherAndWhatIsUncoveredPaintsAgain) {
  HWND below = make(WS_POPUP | WS_VISIBLE, {100, 100, 300, 300}, nullptr, 0, "", kPlainClass);
  paint_with(below, RGB(255, 0, 0));
  HWND above = make(WS_POPUP | WS_VISIBLE, {150, 150, 250, 250}, nullptr, 0, "", kPlainClass);
  paint_with(above, RGB(0, 0, 255));
  run();
  EXPECT_EQ(pixel(120, 120), orv::gdi::xrgb(255, 0, 0));
  EXPECT_EQ(pixel(200, 200), orv::gdi::xrgb(0, 0, 255));
  // The window below draws everywhere; only its uncovered part reaches the screen.
  InvalidateRect(below, nullptr, FALSE);
  run();
  EXPECT_EQ(pixel(200, 200), orv::gdi::xrgb(0, 0, 255));

  log().clear();
  MoveWindow(above, 400, 400, 100, 100, TRUE);
  run();
  EXPECT_FALSE(log().of(below, {WM_PAINT}).empty());
  EXPECT_EQ(pixel(200, 200), orv::gdi::xrgb(255, 0, 0));
  EXPECT_EQ(pixel(450, 450), orv::gdi::xrgb(0, 0, 255));
  // Hiding uncovers the desktop.
  ShowWindow(above, SW_HIDE);
  run();
  EXPECT_EQ(pixel(450, 450), sys(COLOR_BACKGROUND));
}

TEST_F(PaintingTest, ParentsNeverPaintOverTheirChildrenAndPaintBeforeThem) {
  HWND parent = make(WS_POPUP | WS_VISIBLE, {100, 100, 300, 300}, nullptr, 0, "", kPlainClass);
  HWND child = make(WS_CHILD | WS_VISIBLE, {50, 50, 100, 100}, parent, 3, "", kPlainClass);
  paint_with(parent, RGB(255, 0, 0));
  paint_with(child, RGB(0, 255, 0));
  log().clear();
  run();
  auto order = log().sequence({WM_PAINT});
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0].first, parent);
  EXPECT_EQ(order[1].first, child);
  InvalidateRect(parent, nullptr, TRUE);
  run();
  EXPECT_EQ(pixel(175, 175), orv::gdi::xrgb(0, 255, 0));
  EXPECT_EQ(pixel(110, 110), orv::gdi::xrgb(255, 0, 0));
}

TEST_F(PaintingTest, AChildLargerThanItsParentsClientAreaLeavesTheFrameWhole) {
  // A film window shrunk below its film: the child reaches past the client area, under the frame.
  const RECT where{100, 100, 300, 250};
  HWND alone = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, where, nullptr, 0, "Frame");
  run();
  RECT outer{};
  GetWindowRect(alone, &outer);
  RECT inner{0, 0, 0, 0};
  GetClientRect(alone, &inner);
  MapWindowPoints(alone, nullptr, reinterpret_cast<POINT*>(&inner), 2);
  const auto frame_pixels = [&] {
    std::vector<std::uint32_t> out;
    for (int y = outer.top; y < outer.bottom; ++y) {
      for (int x = outer.left; x < outer.right; ++x) {
        const bool in_client = x >= inner.left && x < inner.right && y >= inner.top && y < inner.bottom;
        if (!in_client) out.push_back(pixel(x, y));
      }
    }
    return out;
  };
  const std::vector<std::uint32_t> frame = frame_pixels();
  DestroyWindow(alone);
  HWND parent = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 500, 450}, nullptr, 0, "Frame");
  HWND child = make(WS_CHILD | WS_VISIBLE, {-30, -30, 330, 300}, parent, 3, "", kPlainClass);
  paint_with(child, RGB(0, 255, 0));
  run();
  MoveWindow(parent, where.left, where.top, where.right - where.left, where.bottom - where.top, TRUE);
  run();
  EXPECT_TRUE(frame_pixels() == frame) << "the frame differs where the child lies under it";
  EXPECT_EQ(pixel((inner.left + inner.right) / 2, (inner.top + inner.bottom) / 2), orv::gdi::xrgb(0, 255, 0));
}

TEST_F(PaintingTest, OwnContextsKeepTheirStateAndCommonOnesStartAfresh) {
  HWND own = make(WS_POPUP | WS_VISIBLE, {10, 10, 60, 60}, nullptr, 0, "", kOwnDcClass);
  HWND plain = make(WS_POPUP | WS_VISIBLE, {100, 10, 160, 60});
  HDC a = GetDC(own);
  SetTextColor(a, RGB(1, 2, 3));
  ReleaseDC(own, a);
  HDC b = GetDC(own);
  EXPECT_EQ(a, b);
  EXPECT_EQ(GetTextColor(b), RGB(1, 2, 3));
  ReleaseDC(own, b);
  HDC c = GetDC(plain);
  SetTextColor(c, RGB(1, 2, 3));
  ReleaseDC(plain, c);
  HDC d = GetDC(plain);
  EXPECT_EQ(GetTextColor(d), RGB(0, 0, 0));
  // Client coordinates: (0, 0) is the client area's corner on the screen.
  SetPixel(d, 0, 0, RGB(9, 9, 9));
  EXPECT_EQ(pixel(100, 10), orv::gdi::xrgb(9, 9, 9));
  EXPECT_EQ(ReleaseDC(plain, d), 1);
  EXPECT_EQ(ReleaseDC(plain, d), 0);  // released once only

  // The screen's context reaches over every window (the outline of a window being dragged).
  HDC screen = GetDC(nullptr);
  const std::uint32_t before = pixel(120, 30);
  RECT r{110, 20, 150, 50};
  DrawFocusRect(screen, &r);
  EXPECT_NE(pixel(110, 20), sys(COLOR_WINDOW));
  DrawFocusRect(screen, &r);
  EXPECT_EQ(pixel(120, 30), before);
  ReleaseDC(nullptr, screen);
}

TEST_F(PaintingTest, PaletteRealisedByTheActiveWindowTellsEveryWindowOnce) {
  HWND a = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {10, 10, 200, 200}, nullptr, 0, "A", kOwnDcClass);
  HWND b = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {300, 10, 500, 200}, nullptr, 0, "B", kOwnDcClass);
  std::vector<std::uint8_t> storage(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(storage.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 2;
  HPALETTE pa = CreatePalette(lp);
  PALETTEENTRY red{255, 0, 0, 0};
  SetPaletteEntries(pa, 0, 1, &red);
  HPALETTE pb = CreatePalette(lp);
  PALETTEENTRY blue{0, 0, 255, 0};
  SetPaletteEntries(pb, 0, 1, &blue);
  // Each window realises its own palette whenever any palette changed, as a picture window does.
  log().react = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_PALETTECHANGED) {
      HDC dc = GetDC(hwnd);
      SelectPalette(dc, hwnd == a ? pa : pb, FALSE);
      RealizePalette(dc);
      ReleaseDC(hwnd, dc);
      return 0;
    }
    return std::nullopt;
  };
  SetActiveWindow(b);
  log().clear();
  HDC dc = GetDC(b);
  SelectPalette(dc, pb, FALSE);
  RealizePalette(dc);
  ReleaseDC(b, dc);
  EXPECT_EQ(log().of(a, {WM_PALETTECHANGED}).size(), 1u);
  EXPECT_EQ(log().of(b, {WM_PALETTECHANGED}).size(), 1u);
  EXPECT_EQ(log().first(a, WM_PALETTECHANGED)->wParam, reinterpret_cast<WPARAM>(b));
  // The inactive window's realisation does not change the system palette: no storm.
  log().clear();
  HDC da = GetDC(a);
  SelectPalette(da, pa, FALSE);
  RealizePalette(da);
  ReleaseDC(a, da);
  EXPECT_TRUE(log().of(nullptr, {WM_PALETTECHANGED}).empty());
  log().react = nullptr;
  DeleteObject(pa);
  DeleteObject(pb);
}

TEST_F(PaintingTest, AFramedWindowLooksTheOldWay) {
  HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 400, 300}, nullptr, 0, "Framed");
  HWND other = make(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, {450, 100, 650, 250},
                    nullptr, 0, "Dialog-like");
  SetActiveWindow(w);
  run();
  ASSERT_TRUE(orv::input::write_screenshot(::testing::TempDir() + "framed_window.png"));
  const int f = GetSystemMetrics(SM_CXFRAME);
  // Sizing frame: black outline, grey band, black inner line.
  EXPECT_EQ(pixel(100, 200), rgb(0, 0, 0));
  EXPECT_EQ(pixel(101, 200), sys(COLOR_ACTIVEBORDER));
  EXPECT_EQ(pixel(100 + f - 1, 200), rgb(0, 0, 0));
  // Active caption: dark blue band, the system-menu box at the left (grey), boxes at the right.
  EXPECT_EQ(pixel(250, 100 + f + 2), sys(COLOR_ACTIVECAPTION));
  EXPECT_EQ(pixel(100 + f + 1, 100 + f + 1), sys(COLOR_BTNFACE));
  EXPECT_EQ(pixel(400 - f - 3, 100 + f + 2), sys(COLOR_BTNFACE));
  // Below the caption's line, the client area erased with the class brush.
  EXPECT_EQ(pixel(250, 100 + f + GetSystemMetrics(SM_CYCAPTION) - 2), rgb(0, 0, 0));
  EXPECT_EQ(pixel(250, 200), sys(COLOR_WINDOW));
  // The inactive window: thin border and a white caption.
  EXPECT_EQ(pixel(450, 200), rgb(0, 0, 0));
  EXPECT_EQ(pixel(550, 103), sys(COLOR_INACTIVECAPTION));
  // Activation repaints both captions.
  SetActiveWindow(other);
  run();
  EXPECT_EQ(pixel(550, 103), sys(COLOR_ACTIVECAPTION));
  EXPECT_EQ(pixel(250, 100 + f + 2), sys(COLOR_INACTIVECAPTION));
}

TEST_F(PaintingTest, AMinimisedWindowIsDrawnAsItsIconOnTheDesktop) {
  HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 400, 300}, nullptr, 0, "Icon");
  run();
  log().clear();
  ShowWindow(w, SW_MINIMIZE);
  run();
  EXPECT_TRUE(log().of(w, {WM_PAINT}).empty());  // the platform draws icons
  WINDOWPLACEMENT p{};
  GetWindowPlacement(w, &p);
  // Where the window was is desktop again; the icon cell shows the application icon.
  EXPECT_EQ(pixel(250, 200), sys(COLOR_BACKGROUND));
  bool drawn = false;
  for (int y = p.ptMinPosition.y; y < p.ptMinPosition.y + 34; ++y) {
    for (int x = p.ptMinPosition.x; x < p.ptMinPosition.x + 76; ++x) drawn |= pixel(x, y) != sys(COLOR_BACKGROUND);
  }
  EXPECT_TRUE(drawn);
}

// What a display host is told, as SDL's would be.
class RecordingHost : public orv::user::DisplayHost {
 public:
  void windows_changed(const std::vector<orv::user::HostWindow>& w) override { windows = w; }
  void present(const orv::gdi::Surface&) override {}
  void set_cursor(std::uintptr_t) override {}
  void show_outlines(const std::vector<orv::gdi::Rect>& o) override { outlines = o; }
  std::vector<orv::user::HostWindow> windows;
  std::vector<orv::gdi::Rect> outlines;
};

TEST_F(PaintingTest, AnIconsTitleWrapsInItsCellAndItsHostWindowShowsOnlyTheIconAndTheTitle) {
  RecordingHost host;
  orv::user::gui::use_display_host(&host);
  HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 400, 300}, nullptr, 0, "Orvane Gallery of Controls");
  ShowWindow(w, SW_MINIMIZE);
  run();
  orv::user::gui::use_headless_display();
  ASSERT_EQ(host.windows.size(), 1u);
  const orv::user::HostWindow& icon = host.windows[0];
  ASSERT_EQ(icon.shape.size(), 2u) << "the icon and its title";
  for (const orv::gdi::Rect& part : icon.shape) {
    EXPECT_EQ(part.intersect(icon.rect), part) << "inside the cell";
    EXPECT_FALSE(part.contains(icon.rect.left, icon.rect.top)) << "the cell's corner is desktop";
  }
  EXPECT_EQ(icon.shape[0].width(), 32);
  // The title's ink: on more than one line, and clear of the cell's sides (nothing cut off).
  const orv::gdi::Rect& title = icon.shape[1];
  int first_row = title.bottom;
  int last_row = title.top;
  bool at_sides = false;
  for (int y = icon.rect.top + 34; y < icon.rect.bottom; ++y) {
    for (int x = icon.rect.left; x < icon.rect.right; ++x) {
      if (pixel(x, y) == sys(COLOR_BACKGROUND)) continue;
      first_row = std::min(first_row, y);
      last_row = std::max(last_row, y);
      at_sides |= x == icon.rect.left || x == icon.rect.right - 1;
    }
  }
  EXPECT_GT(last_row - first_row, 16) << "two lines of text";
  EXPECT_FALSE(at_sides);
  EXPECT_LE(last_row, title.bottom);
}

TEST_F(PaintingTest, AFocusRectangleOnTheScreensContextIsShownOnTheHostsScreenUntilDrawnAgain) {
  RecordingHost host;
  orv::user::gui::use_display_host(&host);
  HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 400, 300});
  run();
  auto draw = [](HWND on, RECT r) {  // as a panel drag draws its outline: a context each time
    HDC dc = GetDC(on);
    DrawFocusRect(dc, &r);
    ReleaseDC(on, dc);
  };
  draw(nullptr, RECT{50, 60, 250, 160});
  const std::vector<orv::gdi::Rect> first{{50, 60, 250, 160}};
  EXPECT_EQ(host.outlines, first) << "shown after its context went";
  draw(nullptr, RECT{50, 60, 250, 160});
  draw(nullptr, RECT{70, 80, 270, 180});
  const std::vector<orv::gdi::Rect> moved{{70, 80, 270, 180}};
  EXPECT_EQ(host.outlines, moved) << "drawn again, the first is gone";
  draw(w, RECT{5, 5, 50, 50});
  EXPECT_EQ(host.outlines, moved) << "a window's own focus rectangle is inside its host window";
  draw(nullptr, RECT{70, 80, 270, 180});
  EXPECT_TRUE(host.outlines.empty());
  orv::user::gui::use_headless_display();
}

}  // namespace
