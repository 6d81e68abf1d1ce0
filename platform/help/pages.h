// The pages the viewer makes itself, as topics its layout draws like any other: the index of
// every topic by title, and the result of a search.
#pragma once

#include <string>

#include "help_document.h"

namespace orv::help {

// "Index": a jump to each topic, sorted by title ignoring case.
Topic index_topic(const HelpDocument& document);
// "Search": a heading and a jump to each topic search_topics finds, or a line saying none holds
// the words.
Topic search_topic(const HelpDocument& document, const std::string& query);

}  // namespace orv::help
