/*
 * Builds topics from a document's titles: an entry is a paragraph with one span, whose jump is the
 * context of the topic it names, so the layout treats it as a jump like those in the file.
 */
#include "pages.h"

#include <algorithm>
#include <vector>

namespace orv::help {

Topic index_topic(const HelpDocument& document) {
  std::vector<const Topic*> sorted;
  for (const Topic& t : document.topics) sorted.push_back(&t);
  // Pointers are sorted to leave the document's topics uncopied and in place; titles that differ
  // only in case keep their document order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Topic* a, const Topic* b) { return upper_ascii(a->title) < upper_ascii(b->title); });
  Topic index{0, "Index", {}, {}};
  for (const Topic* t : sorted) index.blocks.push_back(Block{BlockKind::paragraph, {Span{t->title, t->context}}});
  return index;
}

Topic search_topic(const HelpDocument& document, const std::string& query) {
  Topic found{0, "Search", {}, {}};
  const std::vector<std::size_t> hits = search_topics(document, query);
  if (hits.empty()) {
    found.blocks.push_back(Block{BlockKind::paragraph, {Span{"No topic contains \"" + query + "\".", std::nullopt}}});
    return found;
  }
  found.blocks.push_back(Block{BlockKind::heading, {Span{"Topics containing \"" + query + "\"", std::nullopt}}});
  for (std::size_t i : hits) {
    const Topic& t = document.topics[i];
    found.blocks.push_back(Block{BlockKind::paragraph, {Span{t.title, t.context}}});
  }
  return found;
}

}  // namespace orv::help
