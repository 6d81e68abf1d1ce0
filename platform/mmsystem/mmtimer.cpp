// The multimedia timer: timeSetEvent callbacks run from the clock's scheduler.
#include <platform/clock.h>
#include <platform/mmsystem.h>

#include <map>
#include <mutex>
#include <vector>

#include "mmsystem/mmtimer.h"
#include "mmsystem/realtime.h"

namespace orv::mmsystem {

namespace {

using clock::EventId;
using clock::Micros;

struct Timer {
  Micros start_us = 0;
  Micros period_us = 0;
  std::int64_t ticks = 0;  // callbacks due so far; the next is due at start + (ticks + 1) * period
  bool periodic = false;
  LPTIMECALLBACK callback = nullptr;
  DWORD_PTR user = 0;
  EventId pending = clock::kNoEvent;  // the next run, scheduled before the callback is called
  EventId running = clock::kNoEvent;  // the run in progress, for a kill to wait for
};

class Timers {
 public:
  UINT start(UINT delay_ms, LPTIMECALLBACK callback, DWORD_PTR user, bool periodic) {
    std::lock_guard lock(mutex_);
    UINT id = next_id_locked();
    Timer& timer = timers_[id];
    timer = Timer{clock::now_us(), static_cast<Micros>(delay_ms) * 1000, 0, periodic, callback, user};
    timer.pending = clock::schedule_at(timer.start_us + timer.period_us, [this, id] { fire(id); });
    return id;
  }

  MMRESULT kill(UINT id) {
    EventId pending;
    EventId running;
    {
      std::lock_guard lock(mutex_);
      auto it = timers_.find(id);
      if (it == timers_.end()) return TIMERR_NOCANDO;
      pending = it->second.pending;
      running = it->second.running;
      timers_.erase(it);
    }
    // cancel() of the running event waits until its callback has returned, unless the callback
    // is the caller. `pending` may also have started meanwhile: cancel waits for it too.
    clock::cancel(pending);
    clock::cancel(running);
    return TIMERR_NOERROR;
  }

  void clear() {
    std::vector<EventId> events;
    {
      std::lock_guard lock(mutex_);
      for (auto& [id, timer] : timers_) {
        events.push_back(timer.pending);
        events.push_back(timer.running);
      }
      timers_.clear();
    }
    for (EventId event : events) clock::cancel(event);
  }

 private:
  void fire(UINT id) {
    if (clock::kind() == clock::Kind::real) request_realtime_for_this_thread();
    LPTIMECALLBACK callback;
    DWORD_PTR user;
    {
      std::lock_guard lock(mutex_);
      auto it = timers_.find(id);
      if (it == timers_.end()) return;  // killed just before this run started
      Timer& timer = it->second;
      callback = timer.callback;
      user = timer.user;
      timer.running = timer.pending;
      timer.pending = clock::kNoEvent;
      ++timer.ticks;
      if (timer.periodic) {
        Micros now = clock::now_us();
        Micros next = timer.start_us + (timer.ticks + 1) * timer.period_us;
        Micros backlog_limit = static_cast<Micros>(kMaxTimerBacklogMs) * 1000;
        if (now - next > backlog_limit) {
          // A stall (a suspended machine): drop the missed callbacks, staying on the grid.
          timer.ticks += (now - next) / timer.period_us;
          next = timer.start_us + (timer.ticks + 1) * timer.period_us;
        }
        timer.pending = clock::schedule_at(next, [this, id] { fire(id); });
      }
    }
    callback(id, 0, user, 0, 0);
    std::lock_guard lock(mutex_);
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    if (it->second.periodic) {
      it->second.running = clock::kNoEvent;
    } else {
      timers_.erase(it);  // a one-shot timer ends with its callback
    }
  }

  UINT next_id_locked() {
    do {
      if (++last_id_ == 0) last_id_ = 1;
    } while (timers_.contains(last_id_));
    return last_id_;
  }

  std::mutex mutex_;
  std::map<UINT, Timer> timers_;
  UINT last_id_ = 0;
  std::map<UINT, int> periods_;  // timeBeginPeriod counts, so that an unmatched end is refused

 public:
  MMRESULT begin(UINT period) {
    std::lock_guard lock(mutex_);
    ++periods_[period];
    return TIMERR_NOERROR;
  }
  MMRESULT end(UINT period) {
    std::lock_guard lock(mutex_);
    auto it = periods_.find(period);
    if (it == periods_.end()) return TIMERR_NOCANDO;
    if (--it->second == 0) periods_.erase(it);
    return TIMERR_NOERROR;
  }
};

Timers& timers() {
  static Timers instance;
  return instance;
}

bool valid_period(UINT ms) { return ms >= kTimerPeriodMin && ms <= kTimerPeriodMax; }

}  // namespace

void clear_timers() { timers().clear(); }

}  // namespace orv::mmsystem

UINT timeSetEvent(UINT delay_ms, UINT /*resolution_ms: the clock is exact*/, LPTIMECALLBACK callback, DWORD_PTR user,
                  UINT flags) {
  if (!orv::mmsystem::valid_period(delay_ms) || callback == nullptr) return 0;
  if (flags != TIME_ONESHOT && flags != TIME_PERIODIC) return 0;
  return orv::mmsystem::timers().start(delay_ms, callback, user, flags == TIME_PERIODIC);
}

MMRESULT timeKillEvent(UINT id) { return orv::mmsystem::timers().kill(id); }

MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size) {
  if (caps == nullptr || size < sizeof(TIMECAPS)) return TIMERR_STRUCT;
  caps->wPeriodMin = kTimerPeriodMin;
  caps->wPeriodMax = kTimerPeriodMax;
  return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period_ms) {
  return orv::mmsystem::valid_period(period_ms) ? orv::mmsystem::timers().begin(period_ms) : TIMERR_NOCANDO;
}

MMRESULT timeEndPeriod(UINT period_ms) {
  return orv::mmsystem::valid_period(period_ms) ? orv::mmsystem::timers().end(period_ms) : TIMERR_NOCANDO;
}

DWORD timeGetTime() { return static_cast<DWORD>(orv::clock::now_us() / 1000); }
