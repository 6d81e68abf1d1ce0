/*
 * Drives the shake effect tick by tick against a fake host whose scripted random numbers fix each
 * offset. The tests compare the frame, the reported repaint areas and the effect state after each
 * tick. start_shake draws the first offset itself, so step is called only for the ticks after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fake_effect_host.h"
#include "flm/opcodes.h"

namespace orv::animlib::flm {
namespace {

using effect_tests::FakeEffectHost;
using effect_tests::old_colour;
using effect_tests::run_to_end;

TEST(Shake, DrawsThePictureAtRandomOffsetsThenPutsItBack) {
  FakeEffectHost host;
  host.paint_old();
  const std::vector<std::uint8_t> before = host.pixels;
  // Each offset is 20 minus the first draw and 12 minus the second: draws 0, 0 give (20, 12), and
  // 39, 24 give (-19, -12).
  host.script = {0, 0, 39, 24};
  Effects effects(host);
  effects.start_shake(20);  // 200 ms at 50 ms a tick: 4 ticks
  EXPECT_EQ(effects.state(), kShake);
  EXPECT_EQ(host.random_ranges, (std::vector<unsigned>{40, 25}));
  EXPECT_EQ(host.invalidated, (std::vector<Rect>{{0, 0, 320, 200}}));
  // Offset (20, 12); what the block does not cover keeps what the frame held.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(host.at(x, y), x >= 20 && y >= 12 ? old_colour(x - 20, y - 12) : old_colour(x, y)) << x << "," << y;
  host.clear_log();
  effects.step();
  // Offset (-19, -12): the picture's left columns and top rows are cut off.
  for (int y = 0; y < 188; ++y)
    for (int x = 0; x < 301; ++x) ASSERT_EQ(host.at(x, y), old_colour(x + 19, y + 12)) << x << "," << y;
  effects.step();
  EXPECT_EQ(effects.state(), kShake);
  host.clear_log();
  effects.step();
  EXPECT_EQ(effects.state(), 0);
  EXPECT_TRUE(host.random_ranges.empty());
  EXPECT_EQ(host.invalidated, (std::vector<Rect>{{0, 0, 320, 200}}));
  EXPECT_EQ(host.pixels, before);
}

TEST(Shake, LastsTTimesTenMillisecondsInTicksAndAtLeastOne) {
  struct Case {
    std::uint16_t t;
    int period_ms;
    int ticks;
  };
  // Ticks are t * 10 / period_ms, rounded down but at least 1: 7 at 20 ms gives 70 / 20 = 3. A
  // period of 0 counts as 10 ms, so t = 5 gives 5 ticks.
  const Case cases[] = {{20, 50, 4}, {3, 50, 1}, {0, 50, 1}, {5, 0, 5}, {7, 20, 3}};
  for (const Case& c : cases) {
    FakeEffectHost host;
    host.period_ms = c.period_ms;
    Effects effects(host);
    effects.start_shake(c.t);
    EXPECT_EQ(1 + run_to_end(effects), c.ticks) << c.t << " at " << c.period_ms << " ms";
  }
}

TEST(Shake, StaysInsideTheFrameForARectangleReachingPastIt) {
  FakeEffectHost host(PictureRect{300, 190, 60, 40});
  host.paint_old();
  const std::vector<std::uint8_t> before = host.pixels;
  host.script = {0, 0, 39, 24};
  Effects effects(host);
  effects.start_shake(30);
  run_to_end(effects);
  EXPECT_EQ(host.pixels, before);
  // Rect holds edges, not sizes, so the 60 x 40 rectangle is cut to the frame's right and bottom
  // edges.
  for (const Rect& r : host.invalidated) EXPECT_EQ(r, (Rect{300, 190, 320, 200}));
}

}  // namespace
}  // namespace orv::animlib::flm
