/*
 * Checks a set of dialog and control classes with their own grey look, from BORDLGCLASS to
 * BWCCMessageBox, by comparing pixel colours and the commands a dialog receives. look_template
 * describes one dialog, LookTest::show creates it under look_module, and look_proc appends the id
 * of each clicked button to the shared commands list, which SetUp empties before every test. Input
 * is simulated at screen positions, and run_until_idle has to follow it before results are read.
 */
#include "controls_fixture.h"

#include <platform/resources.h>

#include <cstdlib>
#include <filesystem>

#include "support/message_box_capture.h"

namespace orv::testing {
namespace {

using orv::dialogs::DialogTemplate;

constexpr std::uint32_t kGrey = gdi::xrgb(192, 192, 192);

// Registers the module on the first call and returns the same handle from then on. The bitmaps and
// the dialog must both use this handle, since the Plus button's pictures are registered under it.
HINSTANCE look_module() {
  static const HINSTANCE instance = orv::resources::register_module("BWCC_TEST", {});
  return instance;
}

// A 24-bit DIB of one colour, as a bitmap resource.
std::vector<std::uint8_t> solid_dib(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // DIB rows are padded to a multiple of four bytes: 40 pixels need 120 bytes as they are, while
  // 41 would need 123 and get 124.
  int stride = (w * 3 + 3) & ~3;
  // A 40-byte header comes first, then the pixels, with no colour table at 24 bits. Starting from
  // zeros leaves the header fields not set below at 0, which for compression means uncompressed.
  std::vector<std::uint8_t> dib(40 + static_cast<std::size_t>(stride * h), 0);
  // Writes a 32-bit value lowest byte first, the byte order of DIB headers, whatever the host's
  // own order.
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) dib[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, static_cast<std::uint32_t>(w));
  put32(8, static_cast<std::uint32_t>(h));
  // The planes and bits-per-pixel fields are 16 bits wide; their high bytes are already 0, so one
  // byte each is enough.
  dib[12] = 1;
  dib[14] = 24;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::size_t p = 40 + static_cast<std::size_t>(y * stride + x * 3);
      // Pixels in a 24-bit DIB are stored blue, green, red.
      dib[p] = b;
      dib[p + 1] = g;
      dib[p + 2] = r;
    }
  }
  return dib;
}

DialogTemplate look_template() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  t.x = 20;
  t.y = 20;
  t.cx = 170;
  t.cy = 100;
  t.caption = "Film Options";
  t.class_name = BORDLGCLASS;
  t.controls = {
      {SHADE_CLASS, "", -1, 3, 3, 120, 60, WS_VISIBLE | BSS_GROUP},
      {CHECK_CLASS, "&Zoom by 2", 102, 8, 8, 100, 12, WS_VISIBLE | WS_TABSTOP},
      {RADIO_CLASS, "&Orvane", 103, 8, 24, 100, 12, WS_VISIBLE | WS_TABSTOP | WS_GROUP},
      {RADIO_CLASS, "&Windows MCI", 104, 8, 38, 100, 12, WS_VISIBLE},
      {STATIC_CLASS, "Delay:", -1, 8, 66, 40, 8, WS_VISIBLE | WS_GROUP},
      {"EDIT", "100", 105, 50, 65, 60, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP},
      {SHADE_CLASS, "", 107, 128, -2, 1, 104, WS_VISIBLE | BSS_VDIP},
      {BUTTON_CLASS, "OK", IDOK, 132, 6, 32, 20, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
      {BUTTON_CLASS, "Cancel", IDCANCEL, 132, 30, 32, 20, WS_VISIBLE | WS_TABSTOP},
      {BUTTON_CLASS, "Plus", 992, 132, 54, 32, 20, WS_VISIBLE | WS_TABSTOP},
      {BUTTON_CLASS, "Help", IDHELP, 132, 78, 32, 20, WS_VISIBLE | WS_TABSTOP},
  };
  return t;
}

std::vector<int> commands;

// Only records clicks and never closes the dialog, so OK and Cancel stay usable as plain buttons.
// Returning TRUE for WM_INITDIALOG leaves the initial focus to the dialog manager.
BOOL CALLBACK look_proc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && GET_WM_COMMAND_CMD(wParam, lParam) == BN_CLICKED) {
    commands.push_back(GET_WM_COMMAND_ID(wParam, lParam));
    return TRUE;
  }
  return message == WM_INITDIALOG;
}

class LookTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    commands.clear();
    // A static initialiser runs once per process, so the resources are registered for the first
    // test and reused by the later ones.
    static const bool bitmaps = [] {
      // Plus: green normally, red while pressed.
      auto normal = solid_dib(40, 24, 0, 160, 0);
      auto pressed = solid_dib(40, 24, 200, 0, 0);
      gdi::register_bitmap_resource(look_module(), MAKEINTRESOURCE(1992), normal);
      gdi::register_bitmap_resource(look_module(), MAKEINTRESOURCE(3992), pressed);
      return true;
    }();
    (void)bitmaps;
  }
  HWND show() {
    DialogTemplate t = look_template();
    HWND d = CreateDialogIndirectParam(look_module(), &t, nullptr, &look_proc, 0);
    // The template carries WS_VISIBLE, so no ShowWindow is needed, but the pending paint messages
    // must run before a test looks at pixels.
    orv::input::run_until_idle();
    return d;
  }
  // Gives the centre in screen coordinates, which is what the simulated mouse input takes.
  static POINT centre_of(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Puts output in a test-output directory next to the binary directory and creates it when
  // needed; an existing one is fine.
  static std::string artifact(const char* name) {
    std::filesystem::path dir = std::filesystem::path(ORVANE_BIN_DIR).parent_path() / "test-output";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
  }
};

TEST_F(LookTest, DialogIsGreyAndItsButtonsShowTheirFacesOrBitmaps) {
  HWND d = show();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 102);  // the first tab stop
  // The face behind the controls, and the look's labels on it.
  RECT client{};
  GetClientRect(d, &client);
  // Two pixels in from the bottom right corner is beyond every control in the template, so the
  // dialog's own face shows there.
  POINT corner{client.right - 2, client.bottom - 2};
  ClientToScreen(d, &corner);
  EXPECT_EQ(gdi::screen().at(corner.x, corner.y), kGrey);
  // OK carries its green tick, Cancel its red cross, Help its blue mark.
  auto count_colour = [](HWND w, auto pred) {
    gdi::Surface s = orv::input::capture_window(w);
    int n = 0;
    // The predicates return bool, so each matching pixel adds 1.
    for (std::uint32_t p : s.pixels()) n += pred(p);
    return n;
  };
  auto green = [](std::uint32_t p) { return p == gdi::xrgb(0, 128, 0); };
  auto red = [](std::uint32_t p) { return p == gdi::xrgb(192, 0, 0); };
  auto blue = [](std::uint32_t p) { return p == gdi::xrgb(0, 96, 192); };
  EXPECT_GT(count_colour(GetDlgItem(d, IDOK), green), 10);
  EXPECT_EQ(count_colour(GetDlgItem(d, IDOK), red), 0);
  EXPECT_GT(count_colour(GetDlgItem(d, IDCANCEL), red), 10);
  EXPECT_GT(count_colour(GetDlgItem(d, IDHELP), blue), 10);
  // Plus shows the program's bitmap 1000 + id, and 3000 + id while it is held down.
  HWND plus = GetDlgItem(d, 992);
  auto bitmap_green = [](std::uint32_t p) { return p == gdi::xrgb(0, 160, 0); };
  auto bitmap_red = [](std::uint32_t p) { return p == gdi::xrgb(200, 0, 0); };
  // The bitmap has 40 by 24, or 960, pixels. Asking for more than 400 proves it is shown while
  // allowing for edges and a label.
  EXPECT_GT(count_colour(plus, bitmap_green), 400);
  POINT c = centre_of(plus);
  orv::input::press(c.x, c.y);
  orv::input::run_until_idle();
  EXPECT_GT(count_colour(plus, bitmap_red), 400);
  // No green may remain: the pressed bitmap replaces the normal one instead of being drawn partly
  // over it.
  EXPECT_EQ(count_colour(plus, bitmap_green), 0);
  orv::input::release(c.x, c.y);
  orv::input::run_until_idle();
  // One press and release gives one command, and none of the steps before it added any.
  EXPECT_EQ(commands, (std::vector<int>{992}));
  EXPECT_TRUE(orv::input::write_screenshot(artifact("bwcc_dialog.png")));
}

TEST_F(LookTest, CheckRadioAndShadeBehaveLikeTheirPlainCounterparts) {
  HWND d = show();
  HWND check = GetDlgItem(d, 102);
  HWND windows = GetDlgItem(d, 104);
  // The template gives this control no button type, so the auto check box type has to come from
  // CHECK_CLASS itself.
  EXPECT_EQ(GetWindowLong(check, GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
  orv::input::click(centre_of(check));
  orv::input::run_until_idle();
  EXPECT_EQ(IsDlgButtonChecked(d, 102), 1u);
  orv::input::click(centre_of(windows));
  orv::input::run_until_idle();
  EXPECT_EQ(IsDlgButtonChecked(d, 104), 1u);
  EXPECT_EQ(commands, (std::vector<int>{102, 104}));
  // A click on the frame reaches the control beneath it.
  HWND shade = GetDlgItem(d, 107);
  EXPECT_EQ(SendMessage(shade, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  EXPECT_EQ(SendMessage(shade, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  // The edit keeps its white field in the grey dialog.
  gdi::Surface edit = orv::input::capture_window(GetDlgItem(d, 105));
  // The sample is near the right edge at mid height, clear of the short text "100" at the left.
  EXPECT_EQ(edit.at(edit.width() - 3, edit.height() / 2), gdi::xrgb(255, 255, 255));
}

TEST_F(LookTest, LookMessageBoxGoesThroughTheTestHookLikeMessageBox) {
  MessageBoxCapture capture;
  // The reply is queued before the call because the box is answered while BWCCMessageBox is still
  // running.
  capture.answer_next(IDNO);
  EXPECT_EQ(BWCCMessageBox(nullptr, "File X exists. Do you want to overwrite?", "File Exists.", MB_YESNO | MB_ICONQUESTION),
            IDNO);
  ASSERT_EQ(capture.boxes().size(), 1u);
  EXPECT_EQ(capture.boxes()[0].caption, "File Exists.");
  EXPECT_EQ(capture.boxes()[0].style, MB_YESNO | MB_ICONQUESTION);
}

TEST_F(LookTest, ANarrowFaceKeepsItsLabelInsideItsEdges) {
  // A label that runs over the face would paint over the chiselled edges: they stay whole.
  HWND parent = make_parent();
  // The wide button leaves room for the label, while the narrow one puts it close to the edges.
  for (int width : {120, 60}) {
    SCOPED_TRACE(width);
    HWND b = make_control(parent, BUTTON_CLASS, "Cancel", BS_PUSHBUTTON, IDCANCEL, {10, 10, 10 + width, 36});
    orv::input::run_until_idle();
    const gdi::Surface screen = orv::input::capture_screen();
    // The edges are compared with themselves: one pixel from each side column serves as reference,
    // and the rest of that column must match it. For a width of 60 the columns are x 11 and x 68.
    const std::uint32_t light = screen.at(10 + 1, 12);
    const std::uint32_t dark = screen.at(10 + width - 2, 33);
    // The button spans y 10 to 36; stopping short at both ends keeps the top and bottom edges out
    // of the comparison.
    for (int y = 12; y < 33; ++y) {
      EXPECT_EQ(screen.at(10 + 1, y), light) << "left edge at y " << y;
      EXPECT_EQ(screen.at(10 + width - 2, y), dark) << "right edge at y " << y;
    }
    DestroyWindow(b);
  }
}

}  // namespace
}  // namespace orv::testing
