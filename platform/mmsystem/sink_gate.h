// The bookkeeping that lets a backend call its sink from its own thread while the sink's owner may
// go away: calls pass through the gate, close() stops new ones and waits for the one in progress.
#pragma once

#include <condition_variable>
#include <mutex>

namespace orv::mm {

template <typename Sink>
class SinkGate {
 public:
  explicit SinkGate(Sink* sink) : sink_(sink) {}

  // Runs fn(sink) unless the gate is closed. Never call it with a lock held that close() needs.
  template <typename Fn>
  void call(Fn&& fn) {
    {
      std::lock_guard guard(mutex_);
      if (!sink_) return;
      ++in_flight_;
    }
    fn(*sink_);
    std::lock_guard guard(mutex_);
    if (--in_flight_ == 0) idle_.notify_all();
  }

  void close() {
    std::unique_lock lock(mutex_);
    sink_ = nullptr;
    idle_.wait(lock, [&] { return in_flight_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  Sink* sink_;
  int in_flight_ = 0;
};

}  // namespace orv::mm
