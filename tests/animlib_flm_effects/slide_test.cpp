/*
 * Checks the push and cover slides against a model that computes each expected pixel from the step
 * number. One test walks both opcodes through all four directions on a small rectangle, and the
 * others cover a full-frame push and directions outside 1 to 4. Starting a slide already performs
 * step 1; the tick after the last step reports one update, and the state returns to 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fake_effect_host.h"
#include "flm/opcodes.h"

namespace orv::animlib::flm {
namespace {

using effect_tests::FakeEffectHost;
using effect_tests::new_colour;
using effect_tests::old_colour;
using effect_tests::run_to_end;

// The sides differ, so mixing up width and height, or columns and rows, changes the expected
// result.
constexpr PictureRect kRect{10, 20, 7, 5};

// What rectangle pixel (c, r) shows after step s, read off the slide's description: the new
// picture has moved s pixels in; in push mode the old one has moved s pixels out.
std::uint8_t slide_pixel(std::uint8_t opcode, int direction, int s, int c, int r) {
  const int w = kRect.w;
  const int h = kRect.h;
  const bool push = opcode == kPush;
  auto old = [&](int oc, int orow) { return old_colour(kRect.x + oc, kRect.y + orow); };
  switch (direction) {
    // With w = 7 and s = 2, columns 5 and 6 show new columns 0 and 1. Column 0 shows old column 2
    // in push mode, and stays old column 0 in cover mode.
    case 1: return c >= w - s ? new_colour(c - (w - s), r) : push ? old(c + s, r) : old(c, r);
    case 2: return c < s ? new_colour(w - s + c, r) : push ? old(c - s, r) : old(c, r);
    case 3: return r >= h - s ? new_colour(c, r - (h - s)) : push ? old(c, r + s) : old(c, r);
    default: return r < s ? new_colour(c, h - s + r) : push ? old(c, r - s) : old(c, r);
  }
}

Rect slide_repaint(std::uint8_t opcode, int direction, int s) {
  const int x = kRect.x;
  const int y = kRect.y;
  const int w = kRect.w;
  const int h = kRect.h;
  // A push moves every pixel of the rectangle, so all of it is repainted; a cover repaints only a
  // strip along the edge where the new picture enters.
  if (opcode == kPush) return {x, y, x + w, y + h};
  switch (direction) {
    case 1: return {x + w - s, y, x + w, y + h};
    case 2: return {x, y, x + s, y + h};
    // This strip starts one row above the new picture's s rows: at s = 1 it spans y = 23 to 25,
    // the bottom edge being exclusive.
    case 3: return {x, y + h - s - 1, x + w, y + h};
    default: return {x, y, x + w, y + s};
  }
}

void expect_slide_frame(FakeEffectHost& host, std::uint8_t opcode, int direction, int s) {
  // The loops run one pixel beyond the rectangle on each side, so a write that spills over its
  // border fails the check.
  for (int r = -1; r <= kRect.h; ++r)
    for (int c = -1; c <= kRect.w; ++c) {
      const bool inside = c >= 0 && r >= 0 && c < kRect.w && r < kRect.h;
      const std::uint8_t want = inside ? slide_pixel(opcode, direction, s, c, r) : old_colour(kRect.x + c, kRect.y + r);
      ASSERT_EQ(host.at(kRect.x + c, kRect.y + r), want) << "step " << s << " at " << c << "," << r;
    }
}

TEST(Slides, EachStepMovesThePicturesOnePixelAndRepaintsItsPart) {
  for (const std::uint8_t opcode : {kPush, kCover}) {
    for (int direction = 1; direction <= 4; ++direction) {
      SCOPED_TRACE(::testing::Message() << "opcode " << int{opcode} << " direction " << direction);
      FakeEffectHost host(kRect);
      host.paint_old();
      Effects effects(host);
      // A slide takes one step per pixel along its axis: 7 for directions 1 and 2, 5 for
      // directions 3 and 4.
      const int steps = direction <= 2 ? kRect.w : kRect.h;
      start(effects, host, opcode, static_cast<std::uint8_t>(direction));
      for (int s = 1; s <= steps; ++s) {
        if (s > 1) effects.step();
        EXPECT_EQ(effects.state(), opcode);
        ASSERT_EQ(host.invalidated, std::vector<Rect>{slide_repaint(opcode, direction, s)}) << "step " << s;
        EXPECT_EQ(host.updates, 0);
        // Pixels are compared at the first, middle and last step; the repaint area is compared at
        // every step.
        if (s == 1 || s == steps / 2 || s == steps) expect_slide_frame(host, opcode, direction, s);
        host.clear_log();
      }
      // The tick after the last step only repaints and ends.
      effects.step();
      EXPECT_EQ(effects.state(), 0);
      EXPECT_EQ(host.updates, 1);
      EXPECT_TRUE(host.invalidated.empty());
      expect_slide_frame(host, opcode, direction, steps);
    }
  }
}

TEST(Slides, PushFromTheRightOverTheWholeFrameDrawsOn320TicksAndEndsOnTheNext) {
  FakeEffectHost host;
  host.paint_old();
  Effects effects(host);
  start(effects, host, kPush, 1);
  int drawing_ticks = 1;
  // The bound of 1000 stops the loop if the slide never reports its closing update.
  while (host.updates == 0 && drawing_ticks < 1000) {
    // Only the repaint list is cleared here, because the loop condition still needs the update
    // count.
    host.invalidated.clear();
    effects.step();
    if (!host.invalidated.empty()) ++drawing_ticks;
  }
  EXPECT_EQ(drawing_ticks, 320);
  EXPECT_EQ(effects.state(), 0);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(host.at(x, y), new_colour(x, y)) << x << "," << y;
  // The buffers are gone: a further tick draws nothing.
  host.clear_log();
  effects.step();
  EXPECT_TRUE(host.invalidated.empty());
  EXPECT_EQ(host.updates, 0);
}

TEST(Slides, ADirectionOutsideOneToFourShowsTheNewPictureAtOnce) {
  for (const std::uint8_t direction : {0, 5, 255}) {
    FakeEffectHost host(kRect);
    host.paint_old();
    Effects effects(host);
    start(effects, host, kCover, direction);
    EXPECT_EQ(effects.state(), 0) << int{direction};
    EXPECT_EQ(host.invalidated, (std::vector<Rect>{{10, 20, 17, 25}}));
    // Frame pixel (16, 24) is the rectangle's last one, picture pixel (6, 4), so the picture has
    // been copied right to its corner.
    EXPECT_EQ(host.at(16, 24), new_colour(6, 4));
  }
}

}  // namespace
}  // namespace orv::animlib::flm
