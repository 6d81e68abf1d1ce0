/*
 * Checks how a block of an image is placed in the frame: first the clipping arithmetic on its own,
 * then the copies that rely on it, straight, backwards and scaled. Block offsets count from the
 * picture rectangle's corner, while the areas reported as written are in frame coordinates. The
 * pixel tests use colours computed from the position, so a pixel taken from a wrong row or column
 * shows up as a mismatch.
 */
#include "flm/block_copy.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake_effect_host.h"

namespace orv::animlib::flm {
namespace {

using effect_tests::FakeEffectHost;

// Blocks are listed as source x, y, then destination x, y, then width and height, the order in
// which the test compares them.
struct ClipCase {
  const char* name;
  PictureRect rect;
  Block in;
  Block out;  // all zero when the block is empty
};

// The rectangle cuts at its left and top edges but not at its right or bottom. A destination x of
// -3 with width 5 moves the source on by 3 and leaves 2 columns, yet 20 columns from x 45 of a
// 50-wide rectangle stay whole. The order of the cuts counts too: -30 with width 70 first becomes
// source 30 with width 40, then the 50-wide image leaves 20.
TEST(BlockCopy, ClipsToTheFrameAndTheImageButNotTheRectangle) {
  const ClipCase cases[] = {
      {"inside", {10, 20, 50, 40}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
      {"left of the rectangle", {10, 20, 50, 40}, {0, 0, -3, 0, 5, 6}, {3, 0, 0, 0, 2, 6}},
      {"above the rectangle", {10, 20, 50, 40}, {0, 0, 0, -2, 5, 3}, {0, 2, 0, 0, 5, 1}},
      {"wider than the image", {10, 20, 50, 40}, {0, 0, 0, 0, 80, 60}, {0, 0, 0, 0, 50, 40}},
      {"past the right of the rectangle", {10, 20, 50, 40}, {0, 0, 45, 0, 20, 1}, {0, 0, 45, 0, 20, 1}},
      {"cut at the frame's stride", {300, 20, 50, 40}, {0, 0, 10, 0, 20, 1}, {0, 0, 10, 0, 10, 1}},
      {"cut at the image's right", {10, 20, 50, 40}, {45, 0, 0, 0, 10, 1}, {45, 0, 0, 0, 5, 1}},
      {"cut at the frame's bottom", {10, 190, 50, 40}, {0, 0, 0, 5, 1, 10}, {0, 0, 0, 5, 1, 5}},
      {"cut at the image's bottom", {10, 20, 50, 40}, {0, 38, 0, 0, 1, 5}, {0, 38, 0, 0, 1, 2}},
      {"negative offset then image size", {10, 20, 50, 40}, {0, 0, -30, 0, 70, 1}, {30, 0, 0, 0, 20, 1}},
      {"rectangle right of the frame", {330, 20, 50, 40}, {0, 0, 0, 0, 5, 5}, {}},
      {"no width", {10, 20, 50, 40}, {0, 0, 0, 0, 0, 5}, {}},
      {"source past the image", {10, 20, 50, 40}, {50, 0, 0, 0, 5, 5}, {}},
  };
  FakeEffectHost host;
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    host.rect = c.rect;
    const Block b = clip_block(FrameView::of(host, c.rect), c.rect.w, c.rect.h, c.in);
    EXPECT_EQ(b.empty(), c.out.empty());
    // For an empty block emptiness is the whole result; its other fields are not compared.
    if (c.out.empty()) continue;
    EXPECT_EQ((std::vector<int>{b.sx, b.sy, b.dx, b.dy, b.bw, b.bh}),
              (std::vector<int>{c.out.sx, c.out.sy, c.out.dx, c.out.dy, c.out.bw, c.out.bh}));
  }
}

TEST(BlockCopy, CopiesTheClippedBlockAndReportsWhatItWrote) {
  const PictureRect rect{310, 195, 20, 10};
  FakeEffectHost host(rect);
  std::vector<std::uint8_t> image(200);
  effect_tests::fill_new_picture(image, 20, 10);
  // Two columns and one row left of the block's corner are cut off; the frame ends 10 and 5 on.
  const Rect wrote = copy_block(FrameView::of(host, rect), ImageView{image.data(), 20, 10}, 0, 0, 20, 10, -2, -1);
  // Right and bottom are exclusive: 10 columns from 310 and 5 rows from 195 give 320 and 200. The
  // pixel loop starts at x 300 to show that the columns left of the rectangle stay 0.
  EXPECT_EQ(wrote, (Rect{310, 195, 320, 200}));
  for (int y = 195; y < 200; ++y)
    for (int x = 300; x < 320; ++x)
      EXPECT_EQ(host.at(x, y), x >= 310 ? effect_tests::new_colour(x - 310 + 2, y - 195 + 1) : 0) << x << "," << y;
}

TEST(BlockCopy, ReadsTheRectangleBackUnderTheSameClipping) {
  const PictureRect rect{316, 198, 6, 4};
  FakeEffectHost host(rect);
  host.paint_old();
  // 0xEE lies outside the range of old_colour (1 to 100), so image pixels with no frame pixel
  // behind them can be told from copied ones. Here the frame covers 4 of the 6 columns and 2 of
  // the 4 rows.
  std::vector<std::uint8_t> image(24, 0xEE);
  const ImageView view{image.data(), 6, 4};
  read_rectangle(FrameView::of(host, rect), view);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(view.row(y)[x], x < 4 && y < 2 ? effect_tests::old_colour(316 + x, 198 + y) : 0xEE) << x << "," << y;
}

// The expected sources are not those of a plain i * from / to: 3 onto 5 gives 0, 1, 1, 2, 2 where
// division would give 0, 0, 1, 1, 2, and 4 onto 2 gives 0, 1 rather than 0, 2.
TEST(ScaledCopy, StepsSourcePixelsByTheError) {
  struct Case {
    int from;
    int to;
    std::vector<int> sources;
  };
  const Case cases[] = {
      {3, 3, {0, 1, 2}}, {2, 4, {0, 0, 1, 1}}, {3, 5, {0, 1, 1, 2, 2}}, {4, 2, {0, 1}}, {4, 3, {0, 1, 3}}, {5, 1, {0}},
  };
  for (const Case& c : cases) {
    std::vector<int> sources;
    step_scaled(c.from, c.to, [&](int, int source) { sources.push_back(source); });
    EXPECT_EQ(sources, c.sources) << c.from << " onto " << c.to;
  }
}

TEST(ScaledCopy, ABlockTallerThanThePictureIsClippedBeforeScaling) {
  const PictureRect rect{5, 7, 9, 6};
  FakeEffectHost host(rect);
  std::vector<std::uint8_t> image(54);
  effect_tests::fill_new_picture(image, 9, 6);
  // The zoom's last block is one row taller than the picture; it must land as an exact copy.
  const Rect wrote = copy_scaled(FrameView::of(host, rect), ImageView{image.data(), 9, 6}, 0, 0, 9, 7);
  // The reported height is 6, not 7. Scaling 6 rows onto 7 before clipping would repeat a row and
  // shift those after it; the loop also looks at two rows below the picture, which must stay 0.
  EXPECT_EQ(wrote, (Rect{5, 7, 14, 13}));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 9; ++x)
      EXPECT_EQ(host.at(5 + x, 7 + y), y < 6 ? effect_tests::new_colour(x, y) : 0) << x << "," << y;
}

}  // namespace
}  // namespace orv::animlib::flm
