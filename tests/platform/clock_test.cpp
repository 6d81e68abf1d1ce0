/*
 * Checks the order and timing of scheduled events on a clock moved by hand and on the real one.
 * The manual tests schedule callbacks at absolute microsecond times and then advance the time
 * themselves, so they can compare exact values. The last test switches to real time, where another
 * thread runs the events, and so needs atomics to follow them.
 */
#include <platform/clock.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "support/manual_clock.h"

namespace {

using orv::clock::Micros;

class ClockTest : public orv::testing::ManualClockTest {};

TEST_F(ClockTest, EventsRunInTimeOrderThenSchedulingOrder) {
  std::vector<std::pair<int, Micros>> ran;
  // The tag is captured by value because the parameter is gone when the event runs.
  auto record = [&](int tag) { return [&ran, tag] { ran.emplace_back(tag, orv::clock::now_us()); }; };
  orv::clock::schedule_at(3000, record(1));
  orv::clock::schedule_at(1000, record(2));
  orv::clock::schedule_at(3000, record(3));
  orv::clock::schedule_at(2000, record(4));

  orv::clock::advance_us(2500);
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_EQ(orv::clock::now_us(), 2500);
  orv::clock::advance_us(500);
  // The first advance to 2500 ran tags 2 and 4. The second ends exactly at 3000, which still
  // counts as due.
  std::vector<std::pair<int, Micros>> expected{{2, 1000}, {4, 2000}, {1, 3000}, {3, 3000}};
  EXPECT_EQ(ran, expected);
}

TEST_F(ClockTest, PeriodicEventReschedulingItselfFiresOnItsGrid) {
  std::vector<Micros> fired;
  std::function<void()> tick = [&] {
    fired.push_back(orv::clock::now_us());
    orv::clock::schedule_at(orv::clock::now_us() + 10000, tick);
  };
  orv::clock::schedule_at(10000, tick);
  orv::clock::advance_us(45000);
  // During a callback the clock shows the event's own due time, not the 45000 being advanced to;
  // otherwise the additions of 10000 would drift.
  EXPECT_EQ(fired, (std::vector<Micros>{10000, 20000, 30000, 40000}));
  EXPECT_EQ(orv::clock::next_due(), 50000);
}

TEST_F(ClockTest, CancelledEventNeverRuns) {
  int runs = 0;
  auto id = orv::clock::schedule_at(1000, [&] { ++runs; });
  orv::clock::schedule_at(500, [&] { orv::clock::cancel(id); });
  orv::clock::advance_us(2000);
  EXPECT_EQ(runs, 0);
  orv::clock::cancel(id);  // already gone: harmless
  orv::clock::cancel(orv::clock::kNoEvent);  // returns at once, nothing running or not
}

TEST_F(ClockTest, RunNextEventJumpsToTheEarliestEvent) {
  EXPECT_FALSE(orv::clock::run_next_event());
  EXPECT_EQ(orv::clock::now_us(), 0);
  int runs = 0;
  orv::clock::schedule_at(7000, [&] { ++runs; });
  EXPECT_TRUE(orv::clock::run_next_event());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(orv::clock::now_us(), 7000);
}

TEST(RealClockTest, TimerThreadRunsDueEventsAndCancelWaitsForARunningOne) {
  orv::clock::use_real();
  std::atomic<bool> started{false};
  std::atomic<bool> finished{false};
  auto id = orv::clock::schedule_at(orv::clock::now_us(), [&] {
    started = true;
    // Hold the timer thread long enough for cancel() to find the event running.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    finished = true;
  });
  while (!started) std::this_thread::yield();
  // If cancel() returned early, the callback could still write to `finished` after the test had
  // left its scope.
  orv::clock::cancel(id);
  EXPECT_TRUE(finished.load());
}

}  // namespace
