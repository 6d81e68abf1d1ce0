#include <gtest/gtest.h>
#include <platform/clock.h>
#include <platform/mmsystem.h>
#include <platform/user.h>

#include "cli.h"
#include "support/manual_clock.h"

namespace {

class MessageLoopTest : public orv::testing::ManualClockTest {};

struct Playback {
  int ticks = 0;
  int timer_messages = 0;
};
Playback* playing = nullptr;

// A song's engine: a 10 ms periodic timer that ends the loop after 500 ticks (5 s of music).
void CALLBACK engine_tick(UINT, UINT, DWORD_PTR user, DWORD, DWORD) {
  auto* p = reinterpret_cast<Playback*>(user);
  if (++p->ticks == 500) PostQuitMessage(3);
}
// A display timer like the player's, every 900 ms, dispatched by the loop.
void CALLBACK display_tick(HWND, UINT, UINT, DWORD) { ++playing->timer_messages; }

TEST_F(MessageLoopTest, UnderTheIdleAdvancingClockTheLoopEndsAtOnceAtTheExactTime) {
  orv::clock::use_manual(orv::clock::AutoAdvance::when_idle);
  Playback p;
  playing = &p;
  UINT engine = timeSetEvent(10, 10, &engine_tick, reinterpret_cast<DWORD_PTR>(&p), TIME_PERIODIC);
  UINT display = SetTimer(nullptr, 0, 900, &display_tick);
  EXPECT_EQ(pdtool::run_message_loop(), 3);
  EXPECT_EQ(p.ticks, 500);
  EXPECT_EQ(orv::clock::now_us(), 5'000'000);
  EXPECT_EQ(p.timer_messages, 5);  // 900, 1800, 2700, 3600, 4500 ms
  timeKillEvent(engine);
  KillTimer(nullptr, display);
  playing = nullptr;
}

}  // namespace
