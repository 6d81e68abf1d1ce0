/*
 * Checks the help-file parser and the topic search on short texts held in the code, and on one
 * real help file. Each text goes through parse(), which yields either a document or an error whose
 * describe() gives the exact message compared here. The tests share only the constant sample, so
 * they can run in any order. A successful parse is asserted before the document is read, with the
 * parser's message shown on failure.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "help/help_document.h"

namespace orv::help {
namespace {

// Passes pointer and length rather than a C string, so a NUL inside the text reaches the parser as
// a byte.
base::Expected<HelpDocument, ParseError> parse(std::string_view text) {
  return parse_help(base::Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Packs the awkward forms into one file: both line endings, a jump to a topic defined later, a
// title with spaces around it, a doubled dot and brace, and a byte above 0x7F.
constexpr std::string_view kSample =
    "# a comment\r\n"
    ".title Sample Help\r\n"
    ".contents 20\n"
    "\n"
    ".topic 10 Loading Media\n"
    ".keywords open; files\n"
    "= Choosing a file\n"
    "Pick a file in the\n"
    "dialog, then see {Playing|20}.\n"
    "\n"
    "..dot starts this line, {{braces} stay.\n"
    ".topic 20   Playing   \n"
    "Back to {Loading Media|10}; caf\xE9 au lait.\n";

TEST(HelpDocument, ReadsTopicsHeadingsParagraphsAndJumps) {
  const auto doc = parse(kSample);
  ASSERT_TRUE(doc) << doc.error().describe();
  EXPECT_EQ(doc->title, "Sample Help");
  EXPECT_EQ(doc->contents, 20u);
  ASSERT_EQ(doc->topics.size(), 2u);

  const Topic& loading = doc->topics[0];
  EXPECT_EQ(loading.context, 10u);
  EXPECT_EQ(loading.title, "Loading Media");
  EXPECT_EQ(loading.keywords, (std::vector<std::string>{"open", "files"}));
  ASSERT_EQ(loading.blocks.size(), 3u);
  EXPECT_EQ(loading.blocks[0].kind, BlockKind::heading);
  EXPECT_EQ(loading.blocks[0].spans, (std::vector<Span>{{"Choosing a file", std::nullopt}}));
  // Lines of a paragraph join with one space; the jump keeps its own span.
  EXPECT_EQ(loading.blocks[1].kind, BlockKind::paragraph);
  EXPECT_EQ(loading.blocks[1].spans,
            (std::vector<Span>{{"Pick a file in the dialog, then see ", std::nullopt}, {"Playing", 20u}, {".", std::nullopt}}));
  // At the start of a line two dots stand for one, so the line is text and not a directive; {{
  // gives one brace, and a lone } needs no doubling.
  EXPECT_EQ(loading.blocks[2].spans, (std::vector<Span>{{".dot starts this line, {braces} stay.", std::nullopt}}));

  const Topic* playing = doc->find(20);
  ASSERT_NE(playing, nullptr);
  EXPECT_EQ(playing->title, "Playing");
  ASSERT_EQ(playing->blocks.size(), 1u);
  EXPECT_EQ(playing->blocks[0].spans.back().text, "; caf\xE9 au lait.");  // 8-bit text passes as it is
  EXPECT_EQ(doc->find(30), nullptr);
}

TEST(HelpDocument, MalformedFilesNameTheLineAndTheFault) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  const Case cases[] = {
      {"", "the file has no topic"},
      {"# only a comment\n", "the file has no topic"},
      {"Some text\n.topic 1 A\n", "line 1: text before the first .topic"},
      {".topic 1 A\n.topic x B\n", "line 2: .topic needs a context number (0..4294967295) and a title"},
      {".topic 1\n", "line 1: .topic needs a context number (0..4294967295) and a title"},
      {".topic 4294967296 Big\n", "line 1: .topic needs a context number (0..4294967295) and a title"},
      {".topic 7 A\n\n.topic 7 B\n", "line 3: context 7 already names the topic on line 1"},
      {".topic 1 A\n.tpoic 2 B\n", "line 2: unknown directive .tpoic"},
      {".topic 1 A\n.title Late\n", "line 2: .title belongs before the first topic"},
      {".keywords a\n.topic 1 A\n", "line 1: .keywords belongs inside a topic"},
      {".topic 1 A\ntext\nsee {here\n", "line 2: a jump opened with { is not closed with }"},
      {".topic 1 A\n\nsee {here}\n", "line 3: a jump is written {text|context number}"},
      {".topic 1 A\nsee {|1}\n", "line 2: a jump is written {text|context number}"},
      {".topic 1 A\n= see {B|2}\n", "line 2: jump to context 2, which no topic has"},
      {".contents 5\n.topic 1 A\n", "line 1: .contents names context 5, which no topic has"},
      {std::string_view(".topic 1 A\nnul\0here\n", 20), "line 2: control character 0x00"},
      {".topic 1 A\n\x1b[31m\n", "line 2: control character 0x1B"},
  };
  for (const Case& c : cases) {
    const auto doc = parse(c.text);
    ASSERT_FALSE(doc) << c.text;
    EXPECT_EQ(doc.error().describe(), c.error) << c.text;
  }
}

TEST(HelpDocument, SearchFindsTopicsByWordStartsTitleMatchesFirst) {
  const auto doc = parse(
      ".topic 1 Playing Songs\nPress Play.\n"
      ".topic 2 Pictures\n.keywords slide show\nA picture is shown while a song is playing.\n"
      ".topic 3 Films\nFilms play their own songs.\n");
  ASSERT_TRUE(doc) << doc.error().describe();
  using V = std::vector<std::size_t>;
  // Results are indexes into doc->topics, not context numbers: 0 means topic 1.
  EXPECT_EQ(search_topics(*doc, "song"), (V{0, 1, 2}));    // prefix of "Songs" and "song", title first
  // Topic 3 is left out because its "play" is shorter than the query; a word has to begin with the
  // whole query word.
  EXPECT_EQ(search_topics(*doc, "PLAYING"), (V{0, 1}));    // case is ignored
  EXPECT_EQ(search_topics(*doc, "slide"), (V{1}));         // keywords count as title words
  EXPECT_EQ(search_topics(*doc, "film song"), (V{2}));     // every word must be there
  EXPECT_EQ(search_topics(*doc, "ong"), (V{}));            // only word starts match
  EXPECT_EQ(search_topics(*doc, "  ,; "), (V{}));
  EXPECT_EQ(search_topics(*doc, "song", SearchIn::titles), (V{0}));
}

TEST(HelpDocument, TheInstalledHelpOnHelpIsAValidFile) {
  std::ifstream in(ORVANE_HELP_ON_HELP, std::ios::binary);
  std::stringstream text;
  // A file that cannot be opened leaves the text empty, and the parse then fails with "the file
  // has no topic", so a wrong path shows up as that message.
  text << in.rdbuf();
  const auto doc = parse(text.str());
  ASSERT_TRUE(doc) << doc.error().describe();
  EXPECT_EQ(doc->title, "Using Help");
  ASSERT_TRUE(doc->contents);
  EXPECT_NE(doc->find(*doc->contents), nullptr);
}

}  // namespace
}  // namespace orv::help
