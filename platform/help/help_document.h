// The help file in memory, and its reader. The format (topics with context numbers and titles,
// headings, paragraphs, jumps; 8-bit text) is described in docs/help-format.md.
#pragma once

#include <base/byte_reader.h>
#include <base/expected.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::help {

// A piece of a paragraph: plain text, or the text of a jump to another topic.
struct Span {
  std::string text;
  std::optional<std::uint32_t> jump;
  bool operator==(const Span&) const = default;
};

enum class BlockKind { heading, paragraph };

struct Block {
  BlockKind kind = BlockKind::paragraph;
  std::vector<Span> spans;
};

struct Topic {
  std::uint32_t context = 0;
  std::string title;
  std::vector<std::string> keywords;
  std::vector<Block> blocks;
};

struct HelpDocument {
  std::string title;                      // ".title"; empty when the file has none
  std::optional<std::uint32_t> contents;  // ".contents"; the index page stands in when absent
  std::vector<Topic> topics;              // in file order

  const Topic* find(std::uint32_t context) const;
};

struct ParseError {
  int line = 0;  // 1-based; 0 for the file as a whole
  std::string message;
  // "line 4: unknown directive .foo"
  std::string describe() const;
};

// Reads a whole help file. Any byte sequence gives a document or an error, never more.
base::Expected<HelpDocument, ParseError> parse_help(base::Bytes bytes);

// ASCII letters upper-cased, other bytes as they are: how titles sort and file names compare.
std::string upper_ascii(std::string text);

// The topics whose title, keywords or text hold every word of `query` as the start of one of
// their words, ignoring case: title and keyword matches first, then the others, each in file
// order. An empty query finds nothing. SearchIn::titles looks only at titles and keywords.
enum class SearchIn { everything, titles };
std::vector<std::size_t> search_topics(const HelpDocument& document, std::string_view query,
                                       SearchIn where = SearchIn::everything);

}  // namespace orv::help
