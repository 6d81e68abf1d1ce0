/*
 * Turns the bytes of a help file into a HelpDocument and searches the result by words. The parser
 * takes one line at a time: directives act at once, while text lines gather in a buffer that
 * becomes a block of spans when a blank line, a heading, a directive or the end of the file closes
 * it. Topics are appended in file order, and new blocks and keywords go to the last one. Jump
 * targets are collected on the way and checked after the last line. The first error ends the
 * parse, and no partial document is returned.
 */
#include "help_document.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>

namespace orv::help {

namespace {

using base::unexpected;

constexpr std::uint8_t kTab = 0x09;

bool is_space(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// Works on ASCII alone, whatever the locale, so bytes from 0x80 up pass unchanged.
char fold(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<char>(u - 'a' + 'A') : c;
}

// A context number: decimal, 0..4294967295.
std::optional<std::uint32_t> parse_context(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end must be reached, so "12a" fails; from_chars itself refuses signs, leading blanks and
  // numbers too big for 32 bits. "007" is accepted as 7.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The next line without its end ("\n" or "\r\n"); none at the end of the data.
std::optional<std::string_view> next_line(base::ByteReader& reader) {
  if (reader.at_end()) return std::nullopt;
  const base::Bytes rest = reader.rest();
  const auto newline = std::find(rest.begin(), rest.end(), std::uint8_t{'\n'});
  const auto length = static_cast<std::size_t>(newline - rest.begin());
  // The length was measured on the remaining bytes, so this take is always in range and `bytes` is
  // used without a test.
  const auto bytes = reader.take(length);
  if (newline != rest.end() && !reader.skip(1)) return std::nullopt;
  std::string_view line(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // Removes one '\r' only; another left in the line is refused by take_line as a control
  // character.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Good for one run: the state starts empty and the document is moved out at the end. In the
// methods that return an optional error, an empty result means success.
class Parser {
 public:
  base::Expected<HelpDocument, ParseError> run(base::Bytes bytes) {
    base::ByteReader reader(bytes);
    while (const auto line = next_line(reader)) {
      ++line_number_;
      if (auto failed = take_line(*line)) return unexpected(std::move(*failed));
    }
    // The last paragraph may have no blank line after it.
    if (auto failed = end_paragraph()) return unexpected(std::move(*failed));
    if (document_.topics.empty()) return unexpected(ParseError{0, "the file has no topic"});
    // Checked only now because a jump may point to a topic further down the file. The first bad
    // jump in file order is the one reported.
    for (const auto& [context, line] : jumps_) {
      if (document_.find(context) == nullptr) {
        return unexpected(ParseError{line, "jump to context " + std::to_string(context) + ", which no topic has"});
      }
    }
    if (document_.contents && document_.find(*document_.contents) == nullptr) {
      return unexpected(ParseError{contents_line_, ".contents names context " + std::to_string(*document_.contents) +
                                                       ", which no topic has"});
    }
    return std::move(document_);
  }

 private:
  std::optional<ParseError> error(std::string message) const { return ParseError{line_number_, std::move(message)}; }

  std::optional<ParseError> take_line(std::string_view line) {
    // Comes before the '#' test, so control characters are refused in comment lines too.
    for (char c : line) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 && u != kTab) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", u);
        return error(std::string("control character ") + hex);
      }
    }
    // A comment line does not end the paragraph around it.
    if (line.starts_with("#")) return std::nullopt;
    if (line.starts_with(".") && !line.starts_with("..")) return directive(line);
    // A doubled dot lets text begin with one: "..profile" becomes ".profile".
    if (line.starts_with("..")) line.remove_prefix(1);
    if (trim(line).empty()) return end_paragraph();
    if (topic() == nullptr) return error("text before the first .topic");
    if (line.starts_with("=")) {
      if (auto failed = end_paragraph()) return failed;
      return add_block(BlockKind::heading, trim(line.substr(1)));
    }
    if (!paragraph_.empty()) paragraph_ += ' ';
    paragraph_ += trim(line);
    // Keeps the line where the paragraph began; 0 means that none is open.
    paragraph_line_ = paragraph_line_ == 0 ? line_number_ : paragraph_line_;
    return std::nullopt;
  }

  std::optional<ParseError> directive(std::string_view line) {
    const std::size_t gap = line.find_first_of(" \t");
    const std::string_view name = line.substr(0, gap);
    const std::string_view value = gap == std::string_view::npos ? std::string_view{} : trim(line.substr(gap));
    // Must come before the directive acts, or text still in the buffer would land in the topic
    // that .topic is about to open.
    if (auto failed = end_paragraph()) return failed;
    if (name == ".topic") {
      const std::size_t split = value.find_first_of(" \t");
      const auto context = parse_context(value.substr(0, split));
      const std::string_view title = split == std::string_view::npos ? std::string_view{} : trim(value.substr(split));
      if (!context || title.empty()) return error(".topic needs a context number (0..4294967295) and a title");
      if (const auto seen = topic_lines_.find(*context); seen != topic_lines_.end()) {
        return error("context " + std::to_string(*context) + " already names the topic on line " +
                     std::to_string(seen->second));
      }
      topic_lines_.emplace(*context, line_number_);
      document_.topics.push_back(Topic{*context, std::string(title), {}, {}});
      return std::nullopt;
    }
    if (name == ".keywords") {
      if (topic() == nullptr) return error(".keywords belongs inside a topic");
      std::string_view rest = value;
      // Empty entries are skipped, so "print; paper;;" adds "print" and "paper". A second
      // .keywords in the same topic adds to the first.
      while (!rest.empty()) {
        const std::size_t semicolon = rest.find(';');
        const std::string_view word = trim(rest.substr(0, semicolon));
        if (!word.empty()) topic()->keywords.emplace_back(word);
        rest = semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon + 1);
      }
      return std::nullopt;
    }
    if (name == ".title" || name == ".contents") {
      if (topic() != nullptr) return error(std::string(name) + " belongs before the first topic");
      if (name == ".title") {
        document_.title = std::string(value);
        return std::nullopt;
      }
      const auto context = parse_context(value);
      if (!context) return error(".contents needs a context number (0..4294967295)");
      document_.contents = *context;
      contents_line_ = line_number_;
      return std::nullopt;
    }
    return error("unknown directive " + std::string(name));
  }

  // Looked up anew each time, because adding a topic can move the vector's elements and leave a
  // kept pointer dangling.
  Topic* topic() { return document_.topics.empty() ? nullptr : &document_.topics.back(); }

  // Splits the text into spans: "{text|context}" is a jump, "{{" a brace.
  std::optional<ParseError> add_block(BlockKind kind, std::string_view text) {
    Block block{kind, {}};
    std::string plain;
    auto flush = [&] {
      if (!plain.empty()) block.spans.push_back(Span{std::move(plain), std::nullopt});
      // A moved-from string has no specified content, so it is emptied before more text is added.
      plain.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '{') {
        plain += text[i];
        continue;
      }
      if (i + 1 < text.size() && text[i + 1] == '{') {
        plain += '{';
        ++i;
        continue;
      }
      // A '}' matters only after an opening brace; elsewhere it is plain text.
      const std::size_t close = text.find('}', i);
      if (close == std::string_view::npos) return error("a jump opened with { is not closed with }");
      const std::string_view inside = text.substr(i + 1, close - i - 1);
      // The last bar separates the number, so the label may hold bars: "{a|b|7}" is the text "a|b"
      // with context 7.
      const std::size_t bar = inside.rfind('|');
      const std::string_view label = bar == std::string_view::npos ? std::string_view{} : trim(inside.substr(0, bar));
      const auto context = bar == std::string_view::npos ? std::nullopt : parse_context(trim(inside.substr(bar + 1)));
      if (label.empty() || !context) return error("a jump is written {text|context number}");
      flush();
      block.spans.push_back(Span{std::string(label), *context});
      jumps_.emplace_back(*context, line_number_);
      i = close;
    }
    flush();
    // A block with no spans is dropped, such as a heading line of just "=". The topic exists here,
    // since take_line refuses text before the first one.
    if (!block.spans.empty()) topic()->blocks.push_back(std::move(block));
    return std::nullopt;
  }

  // Does nothing when no paragraph is open, so it can be called at every possible end. Lines were
  // joined before this point, so a jump may run across a line break.
  std::optional<ParseError> end_paragraph() {
    if (paragraph_.empty()) return std::nullopt;
    const int here = line_number_;
    line_number_ = paragraph_line_;  // errors name the paragraph's first line
    auto failed = add_block(BlockKind::paragraph, paragraph_);
    line_number_ = here;
    paragraph_.clear();
    paragraph_line_ = 0;
    return failed;
  }

  HelpDocument document_;
  int line_number_ = 0;
  int contents_line_ = 0;
  std::string paragraph_;
  int paragraph_line_ = 0;
  // Context number to the line of its .topic, to refuse duplicates and name the earlier line.
  std::map<std::uint32_t, int> topic_lines_;
  // Target context and source line of each jump, kept until all topics are known.
  std::vector<std::pair<std::uint32_t, int>> jumps_;
};

// Words of a text, upper-cased (ASCII letters), split at everything that is not a letter or digit
// (bytes from 0x80 count as letters).
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) != 0 || u >= 0x80) {
      word += fold(c);
    } else if (!word.empty()) {
      out.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) out.push_back(std::move(word));
  return out;
}

// Each wanted word must begin some word of the text: "PRI" matches "PRINT", but "INT" does not. An
// empty `wanted` would match everything, so search_topics returns early for it.
bool holds_all(const std::vector<std::string>& words, const std::vector<std::string>& wanted) {
  return std::all_of(wanted.begin(), wanted.end(), [&](const std::string& w) {
    return std::any_of(words.begin(), words.end(), [&](const std::string& have) { return have.starts_with(w); });
  });
}

}  // namespace

const Topic* HelpDocument::find(std::uint32_t context) const {
  // A linear search; the pointer is into `topics` and holds only while that vector is unchanged.
  const auto it = std::find_if(topics.begin(), topics.end(), [&](const Topic& t) { return t.context == context; });
  return it == topics.end() ? nullptr : &*it;
}

std::string upper_ascii(std::string text) {
  for (char& c : text) c = fold(c);
  return text;
}

std::string ParseError::describe() const {
  return line > 0 ? "line " + std::to_string(line) + ": " + message : message;
}

base::Expected<HelpDocument, ParseError> parse_help(base::Bytes bytes) {
  Parser parser;
  return parser.run(bytes);
}

std::vector<std::size_t> search_topics(const HelpDocument& document, std::string_view query, SearchIn where) {
  const std::vector<std::string> wanted = words_of(query);
  std::vector<std::size_t> by_title;
  std::vector<std::size_t> by_text;
  if (wanted.empty()) return by_title;
  for (std::size_t i = 0; i < document.topics.size(); ++i) {
    const Topic& topic = document.topics[i];
    std::vector<std::string> heads = words_of(topic.title);
    for (const std::string& keyword : topic.keywords) {
      const auto more = words_of(keyword);
      heads.insert(heads.end(), more.begin(), more.end());
    }
    // Starts from the title and keyword words, so a query can match with one word in the title and
    // another in the text.
    std::vector<std::string> all = heads;
    for (const Block& block : topic.blocks) {
      for (const Span& span : block.spans) {
        const auto more = words_of(span.text);
        all.insert(all.end(), more.begin(), more.end());
      }
    }
    // A topic enters at most one of the two lists, so joining them below gives no duplicates.
    if (holds_all(heads, wanted)) {
      by_title.push_back(i);
    } else if (where == SearchIn::everything && holds_all(all, wanted)) {
      by_text.push_back(i);
    }
  }
  by_title.insert(by_title.end(), by_text.begin(), by_text.end());
  return by_title;
}

}  // namespace orv::help
