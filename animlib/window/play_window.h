// TPlayWindow, the object behind an "Orv_PlayWindow" (a child window showing one film), and
// TMainWindow, the object behind an "Orv_MainPlayWindow" (a top-level frame that centres,
// stretches or fits a play window). Both take the FM_* messages.
#pragma once

#include <platform/types.h>
#include <platform/user.h>

#include <memory>

#include "player/animviewer.h"
#include "window/window_list.h"

namespace orv::animlib {

inline constexpr const char* kPlayWindowClass = "Orv_PlayWindow";
inline constexpr const char* kMainPlayWindowClass = "Orv_MainPlayWindow";

struct TPlayWindow {
  HWND parent = nullptr;
  HWND window = nullptr;
  HWND notify = nullptr;  // receives FN_DONE
  DWORD options = 0;
  std::unique_ptr<TAnimviewer> player;  // a TFliPlayer or a TFlmPlayer once a film was recognised
};

struct TMainWindow {
  HWND window = nullptr;
  HWND notify = nullptr;
  DWORD options = 0;
  HWND play_window = nullptr;  // its TPlayWindow is in the play windows' list
  int display_width = 0;       // the film's size, doubled with FO_ZOOM2
  int display_height = 0;
};

using TWindowCollection = WindowList<TPlayWindow>;
using TMainWindowCollection = WindowList<TMainWindow>;

// Registers both classes for the library's instance; true when they are registered.
bool register_play_window_classes(HINSTANCE library);

// Creates a play window and its object; null on failure.
HWND create_play_window(HINSTANCE instance, HWND parent, HWND notify, int x, int y, int width, int height, DWORD style,
                        DWORD options);
// Creates a main play window with its play window inside; null on failure.
HWND create_main_play_window(HINSTANCE library, HWND notify, int x, int y, int width, int height, DWORD style,
                             DWORD options);

LRESULT CALLBACK play_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK main_play_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orv::animlib
