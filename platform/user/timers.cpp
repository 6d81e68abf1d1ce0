// Window timers: WM_TIMER posted from the clock's scheduler, and GetTickCount.
#include <platform/clock.h>
#include <platform/user.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "user/message_queue.h"
#include "user/timers.h"
#include "user/window_table.h"

namespace orv::user {

namespace {

using clock::Micros;

struct Timer {
  HWND hwnd = nullptr;
  UINT id = 0;
  Micros period_us = 0;
  TIMERPROC proc = nullptr;
  Micros due_us = 0;
  clock::EventId event = clock::kNoEvent;
};

// What a kill has to undo once the lock is released.
struct Stopped {
  std::uint64_t key = 0;
  clock::EventId event = clock::kNoEvent;
};

class Timers {
 public:
  UINT set(HWND hwnd, UINT id, UINT elapse_ms, TIMERPROC proc) {
    Micros period_us = static_cast<Micros>(std::max(elapse_ms, USER_TIMER_MINIMUM)) * 1000;
    std::vector<Stopped> stopped;
    UINT result;
    {
      std::lock_guard lock(mutex_);
      if (hwnd == nullptr && (id == 0 || find_locked(nullptr, id) == timers_.end())) id = free_thread_id_locked();
      if (auto it = find_locked(hwnd, id); it != timers_.end()) {
        // A reset starts a new grid from now; the old timer's queued WM_TIMER goes.
        stopped.push_back({it->first, it->second.event});
        timers_.erase(it);
      }
      std::uint64_t key = ++last_key_;
      Timer& timer = timers_[key];
      timer = Timer{hwnd, id, period_us, proc, clock::now_us() + period_us, clock::kNoEvent};
      timer.event = clock::schedule_at(timer.due_us, [this, key] { fire(key); });
      result = id != 0 ? id : 1;
    }
    finish(stopped);
    return result;
  }

  bool kill(HWND hwnd, UINT id) {
    std::vector<Stopped> stopped;
    {
      std::lock_guard lock(mutex_);
      auto it = find_locked(hwnd, id);
      if (it == timers_.end()) return false;
      stopped.push_back({it->first, it->second.event});
      timers_.erase(it);
    }
    finish(stopped);
    return true;
  }

  void kill_all_of(HWND hwnd) {
    std::vector<Stopped> stopped;
    {
      std::lock_guard lock(mutex_);
      for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->second.hwnd == hwnd) {
          stopped.push_back({it->first, it->second.event});
          it = timers_.erase(it);
        } else {
          ++it;
        }
      }
    }
    finish(stopped);
  }

  void clear() {
    std::vector<Stopped> stopped;
    {
      std::lock_guard lock(mutex_);
      for (auto& [key, timer] : timers_) stopped.push_back({key, timer.event});
      timers_.clear();
    }
    finish(stopped);
  }

  TIMERPROC proc_of(HWND hwnd, UINT id) {
    std::lock_guard lock(mutex_);
    auto it = find_locked(hwnd, id);
    return it == timers_.end() ? nullptr : it->second.proc;
  }

 private:
  using Map = std::map<std::uint64_t, Timer>;

  // Runs on the clock's scheduler. The next due time stays on the grid; after a stall longer
  // than a period (the coalesced WM_TIMERs would be lost anyway) it moves to the next grid point.
  // The post happens under the lock so that a KillTimer racing with it is either before (no post)
  // or after (and drops the message).
  void fire(std::uint64_t key) {
    std::lock_guard lock(mutex_);
    auto it = timers_.find(key);
    if (it == timers_.end()) return;
    Timer& timer = it->second;
    Micros now = clock::now_us();
    Micros next = timer.due_us + timer.period_us;
    if (next <= now) next += ((now - next) / timer.period_us + 1) * timer.period_us;
    timer.due_us = next;
    timer.event = clock::schedule_at(next, [this, key] { fire(key); });
    post_timer_message(timer.hwnd, timer.id, reinterpret_cast<LPARAM>(timer.proc), key);
  }

  // Outside the lock: cancel() may wait for a fire() that is running on the timer thread.
  static void finish(const std::vector<Stopped>& stopped) {
    for (const Stopped& s : stopped) {
      clock::cancel(s.event);
      drop_timer_message(s.key);
    }
  }

  Map::iterator find_locked(HWND hwnd, UINT id) {
    return std::find_if(timers_.begin(), timers_.end(),
                        [&](const auto& entry) { return entry.second.hwnd == hwnd && entry.second.id == id; });
  }

  UINT free_thread_id_locked() {
    do {
      if (++last_thread_id_ == 0) last_thread_id_ = 1;
    } while (find_locked(nullptr, last_thread_id_) != timers_.end());
    return last_thread_id_;
  }

  std::mutex mutex_;
  Map timers_;
  std::uint64_t last_key_ = 0;
  UINT last_thread_id_ = 0;
};

Timers& timers() {
  static Timers instance;
  return instance;
}

}  // namespace

TIMERPROC timer_proc(HWND hwnd, UINT id) { return timers().proc_of(hwnd, id); }
void kill_window_timers(HWND hwnd) { timers().kill_all_of(hwnd); }
void clear_timers() { timers().clear(); }

}  // namespace orv::user

UINT SetTimer(HWND hwnd, UINT id, UINT elapse_ms, TIMERPROC proc) {
  if (hwnd != nullptr && !orv::user::window_exists(hwnd)) return 0;
  return orv::user::timers().set(hwnd, id, elapse_ms, proc);
}

BOOL KillTimer(HWND hwnd, UINT id) { return orv::user::timers().kill(hwnd, id) ? TRUE : FALSE; }

DWORD GetTickCount() { return static_cast<DWORD>(orv::clock::now_us() / 1000); }
