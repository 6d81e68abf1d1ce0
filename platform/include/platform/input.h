// Input as a host delivers it, and the screen as a host shows it.
//
// The SDL host feeds the user's mouse, keys and dropped files through these calls; tests call
// them in its place. Everything is queued in order and becomes window messages when the UI
// thread reads its queue (GetMessage, PeekMessage): the target window, the hit-test, mouse
// activation, WM_SETCURSOR, double clicks, the key state of GetKeyState and the hooks are all
// decided then, so that a capture or a focus set by an earlier message applies to later input.
// Call them on the UI thread.
//
// A test drives a window like this:
//   orv::input::click(pt);                   // press and release the left button at a screen point
//   orv::input::run_until_idle();            // dispatch everything that follows, paint included
//   orv::input::key_press(VK_F5);            // down and up, with the scan code of a PC keyboard
//   orv::input::type_text("abc");            // keys whose WM_CHAR (through TranslateMessage) spell it
//   orv::input::write_screenshot("x.png");   // the composed screen as PNG
#pragma once

#include <platform/gdi_surface.h>
#include <platform/user.h>

#include <string>
#include <string_view>
#include <vector>

namespace orv::input {

enum class Button { left, right, middle };

// ---- Mouse (screen coordinates)
void mouse_move(int x, int y);
// Moves to (x, y) first when the cursor is elsewhere.
void mouse_button(Button button, bool down, int x, int y);
void press(int x, int y, Button button = Button::left);
void release(int x, int y, Button button = Button::left);
// Press and release at the same point.
void click(int x, int y, Button button = Button::left);
void click(POINT p, Button button = Button::left);
void double_click(int x, int y, Button button = Button::left);
// Press at `from`, move in `steps` steps to `to`, release there.
void drag(POINT from, POINT to, int steps = 4, Button button = Button::left);

// ---- Keyboard
// A key going down (repeat > 1: auto-repeat, the key already down) or up. `scan` 0 takes the
// PC keyboard's set-1 scan code of the key; `extended` marks the keys of the extended block
// (cursor keys, Insert, Delete, Home, End, Page Up/Down, right Ctrl/Alt, keypad Enter and /).
void key(int virtual_key, bool down, int scan = 0, int repeat = 1);
void key(int virtual_key, bool down, int scan, int repeat, bool extended);
// Down and up; with `modifiers` (VK_SHIFT, VK_CONTROL, VK_MENU) held around it.
void key_press(int virtual_key, std::initializer_list<int> modifiers = {});
// The keys that type the text on a US keyboard (Shift where needed); '\n' is Enter.
void type_text(std::string_view text);
// The set-1 scan code and the extended flag a PC keyboard gives a virtual key.
int scan_code_of(int virtual_key);
bool is_extended_key(int virtual_key);

// ---- Files dropped from the host's file manager (DOS paths) at a screen point: WM_DROPFILES
// to the window there that accepts files (DragAcceptFiles), or its nearest ancestor that does.
void drop_files(POINT point, std::vector<std::string> dos_paths);

// ---- The application gained or lost the host's keyboard focus.
void application_focus(bool focused, HWND window = nullptr);

// ---- Requests from the host's window manager and session
// The window manager's close on a top-level window: SC_CLOSE, as the platform's own close box
// sends it; refused while the window is disabled (under a modal box or dialog), whose enabled
// popup is activated instead.
void close_request(HWND window);
// The session asks the program to end (SIGTERM, SIGINT): WM_CLOSE to its main window, the first
// unowned top-level window it made, as if the user closed that window.
void quit_request();

// ---- Running
// Reads and dispatches (with TranslateMessage) every message that is ready — posted, input and
// paint — until none is left; never waits and never advances the clock. Returns the number of
// messages dispatched (it stops after `limit`, for windows that never validate).
int run_until_idle(int limit = 100000);

// ---- The screen
// The composed screen, or the part of it a window covers (its window rectangle).
gdi::Surface capture_screen();
gdi::Surface capture_window(HWND hwnd);
bool write_screenshot(const std::string& png_path, HWND hwnd = nullptr);

}  // namespace orv::input
