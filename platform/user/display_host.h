// What a display host (SDL) is told by the window manager. The host shows each visible
// top-level window as a borderless host window at the window's place, with that window's part
// of the screen surface in it, and feeds the user's input back through <platform/input.h>.
#pragma once

#include <platform/gdi_surface.h>
#include <platform/user.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv::user {

struct HostWindow {
  HWND hwnd = nullptr;
  gdi::Rect rect;  // on the screen; a minimised window: its icon cell
  bool active = false;
  std::string title;
  // The parts of `rect` the host window shows, on the screen (the icon and its title); all of it
  // when empty.
  std::vector<gdi::Rect> shape;
};

class DisplayHost {
 public:
  virtual ~DisplayHost() = default;
  // The visible top-level windows, topmost first, after any change of place, stacking, state,
  // visibility or activation.
  virtual void windows_changed(const std::vector<HostWindow>& windows) = 0;
  // The screen may have changed since the last call: show it.
  virtual void present(const gdi::Surface& screen) = 0;
  // The outlines drawn on the screen's context (a panel being dragged), on the screen: shown
  // over whatever the host's screen has there, until the list no longer holds them.
  virtual void show_outlines(const std::vector<gdi::Rect>&) {}
  // The IDC_* number of the cursor to show (0: hidden or unknown, the host's arrow).
  virtual void set_cursor(std::uintptr_t cursor_id) = 0;
  // The host's clipboard as text with "\n" line ends: nothing when it holds no text.
  virtual std::optional<std::string> clipboard_text() { return std::nullopt; }
  // Puts text on the host's clipboard; false when the host has none.
  virtual bool set_clipboard_text(const std::string&) { return false; }
};

// The IDC_* number of a cursor handle, 0 for anything else.
std::uintptr_t cursor_id(HCURSOR cursor);

}  // namespace orv::user
