// Where play windows put a film: fitted, centred, stretched, zoomed and kept in aspect, pixel for
// pixel on the headless screen.
#include "play_window_fixture.h"

namespace orv::testing::film {
namespace {

class PlayWindowPaint : public PlayWindowTest {
 protected:
  // Frame 0 of the film at `path` as the seek interface gives it.
  Image first_frame(const std::string& path) { return seek_frame(path, 0); }
};

struct PlacedCase {
  const char* what;
  DWORD options;
  int film_w, film_h;
  int client_w, client_h;
  // Where the play window lands in the main window, and where the frame lands in that.
  int window_x, window_y, window_w, window_h;
  int x, y, w, h;
};

TEST_F(PlayWindowPaint, EachOptionPlacesTheFilmWhereItsRuleSays) {
  const PlacedCase cases[] = {
      {"centred at its size", 0, 8, 4, 20, 11, 6, 3, 8, 4, 0, 0, 8, 4},
      {"zoomed, centred at twice its size", FO_ZOOM2, 8, 4, 20, 11, 2, 1, 16, 8, 0, 0, 16, 8},
      {"stretched over the client area", FO_STRETCH, 8, 4, 20, 11, 0, 0, 20, 11, 0, 0, 20, 11},
      {"zoom wins over stretching inside the window", FO_STRETCH | FO_ZOOM2, 8, 4, 20, 11, 0, 0, 20, 11, 0, 0, 16, 8},
      // 8 x 4 in 20 x 11: height first gives 22 x 11, too wide, so 20 x 10.
      {"aspect, wide film, width limits", FO_STRETCH | FO_ASPECT, 8, 4, 20, 11, 0, 0, 20, 11, 0, 0, 20, 10},
      {"aspect, wide film, height limits", FO_STRETCH | FO_ASPECT, 8, 4, 30, 6, 0, 0, 30, 6, 0, 0, 12, 6},
      {"aspect, tall film", FO_STRETCH | FO_ASPECT, 4, 8, 11, 30, 0, 0, 11, 30, 0, 0, 11, 22},
      {"aspect alone does not stretch", FO_ASPECT, 8, 4, 20, 11, 6, 3, 8, 4, 0, 0, 8, 4},
  };
  for (const PlacedCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = write("placed.flc", flic::write(film_file(c.film_w, c.film_h, 1)));
    HWND main = main_window(100, 100, c.client_w, c.client_h, c.options);
    HWND play = play_window_of(main);
    ASSERT_EQ(open_file(main, path), 1);
    SendMessage(main, FM_PLAY, 0, 0);
    input::run_until_idle();
    RECT placed{};
    GetWindowRect(play, &placed);
    EXPECT_EQ(placed.left - 100, c.window_x);
    EXPECT_EQ(placed.top - 100, c.window_y);
    EXPECT_EQ(placed.right - placed.left, c.window_w);
    EXPECT_EQ(placed.bottom - placed.top, c.window_h);
    Image wanted(c.client_w, c.client_h);
    draw_scaled(wanted, first_frame(path), c.window_x + c.x, c.window_y + c.y, c.w, c.h);
    EXPECT_EQ(difference(client_image(main), wanted), "");
    DestroyWindow(main);
  }
}

TEST_F(PlayWindowPaint, FittingGivesTheMainWindowTheFilmsSizeInsideItsFrame) {
  const std::string path = write("fit.flc", flic::write(film_file(8, 4, 1)));
  HWND main =
      FLM_INITWINDOW(nullptr, nullptr, notify_->hwnd(), 30, 40, 200, 150, WS_OVERLAPPEDWINDOW, FO_FITWINDOW | FO_ZOOM2);
  HWND play = play_window_of(main);
  ASSERT_EQ(open_file(main, path), 1);
  RECT client{};
  GetClientRect(main, &client);
  EXPECT_EQ(client.right, 16);
  EXPECT_EQ(client.bottom, 8);
  RECT outer{};
  GetWindowRect(main, &outer);
  EXPECT_EQ(outer.left, 30);
  EXPECT_EQ(outer.top, 40);
  RECT placed{};
  GetWindowRect(play, &placed);
  POINT corner{0, 0};
  ClientToScreen(main, &corner);
  EXPECT_EQ(placed.left, corner.x);
  EXPECT_EQ(placed.top, corner.y);
  EXPECT_EQ(placed.right - placed.left, 16);

  // The options reach the play window without FO_FITWINDOW, and the film is drawn anew.
  SendMessage(main, FM_SETOPTIONS, 0, FO_FITWINDOW | FO_STRETCH);
  SendMessage(main, FM_PLAY, 0, 0);
  MoveWindow(main, 30, 40, 200, 150, TRUE);
  input::run_until_idle();
  RECT stretched{};
  GetClientRect(main, &stretched);
  Image wanted(stretched.right, stretched.bottom);
  draw_scaled(wanted, seek_frame(path, 0), 0, 0, stretched.right, stretched.bottom);
  EXPECT_EQ(difference(client_image(main), wanted), "");
  // A child play window adapts itself with FO_FITWINDOW.
  HWND child = FLM_INITWINDOW(reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(1)), main, main, 3, 2, 50, 50,
                              WS_CHILD, FO_FITWINDOW);
  ASSERT_EQ(open_file(child, path), 1);
  RECT child_rect{};
  GetClientRect(child, &child_rect);
  EXPECT_EQ(child_rect.right, 8);
  EXPECT_EQ(child_rect.bottom, 4);
}

TEST_F(PlayWindowPaint, PaletteChangesAndDeltaFramesRepaintWhatChanged) {
  // Frame 2 brings a palette: the whole picture changes colour, not only the moved bar.
  const std::string path = write("palette.flc", flic::write(film_file(8, 4, 4, 2)));
  HWND main = main_window(0, 0, 8, 4, FO_FITWINDOW);
  HWND play = play_window_of(main);
  ASSERT_EQ(open_file(main, path), 1);
  SendMessage(main, FM_PLAY, 0, 0);
  input::run_until_idle();
  for (int k = 1; k < 4; ++k) {
    advance_ms(kPeriodMs);
    // A delta frame invalidates only the rectangle it touched; a palette the whole window.
    MSG tick{};
    ASSERT_TRUE(PeekMessage(&tick, play, FM_TICK, FM_TICK, PM_REMOVE));
    DispatchMessage(&tick);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(play, &update, FALSE));
    if (k == 2) {
      EXPECT_EQ(update.right - update.left, 8) << k;
    } else {
      EXPECT_EQ(update.left, k - 1) << k;  // the bar left column k - 1 and reached column k
      EXPECT_EQ(update.right, k + 1) << k;
    }
    input::run_until_idle();
    EXPECT_EQ(difference(client_image(play), seek_frame(path, k)), "") << "frame " << k;
  }
  // Unscaled, a paint draws just the invalid rectangle, from the frame's same place.
  const RECT part{1, 0, 6, 2};
  InvalidateRect(play, &part, TRUE);
  input::run_until_idle();
  EXPECT_EQ(difference(client_image(play), seek_frame(path, 3)), "");
  // Another window's palette realised over it: it realises its own again and repaints.
  SendMessage(play, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(notify_->hwnd()), 0);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(play, &update, FALSE));
  input::run_until_idle();
  EXPECT_EQ(difference(client_image(play), seek_frame(path, 3)), "");
}

TEST_F(PlayWindowPaint, ScaledDeltaFramesRepaintThePixelsThatSampleWhatChanged) {
  // An 8 x 4 film whose bar moves a column a frame, over the whole height.
  struct Case {
    const char* what;
    DWORD options;
    int client_w, client_h;
    int w, h;  // the frame's size in the play window
  };
  const Case cases[] = {
      {"stretched by a fraction", FO_STRETCH, 20, 11, 20, 11},
      {"zoomed", FO_ZOOM2, 16, 8, 16, 8},
      {"stretched in aspect", FO_STRETCH | FO_ASPECT, 20, 11, 20, 10},
      {"shrunk", FO_STRETCH, 5, 3, 5, 3},
  };
  const std::string path = write("scaled.flc", flic::write(film_file(8, 4, 6)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND main = main_window(0, 0, c.client_w, c.client_h, c.options);
    HWND play = play_window_of(main);
    ASSERT_EQ(open_file(main, path), 1);
    SendMessage(main, FM_PLAY, 0, 0);
    input::run_until_idle();
    for (int k = 1; k < 6; ++k) {
      advance_ms(kPeriodMs);
      MSG tick{};
      ASSERT_TRUE(PeekMessage(&tick, play, FM_TICK, FM_TICK, PM_REMOVE));
      DispatchMessage(&tick);
      // Only the columns that show the bar's old and new place; the picture below must show
      // that they are all of them.
      RECT update{};
      GetUpdateRect(play, &update, FALSE);
      EXPECT_LT(update.right - update.left, c.w) << k;
      EXPECT_EQ(update.top, 0) << k;
      EXPECT_EQ(update.bottom, c.h) << k;
      input::run_until_idle();
      RECT client{};
      GetClientRect(play, &client);
      Image wanted(client.right, client.bottom);
      draw_scaled(wanted, seek_frame(path, k), 0, 0, c.w, c.h);
      EXPECT_EQ(difference(client_image(play), wanted), "") << "frame " << k;
    }
    DestroyWindow(main);
  }
}

}  // namespace
}  // namespace orv::testing::film
