// The gallery's main window: a menu bar (File, Controls, Dialog, Help), buttons, a label that
// follows Button1, the timer and dropped files, and the drawing canvas.
#pragma once

#include <platform/user.h>

#include <functional>

namespace orv::gallery {

inline constexpr const char* kMainCaption = "Orvane Gallery";
inline constexpr const char* kMessageCaption = "Gallery Message";

// Control and menu ids.
enum MainId : int {
  kButton1 = 201,
  kMessageButton = 202,
  kDialogButton = 203,
  kLabel = 204,
  kCanvas = 205,
  kMenuMessage = 301,
  kMenuExit = 302,
  kMenuClick = 311,
  kMenuDisable = 312,
  kMenuTimer = 313,
  kMenuControls = 321,
  kMenuLookBox = 322,
  kMenuAbout = 331,
};

// Client rectangles of the main window's children.
inline constexpr RECT kButton1Rect{8, 8, 112, 32};
inline constexpr RECT kMessageButtonRect{8, 40, 112, 64};
inline constexpr RECT kDialogButtonRect{8, 72, 112, 96};
inline constexpr RECT kLabelRect{120, 12, 440, 28};
inline constexpr RECT kCanvasRect{8, 104, 444, 340};

// `on_close` runs when the main window is asked to close, while it is still on the screen.
HWND create_main_window(HINSTANCE instance, std::function<void()> on_close = {});
// Lines "where: NAME X Y": points to click, relative to the main window's top-left corner
// (menu items: after their menu title was clicked).
void print_layout(HWND main);

}  // namespace orv::gallery
