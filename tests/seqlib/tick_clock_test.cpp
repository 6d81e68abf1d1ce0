#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "engine/tick_clock.h"

namespace {

using orv::seqlib::engine::TickClock;

// The error term as it is defined: subtract the tick rate, then add the clock rate back one tick
// at a time while it is negative.
struct OneTickAtATime {
  std::int64_t accumulator;
  std::int64_t tps;
  std::int64_t cps;
  std::uint32_t step() {
    accumulator -= tps;
    std::uint32_t ticks = 0;
    while (accumulator < 0) {
      accumulator += cps;
      ++ticks;
    }
    return ticks;
  }
};

TEST(TickClock, StepsExactlyAsTheOneTickAtATimeErrorTermAndNeverDrifts) {
  struct Row {
    std::uint32_t tps, cps;
  };
  const Row rows[] = {{240, 100}, {100, 240}, {100, 100}, {1, 100}, {192, 100}, {266, 100}, {7, 22050},
                      {123457, 100}, {44101, 44100}, {1, 1}};
  constexpr int kSteps = 20000;
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.tps << " ticks/s at " << row.cps << " steps/s");
    TickClock clock;
    clock.start(row.tps, row.cps);
    OneTickAtATime reference{std::llabs(std::int64_t{row.tps} - row.cps), row.tps, row.cps};
    std::uint64_t position = 0;
    for (int i = 0; i < kSteps; ++i) {
      const std::uint32_t ticks = clock.step();
      ASSERT_EQ(ticks, reference.step()) << "step " << i;
      position += ticks;
    }
    // Whole ticks at the exact long-term rate: the position lags the exact one by the error
    // term's start (|tps - cps| / cps ticks, under one step's worth) and by under one tick, for
    // any number of steps.
    const double exact = static_cast<double>(row.tps) * kSteps / row.cps;
    const double start_lag = static_cast<double>(std::llabs(std::int64_t{row.tps} - row.cps)) / row.cps;
    const double lag = exact - static_cast<double>(position);
    EXPECT_GE(lag, start_lag - 1.0);
    EXPECT_LE(lag, start_lag);
  }
}

TEST(TickClock, ARateOfNoTicksRunsAtOneTickASecond) {
  TickClock clock;
  clock.start(0, 100);
  EXPECT_EQ(clock.ticks_per_second(), 1u);
  clock.set_ticks_per_second(240);
  clock.set_ticks_per_second(0);
  std::uint32_t position = 0;
  for (int i = 0; i < 300; ++i) position += clock.step();
  EXPECT_EQ(position, 3u);
}

TEST(TickClock, DivisionOneTwentyAtOneTwentyOnATenMillisecondTimer) {
  TickClock clock;
  clock.start(orv::seqlib::engine::ticks_per_second_at_bpm(120, 120), 1000 / 10);
  EXPECT_EQ(clock.ticks_per_second(), 240u);
  EXPECT_EQ(clock.clocks_per_second(), 100u);
  EXPECT_EQ(clock.accumulator(), 140);
  std::uint32_t position = 0;
  for (int i = 0; i < 100; ++i) position += clock.step();
  // The error term starts at |240 - 100|, which puts every tick 1.4 ticks' worth late for good:
  // 239 after 100 steps, 241 after 101, 2399 after 1000. The offset does not grow.
  EXPECT_EQ(position, 239u);
  position += clock.step();
  EXPECT_EQ(position, 241u);
  for (int i = 101; i < 1000; ++i) position += clock.step();
  EXPECT_EQ(position, 2399u);
  EXPECT_EQ(position + clock.step(), 2401u);
}

TEST(TickClock, RatesFromHeaderTempoAndTempoEvents) {
  using orv::seqlib::engine::ticks_per_second_at_bpm;
  using orv::seqlib::engine::ticks_per_second_at_us_per_quarter;
  EXPECT_EQ(ticks_per_second_at_bpm(120, 120), 240u);
  EXPECT_EQ(ticks_per_second_at_bpm(96, 100), 160u);
  EXPECT_EQ(ticks_per_second_at_bpm(10, 5), 0u);  // whole numbers: below one tick a second is none
  EXPECT_EQ(ticks_per_second_at_us_per_quarter(96, 0x0F4240), 96u);
  EXPECT_EQ(ticks_per_second_at_us_per_quarter(120, 500000), 240u);
  EXPECT_EQ(ticks_per_second_at_us_per_quarter(120, 333333), 360u);  // 360.0004 rounded down
  // A host song's huge division does not wrap the product; a zero tempo event does not divide by 0.
  EXPECT_EQ(ticks_per_second_at_us_per_quarter(60000, 1000000), 60000u);
  EXPECT_EQ(ticks_per_second_at_us_per_quarter(65535, 0), 0x7FFFFFFFu);

  TickClock clock;
  clock.start(240, 100);
  clock.step();
  clock.set_ticks_per_second(96);  // a tempo change restarts the error term
  EXPECT_EQ(clock.accumulator(), 4);
}

}  // namespace
