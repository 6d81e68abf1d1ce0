/*
 * Splits a block of bracketed commands, such as [Name(one,"two")], into names and argument lists.
 * parse_commands runs one Parser from left to right, and its methods share and advance a single
 * position. The result is all or nothing: a malformed command discards those before it as well. An
 * empty or blank block gives an empty list.
 */
#include "dde/progman_commands.h"

#include <cctype>

namespace orv::dde {
namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::optional<std::vector<DdeCommand>> commands() {
    std::vector<DdeCommand> result;
    for (skip_blanks(); at_ < text_.size(); skip_blanks()) {
      auto command = one();
      if (!command) return std::nullopt;
      result.push_back(std::move(*command));
    }
    return result;
  }

 private:
  std::optional<DdeCommand> one() {
    if (!take('[')) return std::nullopt;
    skip_blanks();
    DdeCommand command;
    while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_')) {
      command.name += text_[at_++];
    }
    if (command.name.empty()) return std::nullopt;
    skip_blanks();
    if (take('(')) {
      for (;;) {
        // Read before looking for ')', so [Name()] has one empty argument while [Name] has none.
        auto arg = argument();
        if (!arg) return std::nullopt;
        command.args.push_back(std::move(*arg));
        if (take(',')) continue;
        if (take(')')) break;
        return std::nullopt;
      }
      skip_blanks();
    }
    if (!take(']')) return std::nullopt;
    return command;
  }

  std::optional<std::string> argument() {
    skip_blanks();
    std::string value;
    if (take('"')) {
      for (;;) {
        if (at_ >= text_.size()) return std::nullopt;
        const char c = text_[at_++];
        if (c != '"') {
          // A doubled quote stands for one quote: "say ""hi""" gives say "hi".
          value += c;
        } else if (take('"')) {
          value += '"';
        } else {
          break;
        }
      }
      skip_blanks();
      return value;
    }
    while (at_ < text_.size() && text_[at_] != ',' && !closes_command()) value += text_[at_++];
    // A bare argument must end at a comma or the closing parenthesis, so running out of text is an
    // error.
    if (at_ >= text_.size()) return std::nullopt;
    while (!value.empty() && blank(value.back())) value.pop_back();
    return value;
  }

  // A ')' followed, after blanks, by ']'.
  bool closes_command() const {
    // Lets bare arguments contain parentheses: in [Name(A(1)B)] the one after 1 is followed by B
    // and stays in the text. The caller makes sure that the position is inside the text.
    if (text_[at_] != ')') return false;
    std::size_t next = at_ + 1;
    while (next < text_.size() && blank(text_[next])) ++next;
    return next < text_.size() && text_[next] == ']';
  }

  bool take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void skip_blanks() {
    while (at_ < text_.size() && blank(text_[at_])) ++at_;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

std::optional<std::vector<DdeCommand>> parse_commands(std::string_view block) { return Parser(block).commands(); }

}  // namespace orv::dde
