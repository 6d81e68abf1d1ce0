// Creating picture windows, loading pictures into them, and what they give back.
#include <platform/testing/kernel_hooks.h>

#include "show_window_fixture.h"
#include "support/message_box_capture.h"

namespace orv::imglib::test {
namespace {

// Follows a picture window through creation by PIC_INITWINDOW, loads sent as PM_LOADPICTURE, and
// destruction. A window takes a path, so each picture is first written to the fixture's temporary
// directory. Results are read back from the window (style, title, sizes, client pixels) and from
// the global memory count, which is compared with a snapshot from the same test and not with a
// fixed number. Windows that a test leaves open are destroyed by the fixture's TearDown.
class ShowWindowLoad : public ShowWindowTest {};

using orv::testing_hooks::global_memory_in_use;

TEST_F(ShowWindowLoad, TheClassIsRegisteredWithTheLibrary) {
  WNDCLASS wc{};
  // No window has been created at this point, so the class must exist without a first call to
  // PIC_INITWINDOW.
  ASSERT_TRUE(GetClassInfo(nullptr, "Orv_ShowWindow", &wc));
  EXPECT_EQ(wc.style, 0x7023u);
  EXPECT_EQ(wc.hbrBackground, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(wc.hCursor, LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(wc.hIcon, nullptr);
  EXPECT_EQ(wc.lpszMenuName, nullptr);
  EXPECT_EQ(wc.cbWndExtra, 0);
  EXPECT_EQ(wc.cbClsExtra, 0);
}

TEST_F(ShowWindowLoad, CreationStylesAndParents) {
  HWND owner = PIC_INITWINDOW(nullptr, nullptr, nullptr, 0, 0, 100, 100, WS_OVERLAPPEDWINDOW, 0);
  ASSERT_NE(owner, nullptr);
  // Any value but null will do: the cases turn on whether an instance is given at all.
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(0x1234);
  struct Case {
    const char* what;
    HINSTANCE instance;
    HWND parent;
    DWORD style;
    DWORD options;
    // PO_NOCAPTION replaces the style passed in: WS_OVERLAPPEDWINDOW goes in and WS_POPUP comes
    // out.
    DWORD wanted_style;  // of GWL_STYLE, WS_MAXIMIZE aside
    bool zoomed;
    HWND wanted_parent;
  };
  const Case cases[] = {
      {"the given style", nullptr, nullptr, WS_OVERLAPPEDWINDOW, 0, WS_OVERLAPPEDWINDOW, false, nullptr},
      {"a pop-up without caption", nullptr, nullptr, WS_OVERLAPPEDWINDOW, PO_NOCAPTION, WS_POPUP, false, nullptr},
      {"maximised", nullptr, nullptr, WS_OVERLAPPEDWINDOW, PO_MAXIMIZE, WS_OVERLAPPEDWINDOW, true, nullptr},
      {"a child of the parent", instance, owner, WS_CHILD, 0, WS_CHILD, false, owner},
      {"no instance: no parent either", nullptr, owner, WS_OVERLAPPEDWINDOW, 0, WS_OVERLAPPEDWINDOW, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The third argument is the owner window in each case, yet GetParent must return null unless
    // both an instance and a parent are given.
    HWND hwnd = PIC_INITWINDOW(c.instance, c.parent, owner, 10, 20, 200, 150, c.style, c.options);
    ASSERT_NE(hwnd, nullptr);
    const auto style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    // The rest of the style word is compared whole, so a stray bit such as WS_VISIBLE fails here
    // too. WS_MAXIMIZE is masked out because IsZoomed checks it on the next line.
    EXPECT_EQ(style & ~WS_MAXIMIZE, c.wanted_style);
    EXPECT_EQ(IsZoomed(hwnd) != FALSE, c.zoomed);
    EXPECT_FALSE(IsWindowVisible(hwnd));  // the caller shows it
    EXPECT_EQ(GetParent(hwnd), c.wanted_parent);
    EXPECT_EQ(title_of(hwnd), "");
    DestroyWindow(hwnd);
  }

  // A parent that is gone: CreateWindow fails, and so does the export.
  HWND gone = PIC_INITWINDOW(nullptr, nullptr, nullptr, 0, 0, 10, 10, WS_POPUP, 0);
  // The handle value is kept after the window is gone. The call below must pass an instance with
  // it, because without one the parent would be ignored and the creation could succeed.
  DestroyWindow(gone);
  EXPECT_EQ(PIC_INITWINDOW(instance, gone, nullptr, 0, 0, 10, 10, WS_CHILD, 0), nullptr);
  DestroyWindow(owner);
}

TEST_F(ShowWindowLoad, ALoadedPictureIsTitledWithItsFileName) {
  // The title must be the whole path as it was passed, with the mixed case of the name kept.
  const std::string file = write("Sunset.BMP", bmp24(test_picture(3, 2)));
  HWND hwnd = popup(0, 0, 20, 20, 0);
  ASSERT_EQ(load(hwnd, file), 1);
  EXPECT_EQ(title_of(hwnd), file);
}

TEST_F(ShowWindowLoad, AFailedLoadShowsTheReadersMessageAndLeavesAnEmptyUsableWindow) {
  const Image picture = test_picture(4, 3);
  const std::string good = write("good.bmp", bmp24(picture));
  const std::string noise = write("noise.bin", std::vector<std::uint8_t>(100, 0xAB));
  HWND hwnd = popup(30, 30, 8, 7, 0);
  ASSERT_EQ(load(hwnd, good), 1);
  client_of(hwnd);
  // This count includes the two blocks of the good picture. The failed load must lower it by those
  // two, so the old picture is released even though no new one takes its place.
  const auto with_picture = global_memory_in_use();

  // Must exist before the failing load, which reports through a message box. It stays in scope to
  // the end, so boxes add up: the second failure is boxes()[1].
  orv::testing::MessageBoxCapture capture;
  EXPECT_EQ(load(hwnd, noise), 0);
  ASSERT_EQ(capture.boxes().size(), 1u);
  EXPECT_EQ(capture.boxes()[0].text, "This image file has an unknown file format.");
  EXPECT_EQ(capture.boxes()[0].caption, "Unknown File Format");
  EXPECT_EQ(capture.boxes()[0].style, MB_ICONHAND);
  EXPECT_EQ(capture.beeps(), std::vector<UINT>{MB_ICONHAND});
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(title_of(hwnd), "");
  // The earlier picture is gone, from memory and from the screen.
  EXPECT_EQ(global_memory_in_use().blocks, with_picture.blocks - 2);
  // A blank Image stands for the bare black background. client_of also paints whatever is pending,
  // so no update region is left over for the check after PM_SETOPTIONS.
  EXPECT_EQ(difference(client_of(hwnd), Image(8, 7)), "");

  // Without a picture new options repaint nothing, and a paint draws nothing.
  SendMessage(hwnd, PM_SETOPTIONS, 0, PO_STRETCH);
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
  // No erase is asked for, so the picture area changes only if the paint itself draws something.
  InvalidateRect(hwnd, nullptr, FALSE);
  EXPECT_EQ(difference(client_of(hwnd), Image(8, 7)), "");

  // The window takes the next picture.
  const std::string missing = temp_.at("missing.bmp");
  EXPECT_EQ(load(hwnd, missing), 0);
  ASSERT_EQ(capture.boxes().size(), 2u);
  EXPECT_EQ(capture.boxes()[1].text, "An error occured reading image file!");
  ASSERT_EQ(load(hwnd, good), 1);
  // PO_STRETCH was set while the window was empty and must still hold after two failed loads: the
  // 4 x 3 picture fills 8 x 7, where without the option it would sit centred at (2, 2).
  Image wanted(8, 7);
  draw_scaled(wanted, picture, 0, 0, 8, 7);
  EXPECT_EQ(difference(client_of(hwnd), wanted), "");
  EXPECT_EQ(title_of(hwnd), good);
}

TEST_F(ShowWindowLoad, ASecondLoadReplacesThePictureAndDestroyingGivesEverythingBack) {
  const std::string small = write("small.bmp", bmp24(test_picture(3, 2)));
  const Image large_picture = test_picture(9, 5);
  // The 8-bit picture is replaced before it is ever compared, so one colour for all entries is
  // enough. It makes the window go from 24-bit to palette and back to 24-bit.
  const std::string large = write("large.bmp", bmp8(9, 5, std::vector<std::uint32_t>(256, 0x102030),
                                                    [](int, int) { return 0; }));
  const std::string large24 = write("large24.bmp", bmp24(large_picture));
  // Taken before the window exists, so the checks below also show that the window adds no global
  // blocks of its own.
  const auto before = global_memory_in_use();

  HWND hwnd = popup(0, 0, 9, 5, 0);
  ASSERT_EQ(load(hwnd, small), 1);
  const auto one = global_memory_in_use();
  EXPECT_EQ(one.blocks, before.blocks + 2);  // the header and the pixel block

  ASSERT_EQ(load(hwnd, large), 1);
  ASSERT_EQ(load(hwnd, large24), 1);
  const auto replaced = global_memory_in_use();
  EXPECT_EQ(replaced.blocks, before.blocks + 2);
  // The block count stays at two while the sizes grow: the rows take 2 * 12 = 24 bytes in
  // small.bmp and 5 * 28 = 140 in large24.bmp. Equal blocks with equal bytes would mean that the
  // first picture was still held.
  EXPECT_GT(replaced.bytes, one.bytes);
  EXPECT_EQ(difference(client_of(hwnd), large_picture), "");

  DestroyWindow(hwnd);
  EXPECT_EQ(global_memory_in_use().blocks, before.blocks);
  EXPECT_EQ(global_memory_in_use().bytes, before.bytes);
}

TEST_F(ShowWindowLoad, FittingTheWindowKeepsItsCornerAndFrame) {
  const std::string file = write("p.bmp", bmp24(test_picture(100, 80)));
  struct Case {
    const char* what;
    DWORD options;
    int client_w, client_h;  // 0: as created
  };
  const Case cases[] = {
      {"fitted", PO_FITWINDOW, 100, 80},
      {"fitted to the zoomed size", PO_FITWINDOW | PO_ZOOM2, 200, 160},
      {"not asked to fit", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND hwnd = PIC_INITWINDOW(nullptr, nullptr, nullptr, 30, 40, 300, 250, WS_OVERLAPPEDWINDOW, c.options);
    ShowWindow(hwnd, SW_SHOW);
    RECT created{};
    RECT created_client{};
    GetWindowRect(hwnd, &created);
    // Measured before the load, as the reference both for the case that must not be fitted and for
    // the frame width.
    GetClientRect(hwnd, &created_client);
    ASSERT_EQ(load(hwnd, file), 1);
    RECT outer{};
    RECT client{};
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    EXPECT_EQ(outer.left, 30);
    EXPECT_EQ(outer.top, 40);
    // A client rectangle starts at (0, 0), so right and bottom are its width and height.
    EXPECT_EQ(client.right, c.client_w != 0 ? c.client_w : created_client.right);
    EXPECT_EQ(client.bottom, c.client_h != 0 ? c.client_h : created_client.bottom);
    // Outer width less client width is the frame. If it was f at creation, a window fitted to 100
    // must now be 100 + f wide.
    EXPECT_EQ((outer.right - outer.left) - client.right, (created.right - created.left) - created_client.right);
    DestroyWindow(hwnd);
  }

  // Maximised and minimised windows keep their size.
  for (int show : {SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED}) {
    SCOPED_TRACE(show);
    HWND hwnd = PIC_INITWINDOW(nullptr, nullptr, nullptr, 30, 40, 300, 250, WS_OVERLAPPEDWINDOW, PO_FITWINDOW);
    ShowWindow(hwnd, show);
    RECT before{};
    // Measured after ShowWindow, so this is the maximised or minimised size, which PO_FITWINDOW
    // must not change.
    GetWindowRect(hwnd, &before);
    ASSERT_EQ(load(hwnd, file), 1);
    RECT after{};
    GetWindowRect(hwnd, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    DestroyWindow(hwnd);
  }

  // A child keeps its corner in its parent's client area.
  HWND parent = PIC_INITWINDOW(nullptr, nullptr, nullptr, 200, 150, 500, 400, WS_OVERLAPPEDWINDOW, 0);
  ShowWindow(parent, SW_SHOW);
  // The instance is needed here: with a null one PIC_INITWINDOW drops the parent.
  HWND child = PIC_INITWINDOW(reinterpret_cast<HINSTANCE>(1), parent, nullptr, 12, 7, 50, 50,
                              WS_CHILD | WS_VISIBLE, PO_FITWINDOW);
  ASSERT_EQ(load(child, file), 1);
  WINDOWPLACEMENT placement{};
  GetWindowPlacement(child, &placement);
  // The position of a child is relative to its parent's client area. The parent sits at (200,
  // 150), so a fit that mixed in screen coordinates would show up as a far larger value.
  EXPECT_EQ(placement.rcNormalPosition.left, 12);
  EXPECT_EQ(placement.rcNormalPosition.top, 7);
  RECT client{};
  GetClientRect(child, &client);
  EXPECT_EQ(client.right, 100);
  EXPECT_EQ(client.bottom, 80);
  // Takes the child with it.
  DestroyWindow(parent);
}

}  // namespace
}  // namespace orv::imglib::test
