// The UI thread's message queue, as the other platform modules see it.
#pragma once

#include <platform/user.h>

#include <cstdint>

namespace orv::user {

// True on the UI thread (the process's initial thread).
bool is_ui_thread();

// Posts a WM_TIMER for the timer `key` unless one for it is still queued (the old coalescing).
// Returns false when it was coalesced away.
bool post_timer_message(HWND hwnd, UINT id, LPARAM proc, std::uint64_t key);
// Drops the queued WM_TIMER of `key` (KillTimer, a reset).
void drop_timer_message(std::uint64_t key);
// Drops every queued message of a window that is going away.
void drop_window_messages(HWND hwnd);

// Calls a window procedure on the UI thread (a message for a dead window returns 0).
LRESULT call_window(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Host backends (SDL) bring their own event wait. While one is installed, the UI thread calls
// pump() whenever it reads the queue, and an empty queue calls wait() instead of sleeping on the
// queue's own condition; every post, send and schedule calls wake(), from any thread. wake()
// before wait() must make that wait() return at once (SDL_PushEvent before SDL_WaitEvent does).
class HostEventSource {
 public:
  virtual ~HostEventSource() = default;
  // UI thread: turn pending host events into posted messages; never blocks.
  virtual void pump() = 0;
  // UI thread: block until a host event arrives or wake() is called.
  virtual void wait() = 0;
  // Any thread.
  virtual void wake() = 0;
};
// True while the host's pump() runs: the input it makes then is the host user's.
bool pumping_host();
// Install (or with null remove) the host's event source. Set it before the loop runs.
void set_host_event_source(HostEventSource* source);
// Makes a waiting GetMessage/WaitMessage look at the queue, the clock and the host again.
void wake_message_loop();

// A scripted session's turn (platform/session): a message loop that finds nothing to read calls it
// before it waits. It returns true when it made something happen (the loop looks again), false
// when the loop may wait. UI thread only; null (the default) removes it.
using IdleTurn = bool (*)();
void set_idle_turn(IdleTurn turn);

// The GUI's keyboard translation for TranslateMessage: posts WM_CHAR for a WM_KEYDOWN and returns
// TRUE when it did. Null (the default) translates nothing.
using TranslateHook = BOOL (*)(const MSG* msg);
void set_translate_hook(TranslateHook hook);

// The window manager's messages: input and paint are made when the queue is read, after the
// posted messages (see <platform/user_gui.h>). UI thread only.
class GuiMessageSource {
 public:
  virtual ~GuiMessageSource() = default;
  // The next input message matching the filter (removed with `remove`).
  virtual bool next_input(MSG* out, HWND filter, UINT min, UINT max, bool remove) = 0;
  // The next WM_PAINT for a window the filter takes.
  virtual bool next_paint(MSG* out, HWND filter) = 0;
  // Input events queued so far (a count that only grows): what arrived after a read is new.
  virtual std::uint64_t input_arrivals() = 0;
  // A window is waiting to be painted.
  virtual bool paint_pending() = 0;
  // The loop is about to wait: show the screen.
  virtual void idle() = 0;
};
void set_gui_message_source(GuiMessageSource* source);

// The cursor position that posted messages carry in MSG::pt (the host keeps it current).
void set_message_cursor_pos(POINT pos);

// Forgets every queued message, the quit request and the last message time (tests).
void clear_queue();

}  // namespace orv::user
