/*
 * Splits script text into statements, one for each line that holds more than blanks and a comment,
 * and quotes words for writing. split_script finds the line ends and calls next_word along each
 * line; the first word becomes the statement's mark or name, later ones named or plain arguments.
 * The first unclosed quote ends the whole split with an error that carries its line number.
 */
#include "script.h"

namespace orv::flmc {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The next word from `at`: plain, or quoted ("..." with \" and \\ inside). Empty on a bad quote.
base::Expected<std::string, std::string> next_word(const std::string& line, std::size_t& at) {
  std::string word;
  // Quotes may open in the middle of a word: ab"c d"e gives the single word abc de.
  while (at < line.size() && !is_space(line[at])) {
    if (line[at] != '"') {
      word += line[at++];
      continue;
    }
    ++at;
    bool closed = false;
    while (at < line.size()) {
      const char c = line[at++];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c == '\\' && at < line.size()) {
        word += line[at++];
      } else {
        word += c;
      }
    }
    if (!closed) return base::unexpected(std::string("a quote is not closed"));
  }
  return word;
}

}  // namespace

base::Expected<std::vector<Statement>, ScriptError> split_script(const std::string& text) {
  std::vector<Statement> out;
  std::size_t start = 0;
  for (int number = 1; start <= text.size(); ++number) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    std::size_t at = 0;
    Statement statement;
    statement.line = number;
    bool first = true;
    while (true) {
      while (at < line.size() && is_space(line[at])) ++at;
      if (at >= line.size() || line[at] == '#') break;
      const std::size_t word_start = at;
      auto word = next_word(line, at);
      if (!word) return base::unexpected(ScriptError{number, word.error()});
      // The raw text still has its quotes, which shows whether a colon or an equals sign was typed
      // bare or inside them.
      const std::string raw = line.substr(word_start, at - word_start);
      const std::size_t equals = raw.find('=');
      if (first) {
        if (raw.size() > 1 && raw.back() == ':' && raw.find('"') == std::string::npos) {
          statement.mark = raw.substr(0, raw.size() - 1);
        } else {
          statement.name = *word;
        }
        first = false;
      } else if (equals != std::string::npos && equals > 0 && raw.find('"') > equals) {
        // For file="a b.png" the value is parsed again from behind the equals sign, which strips
        // its quotes. A word such as "a=b" in quotes, or =x with no key, stays a plain word.
        const std::string key = raw.substr(0, equals);
        std::size_t value_at = word_start + equals + 1;
        auto value = next_word(line, value_at);
        if (!value) return base::unexpected(ScriptError{number, value.error()});
        statement.named.emplace_back(key, *value);
      } else {
        statement.words.push_back(*word);
      }
    }
    if (!first) out.push_back(std::move(statement));
    if (end == text.size()) break;
  }
  return out;
}

std::string quote_word(const std::string& text) {
  bool plain = !text.empty();
  // Read back bare, these characters could split the word, start a comment, open a quote or make
  // it a named argument.
  for (char c : text) plain = plain && !is_space(c) && c != '"' && c != '#' && c != '=' && c != '\\';
  if (plain) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace orv::flmc
