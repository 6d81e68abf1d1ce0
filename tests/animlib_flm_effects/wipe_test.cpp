/*
 * Runs the wipe modes on a fake host and checks which part of the new picture appears on each
 * tick. Helpers turn the host's repaint log into line orders, and others predict the pixels of
 * boxes and of the finished frame. Starting a wipe performs its first tick, so tests read the log
 * before calling step and clear it between ticks. Mode 16 is the exception: it runs to its end
 * inside the start call. Later tests cover clipped, empty, off-frame and oversized rectangles and
 * modes above 17.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "fake_effect_host.h"
#include "flm/block_copy.h"
#include "flm/opcodes.h"

namespace orv::animlib::flm {
namespace {

using effect_tests::FakeEffectHost;
using effect_tests::new_colour;
using effect_tests::old_colour;
using effect_tests::run_to_end;

// The frame holds the new picture inside the rectangle and the old frame everywhere else.
void expect_new_picture_in_place(FakeEffectHost& host, const PictureRect& rect) {
  // The whole frame is scanned, so a stray write far from the rectangle is found too. For an empty
  // rectangle no pixel is inside, and the entire old frame has to be intact.
  for (int y = 0; y < host.frame_height(); ++y)
    for (int x = 0; x < host.frame_width(); ++x) {
      const bool inside = x >= rect.x && y >= rect.y && x < rect.x + rect.w && y < rect.y + rect.h;
      ASSERT_EQ(host.at(x, y), inside ? new_colour(x - rect.x, y - rect.y) : old_colour(x, y)) << x << "," << y;
    }
}

// Row and column draws of the dissolve's cells, one after the other (a used cell is drawn again).
void script_every_cell(FakeEffectHost& host) {
  // The row is drawn before the column: cell 34 queues 3, then 4.
  for (unsigned cell = 0; cell < 100; ++cell) host.script.insert(host.script.end(), {cell / 10, cell % 10});
}

// The rows (or columns) each tick repainted, the tick of the command first.
std::vector<std::set<int>> lines_per_tick(Effects& effects, FakeEffectHost& host, bool columns) {
  // Call this directly after the start of the effect, while the host's log still holds the first
  // tick's repaints.
  std::vector<std::set<int>> ticks;
  do {
    std::set<int> lines;
    for (const Rect& r : host.invalidated) {
      // A line has to be one pixel thick and span the rectangle's full other side; anything wider
      // or shorter fails here.
      const bool one_line =
          columns ? (r.right - r.left == 1 && r.top == host.rect.y && r.bottom == host.rect.y + host.rect.h)
                  : (r.bottom - r.top == 1 && r.left == host.rect.x && r.right == host.rect.x + host.rect.w);
      EXPECT_TRUE(one_line) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
      lines.insert(columns ? r.left - host.rect.x : r.top - host.rect.y);
    }
    // A tick that reported an update is not counted as a drawing tick. The step that brings the
    // state to 0 ends the loop before its repaints are looked at.
    if (host.updates == 0) ticks.push_back(lines);
    // Clearing before the step keeps the lines of one tick out of the next tick's set.
    host.clear_log();
    effects.step();
  } while (effects.state() != 0);
  return ticks;
}

TEST(Wipes, InterleavedLinesComeInTheirOrderAndEachLineOnce) {
  struct Case {
    std::uint8_t mode;
    int lines;
    std::vector<int> order;
  };
  const Case cases[] = {
      {0, 5, {3, 1, 0, 2, 4}},
      {0, 4, {2, 0, 1, 3}},
      {1, 4, {0, 2, 3, 1}},
      {1, 5, {0, 2, 4, 3, 1}},
      {2, 4, {2, 0, 3, 1}},
      {2, 5, {3, 1, 4, 2, 0}},
      {3, 4, {0, 2, 1, 3}},
      {3, 5, {0, 2, 4, 1, 3}},
      {4, 5, {3, 1, 0, 2, 4}},
      {5, 5, {0, 2, 4, 3, 1}},
      {6, 5, {3, 1, 4, 2, 0}},
      {7, 4, {0, 2, 1, 3}},
      {1, 1, {0}},
      {2, 2, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int{c.mode} << " over " << c.lines);
    const bool columns = c.mode >= 4;
    // The side along the wipe takes the case's line count and the other side stays 6, so a repaint
    // of the wrong axis does not pass as a single line.
    const PictureRect rect = columns ? PictureRect{3, 4, c.lines, 6} : PictureRect{3, 4, 6, c.lines};
    FakeEffectHost host(rect);
    host.paint_old();
    Effects effects(host);
    start(effects, host, kWipe, c.mode);
    std::vector<int> order;
    for (const std::set<int>& tick : lines_per_tick(effects, host, columns))
      order.push_back(tick.size() == 1 ? *tick.begin() : -1);  // -1: a tick that drew no single line
    EXPECT_EQ(order, c.order);
    expect_new_picture_in_place(host, rect);
  }
}

TEST(Wipes, TwoLinesMoveOutwardsOrInwards) {
  struct Case {
    std::uint8_t mode;
    int lines;
    std::vector<std::set<int>> ticks;
  };
  // The pair lies at equal distances from line lines / 2. Over 5 lines that is 2, then 1 and 3,
  // then 0 and 4. Both lines of the pair meet at the centre, where the set holds one entry.
  const Case cases[] = {
      {11, 5, {{2}, {1, 3}, {0, 4}}},
      {12, 5, {{0, 4}, {1, 3}, {2}}},
      {13, 4, {{2}, {1, 3}, {0}}},  // row 4 lies below the rectangle
      {14, 4, {{0}, {1, 3}, {2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int{c.mode});
    const bool columns = c.mode <= 12;
    const PictureRect rect = columns ? PictureRect{3, 4, c.lines, 6} : PictureRect{3, 4, 6, c.lines};
    FakeEffectHost host(rect);
    host.paint_old();
    Effects effects(host);
    start(effects, host, kWipe, c.mode);
    EXPECT_EQ(lines_per_tick(effects, host, columns), c.ticks);
    expect_new_picture_in_place(host, rect);
  }
}

// Whether rectangle pixel (c, r) lies on the outline of the box with inset e.
bool on_box(int w, int h, int e, int c, int r) {
  // The longer side is inset by e and the shorter one in proportion, rounded down. For 8 x 4 and e
  // = 2 that gives f = 2 and g = 1: rows 1 and 3, columns 2 and 6. At e = 0 the far edges are row
  // h and column w, just outside the rectangle.
  const int f = w > h ? e : e * w / h;
  const int g = w > h ? e * h / w : e;
  return ((r == g || r == h - g) && c >= f && c < w - f) || ((c == f || c == w - f) && r >= g && r <= h - g);
}

TEST(Wipes, BoxesDrawOneOutlinePerStep) {
  for (const PictureRect rect : {PictureRect{10, 20, 8, 4}, PictureRect{10, 20, 3, 7}}) {
    for (const std::uint8_t mode : {8, 9}) {
      SCOPED_TRACE(::testing::Message() << "mode " << int{mode} << " on " << rect.w << "x" << rect.h);
      FakeEffectHost host(rect);
      host.paint_old();
      Effects effects(host);
      // Insets run from 0 to half the longer side, both included: 8 x 4 takes 5 steps and 3 x 7
      // takes 4.
      const int steps = std::max(rect.w, rect.h) / 2 + 1;
      start(effects, host, kWipe, mode);
      std::vector<int> insets;
      for (int s = 1; s <= steps; ++s) {
        if (s > 1) effects.step();
        // Mode 8 opens from the largest inset down to 0, and mode 9 closes from 0 inwards.
        insets.push_back(mode == 8 ? steps - s : s - 1);
        const int e = insets.back();
        const int f = rect.w > rect.h ? e : e * rect.w / rect.h;
        const int g = rect.w > rect.h ? e * rect.h / rect.w : e;
        // The repaint area reaches one column and two rows past the edges of the inset box. For 8
        // x 4 at inset 0 it is (10, 20, 19, 26).
        EXPECT_EQ(host.invalidated,
                  (std::vector<Rect>{{rect.x + f, rect.y + g, rect.x + rect.w - f + 1, rect.y + rect.h - g + 2}}));
        host.clear_log();
        for (int r = 0; r < rect.h; ++r)
          for (int c = 0; c < rect.w; ++c) {
            bool drawn = false;
            // Outlines of earlier steps stay on the frame, so a pixel is new as soon as one inset
            // so far has touched it.
            for (const int inset : insets) drawn = drawn || on_box(rect.w, rect.h, inset, c, r);
            ASSERT_EQ(host.at(rect.x + c, rect.y + r), drawn ? new_colour(c, r) : old_colour(rect.x + c, rect.y + r))
                << "step " << s << " at " << c << "," << r;
          }
      }
      EXPECT_EQ(run_to_end(effects), 1);
      expect_new_picture_in_place(host, rect);
    }
  }
}

TEST(Wipes, TheOpeningBoxStartsWithItsCentre) {
  const PictureRect rect{10, 20, 8, 4};
  FakeEffectHost host(rect);
  host.paint_old();
  Effects effects(host);
  start(effects, host, kWipe, 8);
  // Inset 4 of 8 x 4: the outline shrinks to the single pixel (4, 2).
  EXPECT_EQ(host.invalidated, (std::vector<Rect>{{14, 22, 15, 24}}));
  // The comparison works both ways: pixel (4, 2) has to be new, and each other pixel has to differ
  // from the new picture.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 8; ++c)
      EXPECT_EQ(host.at(10 + c, 20 + r) == new_colour(c, r), c == 4 && r == 2) << c << "," << r;
}

// The step count is half the longer side plus one, and tick n shows step 2n - 1, limited to the
// last step. A width of 320 has 161 steps, reached on tick 81. A width of 10 has 6 steps, shown as
// 1, 3, 5 and 6, which makes 4 ticks.
TEST(Wipes, ZoomGrowsTwoStepsATickFromAnEmptyBlockToTheExactPicture) {
  struct Case {
    PictureRect rect;
    int drawing_ticks;
  };
  // 10 x 4 has an even step count: its last step, the whole picture, gets a tick of its own.
  const Case cases[] = {{{0, 0, 320, 200}, 81}, {{10, 20, 12, 4}, 4}, {{10, 20, 10, 4}, 4}, {{10, 20, 4, 10}, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rect.w << "x" << c.rect.h);
    FakeEffectHost host(c.rect);
    host.paint_old();
    const std::vector<std::uint8_t> before = host.pixels;
    Effects effects(host);
    start(effects, host, kWipe, 10);
    EXPECT_EQ(effects.state(), kWipe);
    // The first step's inset is half the longer side, which leaves a block without area, so
    // starting neither repaints nor changes a pixel.
    EXPECT_TRUE(host.invalidated.empty());
    EXPECT_EQ(host.pixels, before);
    int ticks = 1;
    while (effects.state() != 0) {
      host.clear_log();
      effects.step();
      // The step that ends the effect is not a drawing tick and stays out of the count.
      if (effects.state() != 0) ++ticks;
      if (c.rect.w == 320 && ticks == 41) {
        // Step 81: inset 80 -> the block (80, 50) of 160 x 101.
        ASSERT_EQ(host.invalidated, (std::vector<Rect>{{80, 50, 240, 151}}));
        // These tables record which source column or row step_scaled picks for each pixel of the
        // shrunken block, so the expected picture uses that function's own rounding.
        std::vector<int> columns(160);
        std::vector<int> rows(101);
        step_scaled(320, 160, [&](int i, int source) { columns[static_cast<std::size_t>(i)] = source; });
        step_scaled(200, 101, [&](int i, int source) { rows[static_cast<std::size_t>(i)] = source; });
        for (int y = 0; y < 200; ++y)
          for (int x = 0; x < 320; ++x) {
            const bool inside = x >= 80 && x < 240 && y >= 50 && y < 151;
            ASSERT_EQ(host.at(x, y), inside ? new_colour(columns[static_cast<std::size_t>(x - 80)],
                                                         rows[static_cast<std::size_t>(y - 50)])
                                            : old_colour(x, y))
                << x << "," << y;
          }
      }
    }
    EXPECT_EQ(ticks, c.drawing_ticks);
    EXPECT_EQ(host.updates, 1);
    expect_new_picture_in_place(host, c.rect);
  }
}

TEST(Wipes, RandomBlocksDrawWhereTheRandomSourceSaysAndTheWholePictureNearTheEnd) {
  const PictureRect rect{10, 20, 40, 24};
  FakeEffectHost host(rect);
  host.paint_old();
  // The four draws are column, row, width and height, with the sizes drawn below a quarter of the
  // rectangle's sides, 10 and 6. They place a 7 x 3 block at (5, 6), which is (15, 26) to (22, 29)
  // in the frame.
  host.script = {5, 6, 7, 3};
  Effects effects(host);
  start(effects, host, kWipe, 15);
  EXPECT_EQ(host.random_ranges, (std::vector<unsigned>{40, 24, 10, 6}));
  EXPECT_EQ(host.invalidated, (std::vector<Rect>{{15, 26, 22, 29}}));
  for (int r = 0; r < 24; ++r)
    for (int c = 0; c < 40; ++c) {
      const bool inside = c >= 5 && c < 12 && r >= 6 && r < 9;
      ASSERT_EQ(host.at(10 + c, 20 + r), inside ? new_colour(c, r) : old_colour(10 + c, 20 + r)) << c << "," << r;
    }
  // The random source now gives 0: empty blocks until step 519 of 520 draws everything.
  for (int s = 2; s < 519; ++s) effects.step();
  EXPECT_EQ(host.at(10, 20), old_colour(10, 20));
  host.clear_log();
  effects.step();
  EXPECT_EQ(host.invalidated, (std::vector<Rect>{{10, 20, 50, 44}}));
  expect_new_picture_in_place(host, rect);
  // Step 520 is the last counted step and leaves the effect running; one more tick ends it.
  effects.step();
  EXPECT_EQ(effects.state(), kWipe);
  EXPECT_EQ(run_to_end(effects), 1);
}

TEST(Wipes, CombSlidesEvenRowsInFromTheRightAndOddRowsFromTheLeft) {
  const PictureRect rect{10, 20, 6, 5};
  FakeEffectHost host(rect);
  host.paint_old();
  Effects effects(host);
  start(effects, host, kWipe, 17);
  for (int s = 1; s <= rect.w; ++s) {
    if (s > 1) effects.step();
    EXPECT_EQ(host.invalidated, (std::vector<Rect>{{10, 20, 16, 25}}));
    host.clear_log();
    for (int r = -1; r <= rect.h; ++r)
      for (int c = -1; c <= rect.w; ++c) {
        const bool inside = c >= 0 && r >= 0 && c < rect.w && r < rect.h;
        std::uint8_t want = old_colour(rect.x + c, rect.y + r);
        // At s = 2 an even row shows new columns 4 and 5 at columns 0 and 1, while an odd row
        // shows new columns 0 and 1 at columns 4 and 5. The other pixels keep the old frame
        // unmoved.
        if (inside && r % 2 == 0 && c < s) want = new_colour(rect.w - s + c, r);
        if (inside && r % 2 == 1 && c >= rect.w - s) want = new_colour(c - (rect.w - s), r);
        ASSERT_EQ(host.at(rect.x + c, rect.y + r), want) << "step " << s << " at " << c << "," << r;
      }
  }
  EXPECT_EQ(run_to_end(effects), 1);
}

TEST(Wipes, DissolveRunsAtOnceOneCellPerRepaint) {
  const PictureRect rect{10, 20, 20, 20};
  FakeEffectHost host(rect);
  host.paint_old();
  host.script = {3, 4};  // the script's own (3, 4) then finds the cell used and draws again
  script_every_cell(host);
  std::vector<std::uint8_t> first_repaint;
  // All repaints happen inside the start call, so the only way to see an intermediate picture is
  // to copy the pixels from the update callback.
  host.on_update = [&] {
    if (first_repaint.empty()) first_repaint = host.pixels;
  };
  Effects effects(host);
  start(effects, host, kWipe, 16);
  EXPECT_EQ(effects.state(), 0);
  EXPECT_EQ(host.updates, 100);
  EXPECT_EQ(host.samples_kept, 100);
  EXPECT_EQ(host.invalidated, std::vector<Rect>(100, Rect{10, 20, 30, 40}));
  EXPECT_EQ(host.random_ranges, std::vector<unsigned>(202, 10));  // 100 cells and one used cell drawn twice
  expect_new_picture_in_place(host, rect);
  // Putting the snapshot back lets host.at read the first repaint. Cell (3, 4) stands for that
  // position in each 10 x 10 tile, so four pixels of the 20 x 20 rectangle are new.
  host.pixels = first_repaint;
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 20; ++c)
      EXPECT_EQ(host.at(10 + c, 20 + r), r % 10 == 3 && c % 10 == 4 ? new_colour(c, r) : old_colour(10 + c, 20 + r))
          << c << "," << r;
}

TEST(Wipes, EveryModeEndsWithTheNewPictureAndWritesOnlyInsideTheFrameAndRectangle) {
  // Besides ordinary sizes, the list has rectangles crossing the right and bottom edges, one
  // larger than the frame, two with a zero side and one wholly to the right of it.
  const PictureRect rects[] = {{10, 20, 7, 5},   {0, 0, 320, 200}, {3, 3, 4, 9},   {300, 190, 50, 30},
                               {0, 0, 400, 250}, {10, 10, 0, 5},   {10, 10, 5, 0}, {400, 0, 10, 10}};
  for (const PictureRect& rect : rects) {
    for (int mode = 0; mode <= 18; ++mode) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " on " << rect.x << "," << rect.y << " " << rect.w << "x"
                                        << rect.h);
      FakeEffectHost host(rect);
      host.paint_old();
      // The dissolve draws again whenever it hits a used cell. Without a script that names every
      // cell, the source's constant 0 would keep it on one cell for ever.
      if (mode == 16) script_every_cell(host);
      Effects effects(host);
      start(effects, host, kWipe, static_cast<std::uint8_t>(mode));
      run_to_end(effects);
      EXPECT_EQ(effects.state(), 0);
      expect_new_picture_in_place(host, rect);
      for (const Rect& r : host.invalidated) {
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        // Right and bottom edges are exclusive, so 320 and 200 themselves are allowed.
        EXPECT_LE(r.right, 320);
        EXPECT_LE(r.bottom, 200);
      }
    }
  }
}

TEST(Wipes, ModesAbove17ShowTheNewPictureAtOnce) {
  // 18 is the first value past the last mode, and 255 is the largest the type can hold.
  for (const std::uint8_t mode : {18, 100, 255}) {
    const PictureRect rect{10, 20, 7, 5};
    FakeEffectHost host(rect);
    host.paint_old();
    Effects effects(host);
    start(effects, host, kWipe, mode);
    EXPECT_EQ(effects.state(), 0);
    EXPECT_EQ(host.invalidated, (std::vector<Rect>{{10, 20, 17, 25}}));
    expect_new_picture_in_place(host, rect);
  }
}

TEST(Wipes, ARectangleTooLargeForBuffersSkipsTheEffect) {
  // At one byte per pixel, a 65535 x 65535 picture would need 4,294,836,225 bytes.
  FakeEffectHost host(PictureRect{0, 0, 65535, 65535});
  host.paint_old();
  const std::vector<std::uint8_t> before = host.pixels;
  Effects effects(host);
  // An empty result means there is no buffer to fill. Calling start_transition afterwards has to
  // be harmless, leaving the state at 0 and the frame untouched.
  EXPECT_TRUE(effects.begin_transition().empty());
  effects.start_transition(kWipe, 0);
  EXPECT_EQ(effects.state(), 0);
  // The shake is refused for the same rectangle, without a repaint.
  effects.start_shake(100);
  EXPECT_EQ(effects.state(), 0);
  EXPECT_TRUE(host.invalidated.empty());
  EXPECT_EQ(host.pixels, before);
}

}  // namespace
}  // namespace orv::animlib::flm
