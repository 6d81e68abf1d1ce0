/*
 * Drives the message queue through its posting, filtering, waiting and cross-thread paths, mostly
 * under a manual clock that makes times exact. Messages go in through PostMessage, SendMessage,
 * timers or a host event source, and come out through PeekMessage or GetMessage, with
 * DispatchMessage carrying them on to the logging window procedure. The tests tag messages through
 * wParam so that order can be read back. Threaded tests keep the message loop on the test's own
 * thread and join the workers before reading what they wrote.
 */
#include <gtest/gtest.h>
#include <platform/clock.h>
#include <platform/user.h>

#include <platform/testing/hooks.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "user/message_queue.h"
#include "user_test_window.h"

namespace {

using orv::testing::make_window;
using orv::testing::window_log;

class MessageQueueTest : public orv::testing::UserTest {};

// The three values are consecutive, which the range filters such as kB to kC depend on. The
// threaded posting test also uses kA + t as a thread number, so its messages run one past kC.
constexpr UINT kA = WM_USER + 1;
constexpr UINT kB = WM_USER + 2;
constexpr UINT kC = WM_USER + 3;

TEST_F(MessageQueueTest, PostedMessagesComeOutInOrderWithTheirTimeAndContents) {
  HWND w = make_window();
  advance_ms(1234);
  // The position is changed between the two posts to show that each message keeps the cursor
  // position and time of its posting, not those of its retrieval.
  orv::user::set_message_cursor_pos({12, 34});
  ASSERT_TRUE(PostMessage(w, kA, 7, -9));
  orv::user::set_message_cursor_pos({56, 78});
  advance_ms(10);
  ASSERT_TRUE(PostMessage(nullptr, kB, 8, 0));
  MSG msg;
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.hwnd, w);
  EXPECT_EQ(msg.message, kA);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(msg.lParam, -9);
  EXPECT_EQ(msg.time, 1234u);
  EXPECT_EQ(GetMessageTime(), 1234);
  EXPECT_EQ(msg.pt.x, 12);
  EXPECT_EQ(msg.pt.y, 34);
  EXPECT_EQ(GetMessagePos(), MAKELONG(12, 34));
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.message, kB);
  EXPECT_EQ(GetMessageTime(), 1244);
  EXPECT_EQ(GetMessagePos(), MAKELONG(56, 78));
  // Puts the cursor position back to its default so that it does not carry over into later tests.
  orv::user::set_message_cursor_pos({});
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, PeekMessageFiltersByRangeAndWindowAndCanLeaveTheMessage) {
  HWND w1 = make_window();
  HWND w2 = make_window();
  // The wParam values 1 to 5 record the posting order, so each check below can tell exactly which
  // message the filter picked.
  PostMessage(w1, kA, 1, 0);
  PostMessage(w2, kB, 2, 0);
  PostMessage(nullptr, kC, 3, 0);
  PostMessage(w1, kC, 4, 0);
  PostMessage(w2, kA, 5, 0);

  MSG msg;
  // Range: the first message within it, whatever comes before.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, kC, kC, PM_NOREMOVE));
  // The message tagged 3 is the first kC in the queue. It was only looked at, so it is still there
  // for the thread-message filter further down.
  EXPECT_EQ(msg.wParam, 3u);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, kB, kC, PM_REMOVE));
  // The range kB to kC skips the kA tagged 1 and takes the kB tagged 2, which was posted before
  // either kC.
  EXPECT_EQ(msg.wParam, 2u);
  // Window filter: only that window's messages, not thread messages.
  ASSERT_TRUE(PeekMessage(&msg, w1, kC, kC, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 4u);
  EXPECT_FALSE(PeekMessage(&msg, w1, kC, kC, PM_REMOVE));
  // (HWND)-1: thread messages only.
  ASSERT_TRUE(PeekMessage(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER + 10, WM_USER + 20, PM_REMOVE));

  std::vector<WPARAM> rest;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) rest.push_back(msg.wParam);
  // Taking messages from the middle must not disturb the others: 2, 4 and 3 are gone, and 1 and 5
  // keep their order.
  EXPECT_EQ(rest, (std::vector<WPARAM>{1, 5}));
}

TEST_F(MessageQueueTest, QuitComesAfterPostedMessagesWhateverTheFilter) {
  PostMessage(nullptr, kA, 0, 0);
  // The quit request is made between the two posts, yet it is delivered after both of them.
  PostQuitMessage(3);
  PostMessage(nullptr, kB, 0, 0);
  MSG msg;
  // A filter that matches nothing posted still takes the quit request.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, kC, kC, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  // The peek above did not remove the quit request, so it is still pending, but posted messages
  // that match the filter go first.
  EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, kA);
  EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, kB);
  // GetMessage returns 0 for WM_QUIT, the value that ends a message loop, and wParam carries the
  // exit code 3.
  EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));  // taken once
}

TEST_F(MessageQueueTest, DispatchCallsTheWindowProcedureAndMessagesOfDeadWindowsAreDropped) {
  HWND alive = make_window();
  HWND dying = make_window();
  window_log().react = [](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (message == kA) return static_cast<LRESULT>(wParam * 2);
    return std::nullopt;
  };
  PostMessage(dying, kA, 1, 0);
  PostMessage(alive, kA, 21, 0);
  DestroyWindow(dying);
  // Posting to a destroyed handle fails at once, while the message posted before the destruction
  // is dropped from the queue, as the peek below shows.
  EXPECT_FALSE(PostMessage(dying, kA, 2, 0));
  MSG msg;
  // A filter on a dead window gives -1, which counts as true, so a loop must test for a result
  // above 0 instead of merely nonzero.
  EXPECT_EQ(GetMessage(&msg, dying, 0, 0), -1);

  window_log().received.clear();
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, alive);
  // The reaction doubles wParam, so 21 comes back as 42 and proves that DispatchMessage passes on
  // the window procedure's result.
  EXPECT_EQ(DispatchMessage(&msg), 42);
  EXPECT_EQ(window_log().received, (std::vector<orv::testing::Received>{{alive, kA, 21, 0}}));
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));

  // A message without a window has no procedure to call, so dispatching it gives 0 and leaves the
  // log as it was.
  MSG thread_message{nullptr, kB, 0, 0, 0, {}};
  EXPECT_EQ(DispatchMessage(&thread_message), 0);
  EXPECT_EQ(window_log().received.size(), 1u);
}

TEST_F(MessageQueueTest, IdleGetMessageAdvancesTheManualClockToTheNextEvent) {
  // In this mode a blocked wait moves the clock straight to the next scheduled event, so the test
  // needs no real time. Scheduled times are in microseconds: 5'000'000 is 5 seconds.
  orv::clock::use_manual(orv::clock::AutoAdvance::when_idle);
  orv::clock::schedule_at(5'000'000, [] { PostMessage(nullptr, kA, 1, 0); });
  orv::clock::schedule_at(9'000'000, [] { PostMessage(nullptr, kB, 2, 0); });
  MSG msg;
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, kA);
  EXPECT_EQ(orv::clock::now_us(), 5'000'000);
  // WaitMessage runs the clock up to the second event but leaves the message in the queue, where
  // the peek finds it. Its time is in milliseconds: 9'000'000 us becomes 9000.
  EXPECT_TRUE(WaitMessage());
  EXPECT_EQ(orv::clock::now_us(), 9'000'000);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, kB);
  EXPECT_EQ(msg.time, 9000u);
}

TEST_F(MessageQueueTest, WaitMessageWaitsForANewMessageNotOneAFilteredLoopLeftBehind) {
  orv::clock::use_manual(orv::clock::AutoAdvance::when_idle);
  PostMessage(nullptr, kB, 0, 0);
  orv::clock::schedule_at(2'000'000, [] { PostMessage(nullptr, kA, 0, 0); });
  MSG msg;
  EXPECT_TRUE(WaitMessage());  // kB is new
  EXPECT_EQ(orv::clock::now_us(), 0);
  // The peek rejects kB but has seen it, so kB no longer counts as new. If it did, the next
  // WaitMessage would return at time 0 and a loop that filters for kA would spin instead of
  // sleeping.
  EXPECT_FALSE(PeekMessage(&msg, nullptr, kA, kA, PM_REMOVE));  // a loop that wants only kA
  EXPECT_TRUE(WaitMessage());
  EXPECT_EQ(orv::clock::now_us(), 2'000'000);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, kA, kA, PM_REMOVE));
  // The kB passed over earlier was never lost, and an unfiltered peek still finds it.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, kB);
}

TEST_F(MessageQueueTest, PostsFromOtherThreadsArriveInEachThreadsOrder) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  HWND w = make_window();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([w, t] {
      // The message number names the thread and wParam its sequence number. Even numbers go to the
      // thread queue and odd ones to the window, so the order must hold across both kinds of
      // target.
      for (int i = 0; i < kPerThread; ++i) PostMessage(i % 2 ? w : nullptr, kA + static_cast<UINT>(t), static_cast<WPARAM>(i), 0);
    });
  }
  // Holds the sequence number expected next from each thread. Threads may interleave freely, but
  // within one thread no number may be skipped, repeated or swapped.
  std::vector<int> next(kThreads, 0);
  MSG msg;
  for (int received = 0; received < kThreads * kPerThread; ++received) {
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);  // blocks until a worker posts
    int t = static_cast<int>(msg.message - kA);
    ASSERT_GE(t, 0);
    ASSERT_LT(t, kThreads);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(next[t])) << "thread " << t;
    EXPECT_EQ(msg.hwnd, next[t] % 2 ? w : nullptr);
    ++next[t];
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, SendMessageFromAnotherThreadRunsOnTheUiThreadAndReturnsTheResult) {
  HWND w = make_window();
  std::thread::id ui = std::this_thread::get_id();
  std::vector<std::thread::id> ran_on;
  // Runs on the thread that owns the window, so ran_on needs no lock although the sends come from
  // another thread.
  window_log().react = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (message != kA) return std::nullopt;
    ran_on.push_back(std::this_thread::get_id());
    return static_cast<LRESULT>(wParam + 100);
  };
  std::vector<LRESULT> results;
  std::thread sender([&] {
    // Each send waits for its result, so the test's thread must be running its message loop for
    // the sender to get on. The results are read only after the join.
    for (WPARAM i = 0; i < 50; ++i) results.push_back(SendMessage(w, kA, i, 0));
    // Posted after the last send has returned, so the loop below cannot end while the sender still
    // waits for an answer.
    PostMessage(nullptr, WM_QUIT, 0, 0);
  });
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
  sender.join();
  ASSERT_EQ(results.size(), 50u);
  for (WPARAM i = 0; i < 50; ++i) EXPECT_EQ(results[i], static_cast<LRESULT>(i + 100));
  EXPECT_EQ(ran_on, std::vector<std::thread::id>(50, ui));
  // On the UI thread itself SendMessage is a direct call.
  EXPECT_EQ(SendMessage(w, kA, 1, 0), 101);
  // There is no window to ask, so the result is 0.
  EXPECT_EQ(SendMessage(nullptr, kA, 1, 0), 0);
}

TEST_F(MessageQueueTest, SendsAndPostsFromAnotherThreadRacingDestroyWindowNeverReachTheDeadWindow) {
  HWND w = make_window();
  HWND keeper = make_window();
  int handled = 0;
  bool after_destroy = false;
  window_log().react = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message != kA && message != kB) return std::nullopt;
    if (hwnd == w && after_destroy) ADD_FAILURE() << "message for a destroyed window";
    // The 20th kA destroys the window from inside its own handler, while the sender may be in the
    // middle of another send or post. Both the counter and after_destroy are touched only on the
    // window's thread.
    if (hwnd == w && message == kA && ++handled == 20) {
      DestroyWindow(w);
      after_destroy = true;
    }
    return 1;
  };
  // Stays 0 until a send to the window first returns 0, then becomes 1. It turns to -1 if the dead
  // handle ever answers a send or accepts a post again.
  std::atomic<int> zero_results{0};
  std::thread sender([&] {
    while (SendMessage(w, kA, 0, 0) != 0) PostMessage(w, kB, 0, 0);
    zero_results = 1;
    // The handle stays dead: no later window answers to it.
    for (int i = 0; i < 50; ++i) {
      if (SendMessage(w, kA, 0, 0) != 0 || PostMessage(w, kB, 0, 0)) zero_results = -1;
    }
    // Posted last, to a window that is still alive, so the main loop stops only after the sender's
    // whole run.
    PostMessage(keeper, kC, 0, 0);
  });
  MSG msg;
  for (;;) {
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    if (msg.message == kC) break;
    if (after_destroy) {
      EXPECT_NE(msg.hwnd, w);
    }
    DispatchMessage(&msg);
    // Creating windows while the sender keeps using the old handle would expose handle reuse,
    // because a reused value would make its sends return 1 again.
    if (after_destroy) make_window();  // new windows meanwhile never take the old handle
  }
  sender.join();
  // The count stops at exactly 20, so no kA reached the window after the one that destroyed it.
  EXPECT_EQ(handled, 20);
  EXPECT_EQ(zero_results.load(), 1);
}

}  // namespace

namespace {

class MessageLoopWakeTest : public orv::testing::UserTest {};

TEST_F(MessageLoopWakeTest, IdleLoopWithNothingScheduledWakesWhenAnotherThreadSchedules) {
  orv::clock::use_manual(orv::clock::AutoAdvance::when_idle);
  // The thread may schedule before or after GetMessage blocks, and both orders must pass. In the
  // second case the loop sleeps with no due time to advance to, so scheduling itself has to wake
  // it.
  std::thread scheduler([] {
    orv::clock::schedule_at(60'000'000, [] { PostMessage(nullptr, kA, 0, 0); });
  });
  MSG msg;
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
  scheduler.join();
  EXPECT_EQ(msg.message, kA);
  EXPECT_EQ(orv::clock::now_us(), 60'000'000);
}

// Uses a plain TEST because the fixture would switch to the manual clock. It therefore has to
// reset windows and timers itself, before and after.
TEST(MessageLoopRealClockTest, TimerThreadPostsWakeABlockedGetMessage) {
  orv::clock::use_real();
  orv::testing_hooks::reset_windows_and_timers();
  HWND w = make_window();
  // Read before SetTimer, so the measured span cannot come out shorter than the 15 ms period. The
  // unsigned subtraction also stays right if the tick count wraps.
  DWORD set_at = GetTickCount();
  SetTimer(w, 9, 15, nullptr);
  MSG msg;
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.wParam, 9u);
  EXPECT_GE(msg.time - set_at, 15u);
  KillTimer(w, 9);
  orv::testing_hooks::reset_windows_and_timers();
}

// A host backend's event source: pump() turns one pending "host event" into a message, wait()
// sleeps until wake().
class FakeHost : public orv::user::HostEventSource {
 public:
  void pump() override {
    ++pumps;
    // The exchange takes every pending event in one step, so several events that arrive between
    // two pumps become a single kC message.
    if (pending_events.exchange(0) > 0) PostMessage(nullptr, kC, 0, 0);
  }
  void wait() override {
    std::unique_lock lock(mutex_);
    ++waits;
    // The flag remembers a wake() that came before the wait, so it is not lost, and the predicate
    // also filters out spurious wakeups. It is cleared under the same lock so that the next wait
    // sleeps again.
    cv_.wait(lock, [&] { return woken_; });
    woken_ = false;
  }
  void wake() override {
    std::lock_guard lock(mutex_);
    // Set under the mutex. Otherwise the change could slip in between the waiter's check of the
    // flag and its going to sleep, and the notification would be missed.
    woken_ = true;
    cv_.notify_all();
  }
  void host_event() {
    // Counted before waking, so the loop finds the event when it pumps after its wait.
    ++pending_events;
    wake();
  }
  std::atomic<int> pumps{0};
  std::atomic<int> waits{0};
  std::atomic<int> pending_events{0};

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool woken_ = false;
};

TEST_F(MessageLoopWakeTest, HostEventSourceIsPumpedAndWokenByPostsAndHostEvents) {
  FakeHost host;
  // The source is registered by address and lives on this stack frame, so it has to be
  // unregistered before the test returns.
  orv::user::set_host_event_source(&host);
  std::thread backend([&] { host.host_event(); });
  MSG msg;
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, kC);
  backend.join();

  // No host event is pending here, so if the loop is already asleep in wait(), the post alone must
  // lead to wake().
  std::thread poster([] { PostMessage(nullptr, kB, 0, 0); });
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, kB);
  poster.join();
  EXPECT_GT(host.pumps.load(), 0);
  orv::user::set_host_event_source(nullptr);
}

}  // namespace
