/*
 * Wraps a topic's words into positioned runs and derives the jumps' hot spots from them. lay_out
 * passes the title and then the blocks through each_word to one LineBuilder, which appends to the
 * layout's runs and reports where the block ended. The hot spots come last, because a run's height
 * is settled only when its line is closed.
 */
#include "topic_layout.h"

#include <algorithm>

namespace orv::help {

namespace {

// Keeps references to the layout and the measure function, so both must outlive it. The open line
// is the runs from line_start_ on; x_ at the margin means that it is still empty.
class LineBuilder {
 public:
  LineBuilder(Layout& layout, int width, const Measure& measure) : layout_(layout), width_(width), measure_(measure) {}

  void start_block(int y) {
    y_ = y;
    x_ = kTopicMargin;
    line_height_ = 0;
    line_start_ = layout_.runs.size();
  }

  // A word, with a space before it unless it starts a line or `glued` to what came before.
  void word(std::string_view text, TextStyle style, int jump, bool glued) {
    const TextSize size = measure_(style, text);
    const int space = (glued || x_ == kTopicMargin) ? 0 : measure_(style, " ").width;
    // Wraps only when the line already holds something, so a word wider than the topic gets a line
    // to itself and the call below recurses once at most. With width 200, x_ 150, a space of 4 and
    // a word of 40, 194 passes the limit of 192 and the word moves down.
    if (x_ > kTopicMargin && x_ + space + size.width > width_ - kTopicMargin) {
      new_line();
      return word(text, style, jump, true);
    }
    // Only a run of the open line may be extended; the jump must match as well as the style, or
    // two neighbouring jumps would share one run and one hot spot.
    Run* last = layout_.runs.size() > line_start_ ? &layout_.runs.back() : nullptr;
    if (last != nullptr && last->style == style && last->jump == jump) {
      // Inside a run the space belongs to its text and width, so a jump's underline and hot spot
      // have no holes between words; before a new run it is just an offset.
      if (space > 0) last->text += ' ';
      last->text += text;
      last->width += space + size.width;
    } else {
      layout_.runs.push_back(Run{x_ + space, y_, size.width, size.height, style, std::string(text), jump});
    }
    x_ += space + size.width;
    line_height_ = std::max(line_height_, size.height);
  }

  // Closes the block; returns the y below it.
  int finish() {
    new_line();
    return y_;
  }

 private:
  void new_line() {
    // Runs of mixed styles all take the tallest height on their line. A line without words has
    // height 0 and moves y_ nowhere.
    for (std::size_t i = line_start_; i < layout_.runs.size(); ++i) layout_.runs[i].height = line_height_;
    y_ += line_height_;
    x_ = kTopicMargin;
    line_height_ = 0;
    line_start_ = layout_.runs.size();
  }

  Layout& layout_;
  int width_;
  const Measure& measure_;
  int x_ = kTopicMargin;
  int y_ = 0;
  int line_height_ = 0;
  std::size_t line_start_ = 0;
};

// Words split at spaces; `glued` says no space came before the first word of the text.
template <typename Emit>
void each_word(std::string_view text, bool glued_start, Emit emit) {
  bool glued = glued_start;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t') {
      glued = false;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    emit(text.substr(i, end - i), glued);
    glued = true;
    i = end;
  }
}

}  // namespace

int Layout::jump_at(int x, int y) const {
  for (std::size_t j = 0; j < jumps.size(); ++j) {
    for (const RECT& r : jumps[j].spots) {
      // Right and bottom edges are outside, so spots that touch share no point.
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return static_cast<int>(j);
    }
  }
  return -1;
}

Layout lay_out(const Topic& topic, int width, const Measure& measure) {
  Layout layout;
  LineBuilder lines(layout, width, measure);
  int y = kTopicMargin;
  const int gap = measure(TextStyle::body, " ").height / 2;

  lines.start_block(y);
  each_word(topic.title, false, [&](std::string_view w, bool glued) { lines.word(w, TextStyle::title, -1, glued); });
  y = lines.finish() + gap;

  for (const Block& block : topic.blocks) {
    lines.start_block(y);
    bool glued = true;  // the block's first word starts its line anyway
    for (const Span& span : block.spans) {
      int jump = -1;
      TextStyle style = block.kind == BlockKind::heading ? TextStyle::heading : TextStyle::body;
      if (span.jump) {
        jump = static_cast<int>(layout.jumps.size());
        // The index is taken before the push, so runs can refer to the jump while its spots are
        // still to come.
        layout.jumps.push_back(HotJump{*span.jump, {}});
        style = TextStyle::jump;
      }
      each_word(span.text, glued, [&](std::string_view w, bool g) { lines.word(w, style, jump, g); });
      // Carries the spacing over to the next span: "(" followed by "Index" stays together, while
      // "see " followed by "Index" gets a space.
      glued = !span.text.empty() && span.text.back() != ' ';
    }
    y = lines.finish() + gap;
  }
  layout.height = y + kTopicMargin;

  for (const Run& run : layout.runs) {
    if (run.jump >= 0) {
      layout.jumps[static_cast<std::size_t>(run.jump)].spots.push_back(
          RECT{run.x, run.y, run.x + run.width, run.y + run.height});
    }
  }
  return layout;
}

}  // namespace orv::help
