// pdtool help: a help file in the platform's help viewer, on the display or headless, until the
// viewer is closed; or, with --screenshot, the viewer's window written as PNG at once.
#include <platform/help.h>
#include <platform/input.h>
#include <platform/user.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "commands.h"
#include "io.h"

namespace pdtool {

namespace {

constexpr Option kHelpOptions[] = {
    {"context", "N", "show the topic with this context number (default: the contents, as HELP_INDEX does)"},
    {"search", "WORDS", "show the topic whose title or keywords hold WORDS, or the list of topics that hold them"},
    {"headless", "", "compose the viewer without a display"},
    {"screenshot", "OUT.png", "write the viewer's window as PNG and close it (implies --headless)"},
};

// The viewer's end ends the message loop.
WNDPROC g_viewer_proc = nullptr;

LRESULT CALLBACK quit_on_close(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return CallWindowProc(g_viewer_proc, hwnd, message, wParam, lParam);
}

int run_help(Args& args) {
  const long context = args.number("context", -1, 0, 4294967295L);
  if (!args.ok()) return usage_error(args, args.error());
  if (args.positional().size() != 1) return usage_error(args, "expected one help FILE");
  if (args.has("context") && args.has("search")) return usage_error(args, "--context and --search exclude each other");
  const std::string& file = args.positional()[0];
  if (const auto refused = check_input(file)) return *refused;
  const auto screenshot = args.value("screenshot");
  // Chosen before the first window opens.
  if (args.has("headless") || screenshot) ::setenv("ORVANE_DISPLAY", "headless", 1);

  const std::string path = std::filesystem::absolute(file).string();
  const auto words = args.value("search");
  BOOL shown = FALSE;
  if (words) {
    shown = WinHelp(nullptr, path.c_str(), HELP_KEY, reinterpret_cast<std::uintptr_t>(words->c_str()));
  } else if (context >= 0) {
    shown = WinHelp(nullptr, path.c_str(), HELP_CONTEXT, static_cast<std::uintptr_t>(context));
  } else {
    shown = WinHelp(nullptr, path.c_str(), HELP_INDEX, 0);
  }
  HWND viewer = orv::help::viewer_window();
  if (!shown || viewer == nullptr) return fail_file(file, "not a help file");
  // An unknown context keeps the viewer open on the contents, after its message.
  print_pending_message_boxes();

  if (screenshot) {
    orv::input::run_until_idle();
    const bool written = orv::input::write_screenshot(*screenshot, viewer);
    WinHelp(nullptr, nullptr, HELP_QUIT, 0);
    return written ? kExitSuccess : fail("cannot write " + *screenshot);
  }
  g_viewer_proc = reinterpret_cast<WNDPROC>(SetWindowLong(viewer, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&quit_on_close)));
  return run_message_loop();
}

}  // namespace

const Command commands::help{
    "help", "", "FILE", "show a help file in the platform's help viewer until it is closed", {kHelpOptions}, &run_help};

}  // namespace pdtool
