#include <gtest/gtest.h>
#include <platform/clock.h>
#include <platform/mmsystem.h>
#include <platform/user.h>

#include <vector>

#include "user_test_window.h"

namespace {

using orv::testing::make_window;
using orv::testing::Received;
using orv::testing::window_log;

class WindowTimerTest : public orv::testing::UserTest {
 protected:
  // The WM_TIMER messages queued now: (id, time).
  static std::vector<std::pair<WPARAM, DWORD>> take_timers() {
    std::vector<std::pair<WPARAM, DWORD>> out;
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) out.emplace_back(msg.wParam, msg.time);
    return out;
  }
};

using Timers = std::vector<std::pair<WPARAM, DWORD>>;

TEST_F(WindowTimerTest, PostsAtEachDueTimeOnAFixedGrid) {
  HWND w = make_window();
  advance_ms(3);
  ASSERT_EQ(SetTimer(w, 100, 900, nullptr), 100u);
  Timers got;
  for (int step = 0; step < 30; ++step) {
    advance_ms(250);  // not a divisor of the period: due times fall inside steps
    for (auto t : take_timers()) got.push_back(t);
  }
  Timers expected;
  for (DWORD n = 1; 3 + n * 900 <= 3 + 7500; ++n) expected.emplace_back(100, 3 + n * 900);
  EXPECT_EQ(got, expected);
}

TEST_F(WindowTimerTest, OnePendingMessagePerTimer) {
  HWND w = make_window();
  SetTimer(w, 1, 100, nullptr);
  SetTimer(w, 2, 300, nullptr);
  advance_ms(1000);  // nobody reads the queue
  EXPECT_EQ(take_timers(), (Timers{{1, 100}, {2, 300}}));
  advance_ms(150);  // the grid goes on: next due 1100 and 1200
  EXPECT_EQ(take_timers(), (Timers{{1, 1100}}));
  advance_ms(100);
  // Both due at 1200: timer 2 scheduled that run at 900, timer 1 at 1100.
  EXPECT_EQ(take_timers(), (Timers{{2, 1200}, {1, 1200}}));

  // Looking without removing keeps the message pending, so nothing new is queued.
  advance_ms(100);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, w, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  advance_ms(200);
  EXPECT_EQ(take_timers(), (Timers{{1, 1300}, {2, 1500}}));
}

TEST_F(WindowTimerTest, SettingAnExistingIdRestartsItAndKillStopsIt) {
  HWND w = make_window();
  SetTimer(w, 7, 100, nullptr);
  advance_ms(120);  // one queued, from 100
  ASSERT_EQ(SetTimer(w, 7, 100, nullptr), 7u);  // restart at 120: the queued one goes
  EXPECT_EQ(take_timers(), Timers{});
  advance_ms(100);
  EXPECT_EQ(take_timers(), (Timers{{7, 220}}));
  advance_ms(100);
  EXPECT_TRUE(KillTimer(w, 7));  // its queued WM_TIMER goes too
  EXPECT_FALSE(KillTimer(w, 7));
  advance_ms(1000);
  EXPECT_EQ(take_timers(), Timers{});
  EXPECT_EQ(orv::clock::next_due(), -1);
}

TEST_F(WindowTimerTest, TimersOfADestroyedWindowStop) {
  HWND w = make_window();
  HWND other = make_window();
  SetTimer(w, 1, 100, nullptr);
  SetTimer(other, 1, 100, nullptr);
  advance_ms(100);
  DestroyWindow(w);
  advance_ms(100);
  MSG msg;
  std::vector<HWND> from;
  while (PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) from.push_back(msg.hwnd);
  EXPECT_EQ(from, std::vector<HWND>{other});
}

std::vector<Received> proc_calls;
void CALLBACK record_timer(HWND hwnd, UINT message, UINT id, DWORD time) {
  proc_calls.push_back({hwnd, message, id, static_cast<LPARAM>(time)});
}

TEST_F(WindowTimerTest, TimerProcIsCalledByDispatchInsteadOfTheWindow) {
  proc_calls.clear();
  HWND w = make_window();
  SetTimer(w, 5, 50, &record_timer);
  UINT thread_timer = SetTimer(nullptr, 0, 70, &record_timer);
  ASSERT_NE(thread_timer, 0u);
  UINT second_thread_timer = SetTimer(nullptr, 0, 70, &record_timer);
  EXPECT_NE(second_thread_timer, thread_timer);
  EXPECT_EQ(SetTimer(nullptr, second_thread_timer, 1000, &record_timer), second_thread_timer);  // a reset
  window_log().received.clear();
  advance_ms(70);
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  EXPECT_EQ(proc_calls, (std::vector<Received>{{w, WM_TIMER, 5, 70}, {nullptr, WM_TIMER, thread_timer, 70}}));
  EXPECT_TRUE(window_log().received.empty());

  // A WM_TIMER whose lParam is not the timer's procedure goes to the window, never gets called.
  MSG forged{w, WM_TIMER, 5, 0x1234, 0, {}};
  DispatchMessage(&forged);
  EXPECT_EQ(window_log().received, (std::vector<Received>{{w, WM_TIMER, 5, 0x1234}}));
  EXPECT_EQ(proc_calls.size(), 2u);
}

void CALLBACK post_user_message(UINT, UINT, DWORD_PTR user, DWORD, DWORD) {
  PostMessage(nullptr, WM_USER, user, 0);
}

TEST_F(WindowTimerTest, WindowAndMultimediaTimersDueTogetherFireInSchedulingOrder) {
  HWND w = make_window();
  SetTimer(w, 1, 10, nullptr);
  UINT mm = timeSetEvent(10, 10, &post_user_message, 1, TIME_PERIODIC);
  SetTimer(w, 2, 20, nullptr);
  auto take = [] {
    std::vector<std::pair<UINT, WPARAM>> out;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) out.emplace_back(msg.message, msg.wParam);
    return out;
  };
  advance_ms(10);
  EXPECT_EQ(take(), (std::vector<std::pair<UINT, WPARAM>>{{WM_TIMER, 1}, {WM_USER, 1}}));
  // At 20, timer 2's run was scheduled at 0, the others' at 10 (timer 1 before the multimedia one).
  advance_ms(10);
  EXPECT_EQ(take(), (std::vector<std::pair<UINT, WPARAM>>{{WM_TIMER, 2}, {WM_TIMER, 1}, {WM_USER, 1}}));
  EXPECT_EQ(timeKillEvent(mm), TIMERR_NOERROR);
}

TEST_F(WindowTimerTest, TickCountFollowsTheClock) {
  EXPECT_EQ(GetTickCount(), 0u);
  advance_ms(1234.9);
  EXPECT_EQ(GetTickCount(), 1234u);
  EXPECT_EQ(timeGetTime(), 1234u);
}

}  // namespace
