#include <gtest/gtest.h>
#include <sched.h>
#include <platform/clock.h>
#include <platform/mmsystem.h>
#include <platform/user.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/manual_clock.h"
#include "support/temp_dir.h"

namespace {

using orv::clock::Micros;

class MultimediaTimerTest : public orv::testing::ManualClockTest {};

struct Log {
  std::vector<Micros> at;
  std::vector<UINT> ids;
  UINT kill_after = 0;  // kill the own timer from inside the callback after this many calls
  UINT kill_other = 0;  // a timer the first callback kills
};

void CALLBACK record(UINT id, UINT msg, DWORD_PTR user, DWORD dw1, DWORD dw2) {
  auto* log = reinterpret_cast<Log*>(user);
  EXPECT_EQ(msg, 0u);
  EXPECT_EQ(dw1, 0u);
  EXPECT_EQ(dw2, 0u);
  log->at.push_back(orv::clock::now_us());
  log->ids.push_back(id);
  if (log->kill_after != 0 && log->at.size() == log->kill_after) {
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  }
  if (log->kill_other != 0) {
    EXPECT_EQ(timeKillEvent(log->kill_other), TIMERR_NOERROR);
    log->kill_other = 0;
  }
}

DWORD_PTR as_user(Log& log) { return reinterpret_cast<DWORD_PTR>(&log); }

TEST_F(MultimediaTimerTest, PeriodicTimerStaysOnItsExactGridOverALongRun) {
  advance_ms(3.5);  // the grid starts at the call, not at a round time
  Log log;
  UINT id = timeSetEvent(7, 1, &record, as_user(log), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  // Ten simulated minutes in uneven steps, some shorter and some much longer than the period.
  Micros steps[] = {1, 6'999, 7'000, 12'345, 250'000, 3};
  for (Micros elapsed = 0; orv::clock::now_us() < 600'000'000;) {
    Micros step = steps[(elapsed / 7) % std::size(steps)];
    orv::clock::advance_us(step);
    elapsed += step;
  }
  Micros end = orv::clock::now_us();
  std::size_t expected_count = static_cast<std::size_t>((end - 3'500) / 7'000);
  ASSERT_EQ(log.at.size(), expected_count);
  for (std::size_t n = 0; n < log.at.size(); ++n) {
    ASSERT_EQ(log.at[n], 3'500 + static_cast<Micros>(n + 1) * 7'000) << "callback " << n;
  }
  EXPECT_EQ(log.ids, std::vector<UINT>(expected_count, id));
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  orv::clock::advance_us(100'000);
  EXPECT_EQ(log.at.size(), expected_count);
}

TEST_F(MultimediaTimerTest, OneShotFiresOnceAndIsThenGone) {
  Log log;
  UINT id = timeSetEvent(250, 0, &record, as_user(log), TIME_ONESHOT);
  advance_ms(249);
  EXPECT_TRUE(log.at.empty());
  advance_ms(1000);
  EXPECT_EQ(log.at, std::vector<Micros>{250'000});
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOCANDO);
  EXPECT_EQ(orv::clock::next_due(), -1);
}

TEST_F(MultimediaTimerTest, KillFromInsideTheCallbackStopsAtOnce) {
  Log self;
  self.kill_after = 3;
  timeSetEvent(10, 10, &record, as_user(self), TIME_PERIODIC);
  advance_ms(100);
  EXPECT_EQ(self.at, (std::vector<Micros>{10'000, 20'000, 30'000}));

  // A callback that kills another timer due at the same instant: that one does not run.
  Log first;
  Log second;
  timeSetEvent(10, 10, &record, as_user(first), TIME_PERIODIC);
  first.kill_other = timeSetEvent(10, 10, &record, as_user(second), TIME_PERIODIC);
  advance_ms(50);
  EXPECT_EQ(first.at.size(), 5u);
  EXPECT_TRUE(second.at.empty());
}

TEST_F(MultimediaTimerTest, RefusesWhatItCannotDo) {
  Log log;
  struct Row {
    UINT delay;
    LPTIMECALLBACK callback;
    UINT flags;
  };
  const Row rows[] = {{0, &record, TIME_PERIODIC}, {65536, &record, TIME_PERIODIC}, {10, nullptr, TIME_ONESHOT},
                      {10, &record, 0x10}};
  for (const Row& row : rows) {
    EXPECT_EQ(timeSetEvent(row.delay, 0, row.callback, as_user(log), row.flags), 0u) << "delay " << row.delay;
  }
  EXPECT_NE(timeSetEvent(65535, 0, &record, as_user(log), TIME_ONESHOT), 0u);
  EXPECT_EQ(timeKillEvent(0), TIMERR_NOCANDO);
  EXPECT_EQ(timeKillEvent(123456), TIMERR_NOCANDO);

  TIMECAPS caps;
  ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  EXPECT_EQ(caps.wPeriodMin, 1u);
  EXPECT_EQ(caps.wPeriodMax, 65535u);
  EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps - 1), TIMERR_STRUCT);
  EXPECT_EQ(timeGetDevCaps(nullptr, sizeof caps), TIMERR_STRUCT);

  EXPECT_EQ(timeBeginPeriod(10), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(10), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(10), TIMERR_NOCANDO);  // not begun (any more)
  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
  EXPECT_EQ(timeBeginPeriod(65536), TIMERR_NOCANDO);
}

// A periodic 10 ms timer that ends the loop after 500 ticks, as a pdtool command's loop would.
struct QuitAfter {
  int ticks = 0;
};
void CALLBACK count_and_quit(UINT, UINT, DWORD_PTR user, DWORD, DWORD) {
  auto* q = reinterpret_cast<QuitAfter*>(user);
  if (++q->ticks == 500) PostMessage(nullptr, WM_QUIT, 7, 0);
}

TEST_F(MultimediaTimerTest, IdleMessageLoopOnTheManualClockFinishesAtTheExactTime) {
  orv::clock::use_manual(orv::clock::AutoAdvance::when_idle);
  QuitAfter q;
  UINT id = timeSetEvent(10, 10, &count_and_quit, reinterpret_cast<DWORD_PTR>(&q), TIME_PERIODIC);
  MSG msg;
  int loops = 0;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    DispatchMessage(&msg);
    ++loops;
  }
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(loops, 0);
  EXPECT_EQ(q.ticks, 500);
  EXPECT_EQ(orv::clock::now_us(), 5'000'000);
  EXPECT_EQ(GetMessageTime(), 5000);
  timeKillEvent(id);
}

// The scheduler state of a thread of this process: 'S' while it sleeps in a wait.
char thread_state(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  auto paren = text.rfind(')');
  return paren == std::string::npos || paren + 2 >= text.size() ? '?' : text[paren + 2];
}

struct Handshake {
  pid_t killer = 0;
  std::atomic<bool> entered{false};
  std::atomic<bool> finished{false};
  std::atomic<bool> give_up{false};
  std::atomic<int> calls{0};
};

// Holds the timer thread until the killing thread is asleep (waiting inside timeKillEvent),
// so a kill that returned early is caught for sure, with no sleep in the test.
void CALLBACK hold_until_killer_sleeps(UINT, UINT, DWORD_PTR user, DWORD, DWORD) {
  auto* h = reinterpret_cast<Handshake*>(user);
  if (h->calls++ > 0) return;
  h->entered = true;
  while (thread_state(h->killer) != 'S' && !h->give_up) std::this_thread::yield();
  h->finished = true;
}

TEST(MultimediaTimerRealClockTest, KillWaitsForARunningCallbackAndNoneRunsAfter) {
  orv::clock::use_real();
  Handshake h;
  h.killer = gettid();
  UINT id = timeSetEvent(1, 1, &hold_until_killer_sleeps, reinterpret_cast<DWORD_PTR>(&h), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  while (!h.entered) std::this_thread::yield();
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  bool finished_when_kill_returned = h.finished;
  int calls_when_kill_returned = h.calls;
  h.give_up = true;
  EXPECT_TRUE(finished_when_kill_returned);
  // Nothing runs after the kill: schedule a marker later than the next grid point, wait for it.
  std::atomic<bool> marker{false};
  orv::clock::schedule_at(orv::clock::now_us() + 5'000, [&] { marker = true; });
  while (!marker) std::this_thread::yield();
  EXPECT_EQ(h.calls, calls_when_kill_returned);
}

// The callbacks run on a real-time thread where the host grants it (as it does to root), and on an
// ordinary one when ORVANE_NO_REALTIME asks for none.
int callback_policy(bool realtime_wanted) {
  orv::testing::ScopedEnv off("ORVANE_NO_REALTIME", realtime_wanted ? std::nullopt : std::optional<std::string>("1"));
  orv::clock::use_real();  // a fresh timer thread, which asks again
  std::atomic<int> policy{-1};
  UINT id = timeSetEvent(1, 1, [](UINT, UINT, DWORD_PTR user, DWORD, DWORD) {
    reinterpret_cast<std::atomic<int>*>(user)->store(sched_getscheduler(0) & ~SCHED_RESET_ON_FORK);
  }, reinterpret_cast<DWORD_PTR>(&policy), TIME_ONESHOT);
  EXPECT_NE(id, 0u);
  while (policy.load() == -1) std::this_thread::yield();
  orv::clock::use_real();  // an ordinary thread for the tests that follow
  return policy.load();
}

TEST(MultimediaTimerRealClockTest, CallbacksRunRealTimeWhereTheHostGrantsIt) {
  // What this process may do, asked on a thread of its own.
  bool granted = false;
  std::thread([&] {
    sched_param param{};
    param.sched_priority = 1;
    granted = sched_setscheduler(0, SCHED_FIFO, &param) == 0;
  }).join();
  EXPECT_EQ(callback_policy(true), granted ? SCHED_FIFO : SCHED_OTHER);
  EXPECT_EQ(callback_policy(false), SCHED_OTHER);
}

}  // namespace
