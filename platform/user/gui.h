// What the window manager's parts tell each other: geometry, visibility, painting, activation,
// input and the host display. UI thread only.
#pragma once

#include <platform/user.h>
#include <platform/gdi_surface.h>

#include <vector>

#include "user/display_host.h"
#include "user/window_record.h"
#include "user/window_table.h"

namespace orv::user::gui {

// ---- Geometry (geometry.cpp)
// Where the window is on the screen: the icon cell of a minimised top-level window, else its
// window rectangle.
gdi::Rect placed_rect(const WindowRecord& w);
// The client area on the screen (empty for an icon).
gdi::Rect client_rect_on_screen(const WindowRecord& w);
POINT client_origin(const WindowRecord& w);
// The window and every ancestor have WS_VISIBLE and no ancestor is minimised.
bool is_shown(const WindowRecord& w);
bool is_top_level(const WindowRecord& w);
// The top-level window a window belongs to (itself for a top-level one).
HWND top_level_of(HWND hwnd);
// The screen part a window may draw on: its window (or client) area less what covers it.
gdi::Region visible_region(const WindowRecord& w, bool client_only);
// The area a window covers now, for what it uncovers when it changes.
gdi::Region covered_area(const WindowRecord& w);
// After any change of what is where: the old area and the new one are painted again.
void repaint_change(const gdi::Region& before, HWND hwnd);
// Whether the focus (the capture) is in `root` or one of its descendants.
bool focus_inside(HWND root);
bool capture_inside(HWND root);
// The show states, with their messages and repainting, as ShowWindow makes them.
void minimize(HWND hwnd);
void maximize(HWND hwnd);
void show(HWND hwnd);
void hide(HWND hwnd);
// The non-client insets a window of this style has.
RECT frame_insets(const WindowRecord& w);
// Sends WM_SIZE and WM_MOVE as MoveWindow does.
void send_size_and_move(HWND hwnd, bool sized, bool moved);
// Where the next icon goes.
POINT next_icon_position(HWND hwnd);
inline constexpr int kIconCellWidth = 76;
inline constexpr int kIconCellHeight = 81;  // the icon and up to three lines of its title
// Raises a top-level window and the windows it owns to the top of the z-order.
void raise(HWND hwnd);

// ---- Life cycle (window_lifecycle.cpp)
// Recomputes the non-client insets from the style and menu; sends WM_SIZE when the client size
// changed and repaints the window.
void frame_changed(HWND hwnd);
// Called by SetWindowLong(GWL_STYLE / GWL_EXSTYLE) after the value changed.
void style_changed(HWND hwnd, DWORD old_style, DWORD old_ex_style);
// A new window before WM_NCCREATE: insets, its class's menu, its own context.
void prepare_window(HWND hwnd);
// After WM_CREATE: minimised, maximised and shown as its style says.
void window_created(HWND hwnd);
// WM_SETTEXT changed the title: the caption or icon title is drawn again.
void text_changed(HWND hwnd);
// A window about to be removed (its WM_NCDESTROY has been sent): focus, capture, activation,
// contexts, the area it covered.
void window_destroyed(HWND hwnd);
// DestroyWindow, before WM_DESTROY: the window is hidden and the activation moves on.
void window_destroying(HWND hwnd);

// ---- Painting (painting.cpp)
// Marks whatever shows in `area` (screen coordinates) as needing paint: the windows there and
// the desktop.
void expose(const gdi::Region& area);
void invalidate_window(HWND hwnd, bool erase, bool frame, bool children);
// Contexts follow the new geometry; the host learns where its windows are.
void geometry_changed();
// The WM_PAINT the queue gives next, if any (also paints the desktop and owed frames).
bool next_paint(MSG* out, HWND filter);
bool paint_pending();
// Draws the non-client area (or the icon) now.
void paint_frame(HWND hwnd);
// DefWindowProc's WM_NCPAINT: the frame, caption and menu bar (or the icon).
void default_nc_paint(HWND hwnd);
void forget_window_dcs(HWND hwnd);
HDC create_own_dc(HWND hwnd);
void reset_painting();

// ---- Activation, focus, capture (activation.cpp)
void activate(HWND hwnd, WORD how);
// The active window went away or was hidden/minimised: activate the next one.
void activate_next(HWND leaving);
void reset_activation();
// Drops a window that is going away from the focus, capture and activation without messages.
void forget_window(HWND hwnd);
// Host focus: the application lost or regained the keyboard.
void application_deactivated();

// ---- Input (input.cpp)
bool next_input(MSG* out, HWND filter, UINT min, UINT max, bool remove);
bool input_pending();
void reset_input();
// Mouse buttons and keys held now, as MK_* flags for mouse messages.
WPARAM mouse_key_flags();
POINT cursor_pos();
// Whether the latest Alt press went without any other key or button pressed while Alt was down
// (the bare press and release that opens the menu bar). Kept by the input itself, so that a key
// eaten before DefWindowProc (an accelerator) still counts.
bool alt_pressed_alone();
// A scripted session (platform/session) is the program's only user: while it runs, the mouse,
// keys, drops and focus changes the host delivers are left out, so that a script does the same
// under a display as headless, and message boxes show on the composed screen even headless.
void set_scripted_session(bool scripted);
bool scripted_session();

// ---- Hooks (hooks.cpp): false when a hook discarded the message.
bool run_keyboard_hooks(WPARAM vk, LPARAM key_data);
bool run_mouse_hooks(UINT message, const MOUSEHOOKSTRUCT& info);
void reset_hooks();

// ---- Default handling of the window manager's messages (default_proc.cpp); false when the
// message is none of them.
bool default_gui_message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// ---- Moving and sizing with the mouse (move_size.cpp): `hit` the HT* code that started it.
void track_move_size(HWND hwnd, LRESULT hit, POINT start);

// ---- Menus (menus.cpp, menu_tracking.cpp)
struct MenuRecord;
MenuRecord* find_menu(HMENU menu);
// The window's system menu copy if GetSystemMenu made one, else null.
HMENU existing_system_menu(HWND hwnd);
// Greys the system menu's items as the window's state and style say.
void update_system_menu(HWND hwnd, HMENU menu);
// The menu bar's height for a window of this width (0 without a menu bar).
int menu_bar_height(HWND hwnd);
void paint_menu_bar(HWND hwnd, HDC window_dc, const gdi::Rect& bar);
// Mouse press on the menu bar / keyboard access (Alt, F10, Alt+letter: `key` the letter).
void track_menu_bar(HWND hwnd, POINT screen_point, int key);
void track_system_menu(HWND hwnd, bool from_keyboard);
// The system menu of a minimised window after a click on its icon: the press at `press` (screen)
// and `press_time`; a second press on the icon soon enough makes the pair a double click, which
// restores the window as it would without the menu in between.
void track_icon_menu(HWND hwnd, POINT press, LONG press_time);
bool menu_item_enabled(HMENU menu, UINT id, bool* found);
bool menu_has_item(HMENU menu, UINT id);
void destroy_window_menus(HWND hwnd);

// ---- The host display (display.cpp)
void ensure_display();
void display_windows_changed();
void display_set_cursor(HCURSOR cursor);
// Shows the screen context's outlines on the host's screen (see DisplayHost::show_outlines).
void display_show_outlines(const std::vector<gdi::Rect>& outlines);
// The display host, null when headless.
DisplayHost* display_host();
// Puts `host` in the display's place (tests; use_headless_display() undoes it).
void use_display_host(DisplayHost* host);
// Closes and empties the clipboard (tests).
void reset_clipboard();
void present_screen();
bool headless();
// No host display, whatever the environment says (--headless, tests).
void use_headless_display();

// ---- Cursors (cursors.cpp)
HCURSOR system_cursor(LPCSTR id);

}  // namespace orv::user::gui
