// pdtool picture show|shot: a picture in IMGLIB's own picture window, on the display or headless.
#include <base/png_writer.h>
#include <imglib/imglib.h>
#include <platform/gdi_surface.h>
#include <platform/input.h>
#include <platform/user.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "io.h"
#include "picture_failure.h"

namespace pdtool {

namespace {

constexpr long kAllOptions = PO_FITWINDOW | PO_STRETCH | PO_ZOOM2 | PO_TILE | PO_ASPECT | PO_MAXIMIZE | PO_NOCAPTION;
constexpr int kLargestClient = 16384;
// The old default position and size for PIC_INITWINDOW (CW_USEDEFAULT in 16 bits).
constexpr int kDefaultPlace = INT16_MIN;

constexpr Option kShowOptions[] = {
    {"options", "N", "the picture options: 1 fit the window, 2 stretch, 4 zoom by 2, 8 tile, 16 keep the aspect "
                     "when stretching, 32 maximised, 64 no caption (add them up)"},
};

constexpr Option kShotOptions[] = {
    kShowOptions[0],
    {"client", "WxH", "the size of the window's client area (default 640x480)"},
};

std::optional<DWORD> picture_options(Args& args) {
  const long options = args.number("options", 0, 0, kAllOptions);
  if (!args.ok()) return std::nullopt;
  return static_cast<DWORD>(options);
}

// "640x480" within 1..kLargestClient each.
std::optional<SIZE> parse_size(const std::string& text) {
  int w = 0;
  int h = 0;
  char end = 0;
  if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &end) != 2) return std::nullopt;
  if (w < 1 || h < 1 || w > kLargestClient || h > kLargestClient) return std::nullopt;
  return SIZE{w, h};
}

// A window of the player's kind: overlapped with caption and frame, unless the options ask for a
// pop-up; the size is the window's, frame included.
HWND create_window(DWORD options, int x, int y, int w, int h) {
  return PIC_INITWINDOW(nullptr, nullptr, nullptr, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                        static_cast<std::int16_t>(w), static_cast<std::int16_t>(h), WS_OVERLAPPEDWINDOW, options);
}

// Loads FILE; on failure the window is gone and the reader's message printed.
std::optional<int> load_into(HWND window, const std::string& file) {
  const std::string path = std::filesystem::absolute(file).string();
  if (SendMessage(window, PM_LOADPICTURE, 0, reinterpret_cast<LPARAM>(path.c_str())) != 0) return std::nullopt;
  DestroyWindow(window);
  // The window kept the library's message; a second read tells which feature a reader declined.
  orv::imglib::Picture probe;
  return fail_file(file, "not a picture IMGLIB can read", declined_feature(orv::imglib::read_picture_file(path, probe)));
}

// The show window closes with Escape, and its end ends the message loop.
WNDPROC g_library_proc = nullptr;

LRESULT CALLBACK closing_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
    DestroyWindow(hwnd);
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return CallWindowProc(g_library_proc, hwnd, message, wParam, lParam);
}

int run_show(Args& args) {
  const auto options = picture_options(args);
  if (!options) return usage_error(args, args.error());
  if (args.positional().size() != 1) return usage_error(args, "expected one picture FILE");
  const std::string& file = args.positional()[0];
  if (const auto refused = check_input(file)) return *refused;

  HWND window = create_window(*options, kDefaultPlace, kDefaultPlace, 640, 480);
  if (window == nullptr) return fail("cannot create the picture window");
  if (const auto failed = load_into(window, file)) return *failed;
  g_library_proc = reinterpret_cast<WNDPROC>(SetWindowLong(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&closing_proc)));
  // As the player shows a picture it has loaded.
  ShowWindow(window, SW_SHOW);
  InvalidateRect(window, nullptr, TRUE);
  return run_message_loop();
}

int run_shot(Args& args) {
  const auto options = picture_options(args);
  if (!options) return usage_error(args, args.error());
  const auto client = parse_size(args.value("client").value_or("640x480"));
  if (!client) return usage_error(args, "--client takes WIDTHxHEIGHT, each 1.." + std::to_string(kLargestClient));
  if (args.positional().size() != 2) return usage_error(args, "expected a picture FILE and OUT.png");
  const std::string& file = args.positional()[0];
  const std::string& out = args.positional()[1];
  if (const auto refused = check_input(file)) return *refused;

  // Chosen before the first window opens.
  ::setenv("ORVANE_DISPLAY", "headless", 1);
  HWND window = create_window(*options, 0, 0, 640, 480);
  if (window == nullptr) return fail("cannot create the picture window");
  // The frame (measured on a window large enough to have a client area) goes around the client
  // area asked for, and the screen grows to hold it all.
  RECT outer{};
  RECT inner{};
  GetWindowRect(window, &outer);
  GetClientRect(window, &inner);
  const int w = static_cast<int>(client->cx) + (outer.right - outer.left) - inner.right;
  const int h = static_cast<int>(client->cy) + (outer.bottom - outer.top) - inner.bottom;
  orv::gdi::set_screen_size(std::max(w, orv::gdi::screen().width()), std::max(h, orv::gdi::screen().height()));
  if (!IsZoomed(window)) MoveWindow(window, 0, 0, w, h, FALSE);
  if (const auto failed = load_into(window, file)) return *failed;
  ShowWindow(window, SW_SHOW);
  InvalidateRect(window, nullptr, TRUE);
  orv::input::run_until_idle();

  // The client area as it is now (a fitted window has the picture's size).
  RECT area{};
  GetClientRect(window, &area);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  const orv::gdi::Surface& screen = orv::gdi::screen();
  const auto width = static_cast<std::uint32_t>(std::max<LONG>(area.right, 0));
  std::vector<std::uint8_t> row(width * 3);
  const auto written = orv::base::write_png(out, width, static_cast<std::uint32_t>(std::max<LONG>(area.bottom, 0)), 3,
                                            [&](std::uint32_t y) {
                                              for (std::uint32_t x = 0; x < width; ++x) {
                                                const std::uint32_t p = screen.at(origin.x + static_cast<int>(x),
                                                                                  origin.y + static_cast<int>(y));
                                                row[x * 3] = static_cast<std::uint8_t>(p >> 16);
                                                row[x * 3 + 1] = static_cast<std::uint8_t>(p >> 8);
                                                row[x * 3 + 2] = static_cast<std::uint8_t>(p);
                                              }
                                              return row.data();
                                            });
  DestroyWindow(window);
  if (!written) return fail(written.error());
  return kExitSuccess;
}

}  // namespace

const Command commands::picture_show{
    "picture", "show", "FILE", "show a picture in IMGLIB's picture window until it is closed (Escape closes it)",
    {kShowOptions}, &run_show};

const Command commands::picture_shot{
    "picture", "shot", "FILE OUT.png",
    "load a picture into a headless picture window and write its client area as PNG", {kShotOptions}, &run_shot};

}  // namespace pdtool
