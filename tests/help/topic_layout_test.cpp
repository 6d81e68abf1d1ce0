#include <gtest/gtest.h>

#include "help/topic_layout.h"

namespace orv::help {
namespace {

// Every character 10 pixels wide; lines 20 high, the title's 30.
TextSize fixed_measure(TextStyle style, std::string_view text) {
  return {static_cast<int>(text.size()) * 10, style == TextStyle::title ? 30 : 20};
}

TEST(TopicLayout, WrapsWordsAndKeepsEachLineOfAJumpAsAHotSpot) {
  // 16 + 100 pixels: ten characters a line.
  const int width = 2 * kTopicMargin + 100;
  Topic topic{1, "Title", {}, {}};
  topic.blocks.push_back(Block{BlockKind::paragraph,
                               {Span{"aaa bbb ", std::nullopt}, Span{"cc dddd eee", 7u}, Span{". f", std::nullopt}}});
  const Layout layout = lay_out(topic, width, fixed_measure);

  ASSERT_EQ(layout.jumps.size(), 1u);
  EXPECT_EQ(layout.jumps[0].context, 7u);
  // "aaa bbb cc" fits the first line, "dddd eee." the second, "f" the third.
  const int first = kTopicMargin + 30 + 10;  // below the title and half a body line
  const auto& spots = layout.jumps[0].spots;
  ASSERT_EQ(spots.size(), 2u);
  EXPECT_EQ(spots[0].left, kTopicMargin + 80);
  EXPECT_EQ(spots[0].right, kTopicMargin + 100);
  EXPECT_EQ(spots[0].top, first);
  EXPECT_EQ(spots[1].left, kTopicMargin);
  EXPECT_EQ(spots[1].right, kTopicMargin + 80);  // "dddd eee", the "." glued after it is not part of it
  EXPECT_EQ(spots[1].top, first + 20);
  EXPECT_EQ(layout.jump_at(kTopicMargin + 5, first + 25), 0);
  EXPECT_EQ(layout.jump_at(kTopicMargin + 85, first + 25), -1);  // the "."
  EXPECT_EQ(layout.height, first + 3 * 20 + 10 + kTopicMargin);

  ASSERT_GE(layout.runs.size(), 2u);
  EXPECT_EQ(layout.runs[0].style, TextStyle::title);
  EXPECT_EQ(layout.runs[1].text, "aaa bbb");
}

TEST(TopicLayout, AWordWiderThanTheLineStandsAlone) {
  Topic topic{1, "T", {}, {}};
  topic.blocks.push_back(Block{BlockKind::heading, {Span{"a averyveryverylongword b", std::nullopt}}});
  const Layout layout = lay_out(topic, 2 * kTopicMargin + 100, fixed_measure);
  ASSERT_EQ(layout.runs.size(), 4u);
  EXPECT_EQ(layout.runs[1].text, "a");
  EXPECT_EQ(layout.runs[2].text, "averyveryverylongword");
  EXPECT_EQ(layout.runs[2].x, kTopicMargin);
  EXPECT_EQ(layout.runs[3].text, "b");
  EXPECT_EQ(layout.runs[3].style, TextStyle::heading);
  EXPECT_GT(layout.runs[3].y, layout.runs[2].y);
}

}  // namespace
}  // namespace orv::help
