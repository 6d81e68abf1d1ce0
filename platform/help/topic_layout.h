// Lays a topic out in lines of a given width: word wrapping, the title and headings in their own
// styles, and where each jump ends up (its hot spots), in pixels from the top of the topic.
#pragma once

#include <platform/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "help_document.h"

namespace orv::help {

enum class TextStyle { title, heading, body, jump };

struct TextSize {
  int width = 0;
  int height = 0;
};
// Width and line height of a text in a style.
using Measure = std::function<TextSize(TextStyle, std::string_view)>;

struct Run {
  int x = 0;
  int y = 0;  // top of the line
  int width = 0;
  int height = 0;
  TextStyle style = TextStyle::body;
  std::string text;
  int jump = -1;  // index into Layout::jumps
};

struct HotJump {
  std::uint32_t context = 0;
  std::vector<RECT> spots;  // one per line the jump's text covers
};

struct Layout {
  std::vector<Run> runs;
  std::vector<HotJump> jumps;  // in reading order
  int height = 0;              // the whole topic, margins included

  // The jump whose hot spot holds the point (topic coordinates), or -1.
  int jump_at(int x, int y) const;
};

inline constexpr int kTopicMargin = 8;

Layout lay_out(const Topic& topic, int width, const Measure& measure);

}  // namespace orv::help
