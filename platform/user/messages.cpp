// The message queue of the UI thread: posting, sending, reading and dispatching.
#include <platform/clock.h>
#include <platform/user.h>

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <unordered_set>

#include "dde/dde_internal.h"
#include "user/message_queue.h"
#include "user/timers.h"
#include "user/window_table.h"

namespace orv::user {

namespace {

const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));

struct Posted {
  MSG msg;
  std::uint64_t timer_key = 0;  // non-zero for WM_TIMER of a window timer
};

// A message sent from another thread, waiting on that thread's stack for the UI thread.
struct Sent {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
};

struct Filter {
  HWND hwnd = nullptr;
  UINT min = 0;
  UINT max = 0;

  bool matches(const MSG& msg) const {
    if (msg.message == WM_QUIT) return true;
    if (hwnd == kThreadMessagesOnly) {
      if (msg.hwnd != nullptr) return false;
    } else if (hwnd != nullptr && msg.hwnd != hwnd) {
      return false;
    }
    return (min == 0 && max == 0) || (msg.message >= min && msg.message <= max);
  }
};

void on_clock_schedule();

std::atomic<GuiMessageSource*> gui_source{nullptr};

class Queue {
 public:
  Queue() { clock::set_schedule_listener(&on_clock_schedule); }
  ~Queue() { clock::set_schedule_listener(nullptr); }
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;

  bool post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::uint64_t timer_key) {
    DWORD time = GetTickCount();
    {
      std::lock_guard lock(mutex_);
      if (timer_key != 0 && !timer_keys_.insert(timer_key).second) return false;
      posted_.push_back(Posted{MSG{hwnd, message, wParam, lParam, time, cursor_}, timer_key});
      ++arrivals_;
      wake_locked();
    }
    wake_host();
    return true;
  }

  void post_quit(int exit_code) {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
      quit_code_ = exit_code;
      ++arrivals_;
      wake_locked();
    }
    wake_host();
  }

  LRESULT send_and_wait(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Sent sent{hwnd, message, wParam, lParam};
    std::unique_lock lock(mutex_);
    sent_.push_back(&sent);
    wake_locked();
    lock.unlock();
    wake_host();
    lock.lock();
    replied_.wait(lock, [&] { return sent.done; });
    return sent.result;
  }

  void drop_timer(std::uint64_t key) {
    std::lock_guard lock(mutex_);
    if (timer_keys_.erase(key) == 0) return;
    std::erase_if(posted_, [&](const Posted& p) { return p.timer_key == key; });
  }

  void drop_window(HWND hwnd) {
    std::lock_guard lock(mutex_);
    std::erase_if(posted_, [&](const Posted& p) {
      if (p.msg.hwnd != hwnd) return false;
      if (p.timer_key != 0) timer_keys_.erase(p.timer_key);
      return true;
    });
  }

  // Runs the messages other threads sent, then looks for a posted message, input, a window to
  // paint and the quit request, in that order.
  bool take(MSG* out, const Filter& filter, bool remove) {
    run_sent();
    {
      std::lock_guard lock(mutex_);
      looked_at_ = arrivals_;
      for (auto it = posted_.begin(); it != posted_.end();) {
        if (it->msg.hwnd != nullptr && !window_exists(it->msg.hwnd)) {
          // The window died after the post (the post raced with DestroyWindow): drop it.
          if (it->timer_key != 0) timer_keys_.erase(it->timer_key);
          it = posted_.erase(it);
          continue;
        }
        if (!filter.matches(it->msg)) {
          ++it;
          continue;
        }
        *out = it->msg;
        if (remove) {
          if (it->timer_key != 0) timer_keys_.erase(it->timer_key);
          posted_.erase(it);
        }
        note_retrieved_locked(*out);
        return true;
      }
    }
    if (GuiMessageSource* gui = gui_source.load(); gui != nullptr && is_ui_thread()) {
      input_seen_ = gui->input_arrivals();
      if (gui->next_input(out, filter.hwnd, filter.min, filter.max, remove)) {
        std::lock_guard lock(mutex_);
        note_retrieved_locked(*out);
        return true;
      }
      const bool paint_wanted = (filter.min == 0 && filter.max == 0) || (WM_PAINT >= filter.min && WM_PAINT <= filter.max);
      if (paint_wanted && filter.hwnd != kThreadMessagesOnly && gui->next_paint(out, filter.hwnd)) {
        std::lock_guard lock(mutex_);
        note_retrieved_locked(*out);
        return true;
      }
      paint_left_ = gui->paint_pending();
    }
    std::lock_guard lock(mutex_);
    if (!quit_) return false;
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quit_code_), 0, GetTickCount(), cursor_};
    if (remove) quit_ = false;
    note_retrieved_locked(*out);
    return true;
  }

  // Something arrived since GetMessage/PeekMessage last looked (messages they left in the queue
  // do not count, as they never did: a filtered loop would otherwise spin).
  bool has_new_arrival() {
    run_sent();
    {
      std::lock_guard lock(mutex_);
      if (arrivals_ != looked_at_) return true;
    }
    // Input a filtered read left behind is not new either, but input queued since is, even while
    // older input waits (the host queues it while the loop waits). Painting goes by whether
    // the last read left some behind: only this thread invalidates, and it reads before waiting.
    GuiMessageSource* gui = gui_source.load();
    if (gui == nullptr || !is_ui_thread()) return false;
    return gui->input_arrivals() != input_seen_ || (!paint_left_ && gui->paint_pending());
  }

  std::uint64_t wake_count() {
    std::lock_guard lock(mutex_);
    return wakes_;
  }

  // Sleeps until something happened after `seen` was read.
  void wait(std::uint64_t seen) {
    if (HostEventSource* host = host_.load()) {
      if (wake_count() == seen) host->wait();
      return;
    }
    std::unique_lock lock(mutex_);
    woken_.wait(lock, [&] { return wakes_ != seen; });
  }

  void wake() {
    {
      std::lock_guard lock(mutex_);
      wake_locked();
    }
    wake_host();
  }

  void pump_host() {
    if (HostEventSource* host = host_.load()) {
      pumping_ = true;
      host->pump();
      pumping_ = false;
    }
  }
  bool pumping() const { return pumping_; }

  void set_host(HostEventSource* host) { host_ = host; }

  void set_cursor(POINT pos) {
    std::lock_guard lock(mutex_);
    cursor_ = pos;
  }

  LONG last_time() {
    std::lock_guard lock(mutex_);
    return static_cast<LONG>(last_time_);
  }
  DWORD last_pos() {
    std::lock_guard lock(mutex_);
    return MAKELONG(static_cast<WORD>(last_pos_.x), static_cast<WORD>(last_pos_.y));
  }

  void clear() {
    std::lock_guard lock(mutex_);
    posted_.clear();
    timer_keys_.clear();
    quit_ = false;
    quit_code_ = 0;
    looked_at_ = arrivals_;
    if (GuiMessageSource* gui = gui_source.load()) input_seen_ = gui->input_arrivals();
    paint_left_ = false;
    last_time_ = 0;
    last_pos_ = {};
    for (Sent* sent : sent_) sent->done = true;  // their senders get 0
    sent_.clear();
    replied_.notify_all();
    wake_locked();
  }

 private:
  void run_sent() {
    for (;;) {
      Sent* sent;
      {
        std::lock_guard lock(mutex_);
        if (sent_.empty()) return;
        sent = sent_.front();
        sent_.pop_front();
      }
      LRESULT result = call_window(sent->hwnd, sent->message, sent->wParam, sent->lParam);
      std::lock_guard lock(mutex_);
      sent->result = result;
      sent->done = true;
      replied_.notify_all();
    }
  }

  void note_retrieved_locked(const MSG& msg) {
    last_time_ = msg.time;
    last_pos_ = msg.pt;
  }

  void wake_locked() {
    ++wakes_;
    woken_.notify_all();
  }

  void wake_host() {
    if (HostEventSource* host = host_.load()) host->wake();
  }

  std::mutex mutex_;
  std::condition_variable woken_;
  std::condition_variable replied_;
  std::deque<Posted> posted_;
  std::deque<Sent*> sent_;
  std::unordered_set<std::uint64_t> timer_keys_;
  bool quit_ = false;
  int quit_code_ = 0;
  std::uint64_t wakes_ = 0;
  std::uint64_t arrivals_ = 0;   // posts and quit requests so far
  std::uint64_t looked_at_ = 0;  // arrivals_ when the queue was last read
  std::uint64_t input_seen_ = 0;  // the GUI's input_arrivals() when a read last looked at input
  bool paint_left_ = false;       // the last read left painting where it was
  POINT cursor_{};
  DWORD last_time_ = 0;
  POINT last_pos_{};
  std::atomic<HostEventSource*> host_{nullptr};
  bool pumping_ = false;  // UI thread only
};

Queue& queue() {
  static Queue instance;
  return instance;
}

void on_clock_schedule() { queue().wake(); }

std::atomic<TranslateHook> translate_hook{nullptr};
IdleTurn idle_turn = nullptr;

bool idle_advances_clock() {
  return clock::kind() == clock::Kind::manual && clock::auto_advance() == clock::AutoAdvance::when_idle;
}

// Waits for something to read: with the idle-advancing manual clock, runs the next clock event
// first; only with nothing scheduled does it sleep until another thread posts.
template <typename Ready>
void wait_until(Ready ready) {
  for (;;) {
    std::uint64_t seen = queue().wake_count();
    queue().pump_host();
    if (ready()) return;
    if (idle_advances_clock() && clock::run_next_event()) continue;
    if (idle_turn != nullptr && is_ui_thread() && idle_turn()) continue;
    if (GuiMessageSource* gui = gui_source.load()) gui->idle();
    queue().wait(seen);
  }
}

}  // namespace

bool is_ui_thread() {
  static thread_local const bool ui = gettid() == getpid();
  return ui;
}

bool post_timer_message(HWND hwnd, UINT id, LPARAM proc, std::uint64_t key) {
  return queue().post(hwnd, WM_TIMER, id, proc, key);
}
void drop_timer_message(std::uint64_t key) { queue().drop_timer(key); }
void drop_window_messages(HWND hwnd) { queue().drop_window(hwnd); }

LRESULT call_window(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = window_proc(hwnd);
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

void set_host_event_source(HostEventSource* source) { queue().set_host(source); }
bool pumping_host() { return queue().pumping(); }
void set_gui_message_source(GuiMessageSource* source) { gui_source = source; }
void wake_message_loop() { queue().wake(); }
void set_translate_hook(TranslateHook hook) { translate_hook = hook; }
void set_idle_turn(IdleTurn turn) { idle_turn = turn; }
void set_message_cursor_pos(POINT pos) { queue().set_cursor(pos); }
void clear_queue() { queue().clear(); }

}  // namespace orv::user

using orv::user::queue;

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    for (HWND target : orv::user::top_level_windows()) queue().post(target, message, wParam, lParam, 0);
    return TRUE;
  }
  if (hwnd != nullptr && !orv::user::window_exists(hwnd)) return FALSE;
  return queue().post(hwnd, message, wParam, lParam, 0) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    // Servers' windows belong to the UI thread; another thread's broadcast finds only those running.
    if (message == WM_DDE_INITIATE && orv::user::is_ui_thread()) orv::dde::start_servers_for_initiate();
    // A window destroyed by an earlier receiver is skipped.
    for (HWND target : orv::user::top_level_windows()) SendMessage(target, message, wParam, lParam);
    return 0;
  }
  if (!orv::user::window_exists(hwnd)) return 0;
  if (orv::user::is_ui_thread()) return orv::user::call_window(hwnd, message, wParam, lParam);
  return queue().send_and_wait(hwnd, message, wParam, lParam);
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max) {
  if (msg == nullptr) return -1;
  if (hwnd != nullptr && hwnd != orv::user::kThreadMessagesOnly && !orv::user::window_exists(hwnd)) return -1;
  orv::user::Filter filter{hwnd, min, max};
  orv::user::wait_until([&] { return queue().take(msg, filter, true); });
  return msg->message == WM_QUIT ? 0 : 1;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT flags) {
  if (msg == nullptr) return FALSE;
  queue().pump_host();
  return queue().take(msg, orv::user::Filter{hwnd, min, max}, (flags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
  auto hook = orv::user::translate_hook.load();
  return msg != nullptr && hook != nullptr ? hook(msg) : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (msg == nullptr) return 0;
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    TIMERPROC proc = orv::user::timer_proc(msg->hwnd, static_cast<UINT>(msg->wParam));
    if (proc != nullptr && reinterpret_cast<LPARAM>(proc) == msg->lParam) {
      proc(msg->hwnd, WM_TIMER, static_cast<UINT>(msg->wParam), GetTickCount());
      return 0;
    }
  }
  if (msg->hwnd == nullptr) return 0;
  return orv::user::call_window(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) { queue().post_quit(exitCode); }

BOOL WaitMessage() {
  orv::user::wait_until([] { return queue().has_new_arrival(); });
  return TRUE;
}

LONG GetMessageTime() { return queue().last_time(); }
DWORD GetMessagePos() { return queue().last_pos(); }
