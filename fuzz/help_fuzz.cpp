// Fuzzes the help file reader: any bytes give a document or an error naming a line inside the
// file; a document's jumps all lead to topics, and searching and laying out every topic stay in
// bounds.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "../platform/help/help_document.h"
#include "../platform/help/topic_layout.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

orv::help::TextSize measure(orv::help::TextStyle, std::string_view text) {
  return {static_cast<int>(text.size()) * 7, 16};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parsed = orv::help::parse_help(orv::base::Bytes(data, size));
  if (!parsed) {
    std::size_t lines = 1;
    for (std::size_t i = 0; i < size; ++i) lines += data[i] == '\n' ? 1 : 0;
    check(parsed.error().line >= 0 && static_cast<std::size_t>(parsed.error().line) <= lines);
    check(!parsed.error().message.empty());
    return 0;
  }
  const orv::help::HelpDocument& doc = *parsed;
  check(!doc.topics.empty());
  check(!doc.contents || doc.find(*doc.contents) != nullptr);
  for (const orv::help::Topic& topic : doc.topics) {
    check(!topic.title.empty());
    const orv::help::Layout layout = orv::help::lay_out(topic, 120, measure);
    for (const orv::help::HotJump& jump : layout.jumps) {
      check(doc.find(jump.context) != nullptr);
      check(!jump.spots.empty());
    }
    for (std::size_t hit : orv::help::search_topics(doc, topic.title)) check(hit < doc.topics.size());
  }
  return 0;
}
