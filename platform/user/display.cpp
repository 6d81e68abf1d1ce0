// The display: headless (the screen surface only) or a host that shows the screen.
//
// Which one: ORVANE_DISPLAY=headless or =sdl decides; without it SDL is used when the host has a
// display (DISPLAY or WAYLAND_DISPLAY is set). Tests always run headless. The choice is made
// when the first top-level window is created.
#include <platform/user.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host/display_backends.h"
#include "user/display_host.h"
#include "user/gui.h"
#include "user/message_queue.h"
#include "user/window_frame.h"
#include "user/window_table.h"

namespace orv::user::gui {

namespace {

struct State {
  bool decided = false;
  DisplayHost* host = nullptr;
  bool dirty = true;
};

State& state() {
  static State s;
  return s;
}

bool wants_sdl() {
  const char* choice = std::getenv("ORVANE_DISPLAY");
  if (choice != nullptr && *choice != '\0') return std::string_view(choice) == "sdl";
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace

void ensure_display() {
  State& s = state();
  if (s.decided) return;
  s.decided = true;
  if (!wants_sdl()) return;
  s.host = host::start_sdl_display();
  if (s.host == nullptr) {
    std::fprintf(stderr, "orvane: no SDL display (%s); running headless\n", host::sdl_display_status().c_str());
  }
}

void display_windows_changed() {
  State& s = state();
  s.dirty = true;
  if (s.host == nullptr) return;
  std::vector<HostWindow> windows;
  HWND active = GetActiveWindow();
  for (HWND top : top_level_windows()) {
    WindowRecord* w = find_window(top);
    if (w == nullptr || !is_shown(*w)) continue;
    HostWindow shown{top, placed_rect(*w), top == active, w->text, {}};
    if (w->iconic) {
      // The desktop around an icon is ours only on our own screen, not on the host's.
      const IconCellParts parts = icon_cell_parts(shown.rect.width(), shown.rect.height(), w->text);
      for (const gdi::Rect& part : {parts.icon, parts.title}) {
        if (!part.empty()) shown.shape.push_back(part.offset(shown.rect.left, shown.rect.top));
      }
    }
    windows.push_back(std::move(shown));
  }
  s.host->windows_changed(windows);
}

void display_set_cursor(HCURSOR cursor) {
  if (DisplayHost* host = state().host) host->set_cursor(cursor_id(cursor));
}

void display_show_outlines(const std::vector<gdi::Rect>& outlines) {
  if (DisplayHost* host = state().host) host->show_outlines(outlines);
}

void present_screen() {
  State& s = state();
  if (s.host != nullptr) s.host->present(gdi::screen());
}

bool headless() { return state().host == nullptr; }

void use_display_host(DisplayHost* host) {
  State& s = state();
  s.decided = true;
  s.host = host;
}

DisplayHost* display_host() {
  ensure_display();
  return state().host;
}

void use_headless_display() {
  State& s = state();
  s.decided = true;
  s.host = nullptr;
}

}  // namespace orv::user::gui
