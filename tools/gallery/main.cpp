// gallery: shows the platform's controls, dialogs, menus, message boxes, palettes and DIBs.
//
//   gallery                                  on the display (SDL), until closed
//   gallery --headless --screenshot F.png    composes the screen without a display, writes it, exits
//   gallery --screenshot-on-exit F.png       writes the screen as it was when the gallery closed
//   gallery --print-layout                   prints where its buttons and menus are ("where: ...")
//   gallery --headless --script S            runs the session script S (the platform's options)
// What happens (clicks, menu commands, message box answers, drops) is printed on stdout.
#include <platform/bwcc.h>
#include <platform/input.h>
#include <platform/resources.h>
#include <platform/session.h>
#include <platform/user.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "controls_dialog.h"
#include "events.h"
#include "gallery_window.h"

namespace {

struct Options {
  bool print_layout = false;
  std::string screenshot;
  std::string screenshot_on_exit;
};

constexpr const char* kUsage =
    "usage: gallery [--headless] [--manual-clock] [--script FILE] [--screenshot FILE.png]\n"
    "               [--screenshot-on-exit FILE.png] [--print-layout]\n"
    "  --screenshot F        write the composed screen as PNG and exit\n"
    "  --screenshot-on-exit F  write the screen as PNG when the gallery closes\n"
    "  --print-layout        print where the buttons and menu items are\n";

// Returns false (with a message) on bad arguments.
bool parse(int argc, char** argv, Options& o, bool& help) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "gallery: %s needs a file name\n", argv[i]);
        return false;
      }
      into = argv[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      help = true;
    } else if (a == "--print-layout") {
      o.print_layout = true;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return false;
    } else if (a == "--screenshot-on-exit") {
      if (!value(o.screenshot_on_exit)) return false;
    } else {
      std::fprintf(stderr, "gallery: unknown option %s\n%s%s", argv[i], kUsage, orv::session::session_options_usage());
      return false;
    }
  }
  return true;
}

bool write(const std::string& path) {
  if (orv::input::write_screenshot(path)) return true;
  std::fprintf(stderr, "gallery: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (auto status = orv::session::take_session_options(argc, argv)) return *status;
  Options options;
  bool help = false;
  if (!parse(argc, argv, options, help)) return 2;
  if (help) {
    std::fputs(kUsage, stdout);
    std::fputs(orv::session::session_options_usage(), stdout);
    return 0;
  }

  const HINSTANCE instance = orv::resources::register_module("GALLERY", {});
  orv::gallery::register_controls_dialog(instance);
  bool exit_shot_failed = false;
  std::function<void()> on_close;
  if (!options.screenshot_on_exit.empty()) {
    on_close = [&] { exit_shot_failed = !write(options.screenshot_on_exit); };
  }
  HWND main = orv::gallery::create_main_window(instance, on_close);
  if (main == nullptr) {
    std::fputs("gallery: cannot create the main window\n", stderr);
    return 1;
  }
  if (options.print_layout) orv::gallery::print_layout(main);

  if (!options.screenshot.empty()) {
    // One still picture: the main window and, beside it, the controls dialog.
    RECT r{};
    GetWindowRect(main, &r);
    orv::gallery::show_controls_dialog(instance, main, POINT{r.right + 12, r.top});
    SetActiveWindow(main);
    orv::input::run_until_idle();
    return write(options.screenshot) ? 0 : 1;
  }

  orv::gallery::report("ready", orv::gallery::kMainCaption);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (exit_shot_failed) return 1;
  return static_cast<int>(msg.wParam);
}
