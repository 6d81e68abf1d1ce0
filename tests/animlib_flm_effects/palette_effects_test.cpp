/*
 * Runs palette effects against the fake host and judges them by the palettes it logged and the one
 * left at the end. Rotations advance one step at the start and then one per tick, so they are
 * driven with step(). Fades run to completion inside a single call, showing palette after palette,
 * so their tests read the log afterwards. Both change the host's logical palette in place, which
 * is why a test that needs the starting colours copies them first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fake_effect_host.h"
#include "flm/opcodes.h"

namespace orv::animlib::flm {
namespace {

using effect_tests::FakeEffectHost;
using effect_tests::run_to_end;

// Red equals the index, so an entry's colour tells which entry it came from.
Palette numbered_palette() {
  Palette p{};
  for (int i = 0; i < 256; ++i)
    p[static_cast<std::size_t>(i)] = Rgb{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7};
  return p;
}

// A round is last - first steps, one less than the number of entries, so whole rounds do not bring
// the palette back. For 16..31 with a count of 2 that makes 30 steps over 16 entries, a net shift
// of 14: rotating down, entry 16 ends with the colour of entry 30; rotating up, with that of entry
// 18.
TEST(PaletteRotation, CountTimesTheSpanStepsMovingEntriesCyclically) {
  struct Case {
    std::uint8_t opcode;
    std::uint8_t first;
    std::uint8_t last;
    int shift;  // entry i ends up holding the entry first + (i - first + shift) mod span
  };
  const Case cases[] = {{kRotateDown, 16, 31, 30}, {kRotateUp, 16, 31, -30}, {kRotateDown, 250, 255, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "opcode " << int{c.opcode} << " " << int{c.first} << ".." << int{c.last});
    FakeEffectHost host;
    host.logical_palette = numbered_palette();
    const Palette start = host.logical_palette;
    Effects effects(host);
    effects.start_rotation(c.opcode, 2, c.first, c.last);
    EXPECT_EQ(effects.state(), c.opcode);
    // The 1 is the step taken by start_rotation itself. The tick that ends the effect is a
    // rotating one as well, since the palette changes logged equal this total.
    const int steps = 1 + run_to_end(effects);
    EXPECT_EQ(steps, 2 * (c.last - c.first));
    const int span = c.last - c.first + 1;
    for (int i = 0; i < 256; ++i) {
      int from = i;
      // The span is added before the second modulo because % keeps the sign of a negative left
      // side: -30 % 16 is -14, which becomes 2.
      if (i >= c.first && i <= c.last) from = c.first + (((i - c.first + c.shift) % span) + span) % span;
      EXPECT_EQ(host.logical_palette[static_cast<std::size_t>(i)], start[static_cast<std::size_t>(from)]) << i;
    }
    ASSERT_EQ(host.palette_changes.size(), static_cast<std::size_t>(steps));
    EXPECT_EQ(host.palette_changes.front().first, c.first);
    EXPECT_EQ(host.palette_changes.front().count, span);
  }
}

TEST(PaletteRotation, OneStepMovesEntriesTowardsLowerOrHigherIndices) {
  FakeEffectHost host;
  host.logical_palette = numbered_palette();
  const Palette start = host.logical_palette;
  Effects effects(host);
  effects.start_rotation(kRotateDown, 1, 3, 5);
  EXPECT_EQ(host.logical_palette[3], start[4]);
  EXPECT_EQ(host.logical_palette[5], start[3]);
  EXPECT_EQ(host.logical_palette[6], start[6]);
  host.logical_palette = start;
  effects.start_rotation(kRotateUp, 1, 3, 5);
  EXPECT_EQ(host.logical_palette[4], start[3]);
  EXPECT_EQ(host.logical_palette[3], start[5]);
  EXPECT_EQ(host.logical_palette[2], start[2]);
}

TEST(PaletteRotation, EndlessStopsAtAKeyReversedRangeRunsUntilCancelled) {
  FakeEffectHost host;
  host.logical_palette = numbered_palette();
  Effects effects(host);
  effects.start_rotation(kRotateUp, 0xFFFF, 16, 31);
  for (int i = 0; i < 5000; ++i) effects.step();
  EXPECT_EQ(effects.state(), kRotateUp);
  // The key takes effect at once, without waiting for another tick.
  effects.key_pressed();
  EXPECT_EQ(effects.state(), 0);

  // 2 x (16 - 31) steps: negative, so it never counts down to the end; the range is put in order.
  effects.start_rotation(kRotateDown, 2, 31, 16);
  // Far more than the 30 steps the same range would take in ascending order, so the rotation would
  // have ended by now if the order of the ends did not matter.
  for (int i = 0; i < 5000; ++i) effects.step();
  EXPECT_EQ(effects.state(), kRotateDown);
  EXPECT_EQ(host.palette_changes.back().first, 16);
  EXPECT_EQ(host.palette_changes.back().count, 16);
  effects.key_pressed();  // only an endless rotation ends on a key
  EXPECT_EQ(effects.state(), kRotateDown);
  effects.cancel();
  EXPECT_EQ(effects.state(), 0);
}

// Either factor can make the product zero: 0 x 15 or 5 x 0. The start must then skip its own first
// step too, leaving no effect running and nothing reported to the host.
TEST(PaletteRotation, NoStepsRotatesNothing) {
  for (const auto& [count, first, last] : {std::tuple{0, 16, 31}, std::tuple{5, 9, 9}}) {
    FakeEffectHost host;
    host.logical_palette = numbered_palette();
    Effects effects(host);
    effects.start_rotation(kRotateDown, static_cast<std::uint16_t>(count), static_cast<std::uint8_t>(first),
                           static_cast<std::uint8_t>(last));
    EXPECT_EQ(effects.state(), 0) << count << " " << first << ".." << last;
    EXPECT_TRUE(host.palette_changes.empty());
    EXPECT_EQ(host.logical_palette, numbered_palette());
  }
}

Palette filled(Rgb colour) {
  Palette p;
  p.fill(colour);
  return p;
}

// Palette k uses p = 1 + 3k percent, and a component is from + (to - from) * p / 100. The division
// truncates the difference, not the sum: 100 to 3 at p = 4 gives -388 / 100 = -3, hence 97, where
// rounding down would give 96.
TEST(Fades, FromAColourShows34PalettesTruncatingTowardsZero) {
  struct Case {
    std::uint8_t from;
    std::uint8_t to;
    std::size_t shown;  // index of the palette shown: 0 is p = 1, 1 is p = 4, 33 is p = 100
    std::uint8_t value;
  };
  const Case cases[] = {
      {0, 252, 0, 2},      // 252 / 100
      {252, 0, 0, 250},    // -2.52 truncated to -2
      {100, 3, 1, 97},     // -3.88 truncated to -3
      {0, 252, 16, 123},   // p = 49
      {0, 252, 32, 244},   // p = 97
      {77, 200, 33, 200},  // p = 100 lands on the target
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.from} << " to " << int{c.to} << " palette " << c.shown);
    FakeEffectHost host;
    Effects effects(host);
    // The host's palette is all zero at this point; the starting colour comes from the argument.
    // The empty mask lets all entries fade.
    effects.fade_from_colour(Rgb{c.from, c.from, c.from}, filled(Rgb{c.to, c.to, 0}), {});
    ASSERT_EQ(host.palette_changes.size(), 34u);
    EXPECT_EQ(host.updates, 34);
    EXPECT_EQ(host.samples_kept, 34);
    // Entry 200 stands for the rest, as the palette has one colour throughout.
    const Rgb shown = host.palette_changes[c.shown].palette[200];
    EXPECT_EQ(shown.red, c.value);
    EXPECT_EQ(shown.green, c.value);
    EXPECT_EQ(host.palette_changes[c.shown].first, 0);
    EXPECT_EQ(host.palette_changes[c.shown].count, 256);
    EXPECT_EQ(host.logical_palette, filled(Rgb{c.to, c.to, 0}));
  }
}

// A non-zero mask byte protects its entry whatever the value, as 1 and 9 show. Protected entries
// keep the colour they had before the fade, not the fade's colour or the target's, and this holds
// in both directions.
TEST(Fades, MaskedEntriesKeepTheirColour) {
  FakeEffectHost host;
  host.logical_palette = numbered_palette();
  std::vector<std::uint8_t> mask(256, 0);
  mask[7] = 1;
  mask[255] = 9;
  Effects effects(host);
  effects.fade_from_colour(Rgb{}, filled(Rgb{40, 40, 40}), mask);
  EXPECT_EQ(host.logical_palette[7], numbered_palette()[7]);
  EXPECT_EQ(host.logical_palette[255], numbered_palette()[255]);
  EXPECT_EQ(host.logical_palette[8], (Rgb{40, 40, 40}));
  effects.fade_to_colour(Rgb{252, 0, 0}, mask);
  EXPECT_EQ(host.logical_palette[7], numbered_palette()[7]);
  EXPECT_EQ(host.logical_palette[8], (Rgb{252, 0, 0}));
}

// The loop finds out that it is done by making a pass without a change, and that pass is shown
// too. From 0 to 252, 25 passes reach 250, one adds the last 2 and one changes nothing: 27. A
// palette already on the colour therefore still gets one pass.
TEST(Fades, ToAColourMovesTenAPassAndShowsTheFirstPassThatChangesNothing) {
  struct Case {
    std::uint8_t start;
    std::uint8_t colour;
    std::size_t passes;
    std::uint8_t after_first;
  };
  const Case cases[] = {
      {255, 0, 27, 245},  // 25 passes of 10, one of 5, one that changes nothing
      {3, 0, 2, 0},       // less than 10 away: onto the colour
      {0, 252, 27, 10},
      {120, 120, 1, 120},  // already there: shown once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.start} << " to " << int{c.colour});
    FakeEffectHost host;
    host.logical_palette = filled(Rgb{c.start, c.start, c.start});
    Effects effects(host);
    effects.fade_to_colour(Rgb{c.colour, c.colour, c.colour}, {});
    ASSERT_EQ(host.palette_changes.size(), c.passes);
    // Each pass must update the window and keep the sample going, because the fade does not return
    // to its caller in between.
    EXPECT_EQ(host.updates, static_cast<int>(c.passes));
    EXPECT_EQ(host.samples_kept, static_cast<int>(c.passes));
    EXPECT_EQ(host.palette_changes.front().palette[0].blue, c.after_first);
    EXPECT_EQ(host.logical_palette, filled(Rgb{c.colour, c.colour, c.colour}));
  }
}

}  // namespace
}  // namespace orv::animlib::flm
