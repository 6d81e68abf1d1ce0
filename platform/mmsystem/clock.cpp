/*
 * Keeps a queue of timed callbacks and runs them either on a background thread against the steady
 * clock or, in manual mode, on the thread that advances the time. The free functions at the end
 * all forward to one Scheduler, built on first use. Its mutex guards the queue and the mode, and
 * is released while a callback runs, so callbacks may schedule and cancel events themselves.
 * Switching the mode drops every pending event.
 */
#include <platform/clock.h>

#include <atomic>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace orv::clock {

namespace {

using Steady = std::chrono::steady_clock;

struct Pending {
  EventId id = kNoEvent;
  std::function<void()> fn;
};

// Events ordered by due time, then by id: ids only grow, so ties run in scheduling order.
using Queue = std::map<std::pair<Micros, EventId>, Pending>;

class Scheduler {
 public:
  ~Scheduler() { stop_thread(); }

  void use(Kind kind, AutoAdvance auto_advance) {
    // The timer thread has to be told to stop before the state is reset, and without mutex_ held,
    // since it needs that mutex to leave its loop.
    stop_thread();
    std::lock_guard lock(mutex_);
    kind_ = kind;
    auto_advance_ = auto_advance;
    // Manual time restarts at 0 on each switch, while last_id_ carries on, so an id from before
    // the switch cannot match a newer event.
    manual_now_ = 0;
    queue_.clear();
    due_by_id_.clear();
  }

  Kind kind() {
    std::lock_guard lock(mutex_);
    return kind_;
  }
  AutoAdvance auto_advance() {
    std::lock_guard lock(mutex_);
    return auto_advance_;
  }

  Micros now() {
    std::lock_guard lock(mutex_);
    return now_locked();
  }

  EventId schedule(Micros due, std::function<void()> fn) {
    std::unique_lock lock(mutex_);
    EventId id = ++last_id_;
    queue_.emplace(std::pair(due, id), Pending{id, std::move(fn)});
    due_by_id_.emplace(id, due);
    if (kind_ == Kind::real) {
      ensure_thread_locked();
      wake_.notify_all();
      return id;
    }
    // Only the manual clock reports new events. The listener is called after the unlock, so it may
    // call back into the scheduler.
    auto* listener = listener_.load();
    lock.unlock();
    if (listener != nullptr) listener();
    return id;
  }

  void set_listener(void (*listener)()) { listener_ = listener; }

  void cancel(EventId id) {
    if (id == kNoEvent) return;  // else it would wait for the idle scheduler's "no event" to finish
    std::unique_lock lock(mutex_);
    if (auto it = due_by_id_.find(id); it != due_by_id_.end()) {
      queue_.erase(std::pair(it->second, id));
      due_by_id_.erase(it);
      return;
    }
    // Not pending: if it is running on another thread, wait until that run has finished.
    if (running_ == id && running_thread_ != std::this_thread::get_id()) {
      // Once this returns, the callback is no longer running on the other thread. The caller must
      // not hold a lock that the callback needs, or both wait forever. A callback cancelling
      // itself skips the wait, which could not end.
      finished_.wait(lock, [&] { return running_ != id; });
    }
  }

  Micros next_due() {
    std::lock_guard lock(mutex_);
    return queue_.empty() ? -1 : queue_.begin()->first.first;
  }

  void advance_to(Micros when) {
    std::unique_lock lock(mutex_);
    assert(kind_ == Kind::manual && "the real clock cannot be advanced");
    if (kind_ != Kind::manual) return;
    // The queue is read afresh each round because a callback may add events. Advancing to 100 with
    // an event at 30 that schedules one at 60 runs both, with the clock showing 30, then 60, then
    // 100.
    while (!queue_.empty() && queue_.begin()->first.first <= when) {
      // An event scheduled in the past, say for 10 when the time is 50, runs at 50; the clock does
      // not go back.
      manual_now_ = std::max(manual_now_, queue_.begin()->first.first);
      run_first_locked(lock);
    }
    manual_now_ = std::max(manual_now_, when);
  }

  bool run_next() {
    Micros due;
    {
      std::lock_guard lock(mutex_);
      if (kind_ != Kind::manual || queue_.empty()) return false;
      due = queue_.begin()->first.first;
    }
    // advance_to takes the mutex itself, hence the inner scope above. It runs whatever is due by
    // that time, so events sharing the due time run too.
    advance_to(due);
    return true;
  }

 private:
  Micros now_locked() const {
    if (kind_ == Kind::manual) return manual_now_;
    return std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - start_).count();
  }

  // Pops the earliest event and runs it with the lock released.
  void run_first_locked(std::unique_lock<std::mutex>& lock) {
    // Taken out of both containers before the call, so a cancel from now on sees the event as
    // running, not pending. The caller must hold the lock and have a non-empty queue.
    auto node = queue_.extract(queue_.begin());
    Pending event = std::move(node.mapped());
    due_by_id_.erase(event.id);
    running_ = event.id;
    running_thread_ = std::this_thread::get_id();
    lock.unlock();
    event.fn();
    lock.lock();
    running_ = kNoEvent;
    running_thread_ = {};
    finished_.notify_all();
  }

  void ensure_thread_locked() {
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] { timer_thread(); });
  }

  void stop_thread() {
    {
      std::lock_guard lock(mutex_);
      if (!thread_.joinable()) return;
      stopping_ = true;
      wake_.notify_all();
    }
    if (thread_.get_id() == std::this_thread::get_id()) {
      // A callback that switches the clock is on the timer thread, and a thread cannot join
      // itself.
      thread_.detach();
    } else {
      thread_.join();
    }
  }

  // The real clock's timer thread: runs each event when it is due.
  void timer_thread() {
    std::unique_lock lock(mutex_);
    while (!stopping_ && kind_ == Kind::real) {
      if (queue_.empty()) {
        wake_.wait(lock);
        continue;
      }
      Micros due = queue_.begin()->first.first;
      Micros now = now_locked();
      if (due > now) {
        // A new event or a stop request notifies wake_ and ends this wait early; the loop then
        // looks at the earliest event again.
        wake_.wait_until(lock, start_ + std::chrono::microseconds(due));
        continue;
      }
      run_first_locked(lock);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  Kind kind_ = Kind::real;
  AutoAdvance auto_advance_ = AutoAdvance::never;
  Steady::time_point start_ = Steady::now();
  Micros manual_now_ = 0;
  EventId last_id_ = kNoEvent;
  Queue queue_;
  // Finds the due time by id, which cancel needs to build the queue_ key; both containers change
  // together.
  std::unordered_map<EventId, Micros> due_by_id_;
  EventId running_ = kNoEvent;
  std::thread::id running_thread_{};
  std::thread thread_;
  bool stopping_ = false;
  std::atomic<void (*)()> listener_{nullptr};
};

Scheduler& scheduler() {
  static Scheduler instance;
  return instance;
}

}  // namespace

void use_manual(AutoAdvance auto_advance) { scheduler().use(Kind::manual, auto_advance); }
void use_real() { scheduler().use(Kind::real, AutoAdvance::never); }
Kind kind() { return scheduler().kind(); }
AutoAdvance auto_advance() { return scheduler().auto_advance(); }
Micros now_us() { return scheduler().now(); }
void advance_us(Micros delta) { scheduler().advance_to(scheduler().now() + delta); }
void advance_to(Micros when) { scheduler().advance_to(when); }
bool run_next_event() { return scheduler().run_next(); }
EventId schedule_at(Micros due, std::function<void()> fn) { return scheduler().schedule(due, std::move(fn)); }
void cancel(EventId id) { scheduler().cancel(id); }
Micros next_due() { return scheduler().next_due(); }
void set_schedule_listener(void (*listener)()) { scheduler().set_listener(listener); }

}  // namespace orv::clock
