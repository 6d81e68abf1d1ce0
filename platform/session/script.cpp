/*
 * Parses a session script into commands, one line at a time. Each line is split into words, its
 * first word is looked up in the syntax table, and the kind found there decides how the remaining
 * words fill the command's fields. The first bad line ends the parse with a message carrying file
 * and line, so a script is accepted whole or not at all. Only the form is checked here: whether an
 * id or a caption names a real window is not known at this point.
 */
#include "session/script.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <optional>

namespace orv::session {

namespace {

// Whether a word was quoted outlives the quotes because it changes the meaning: a quoted word is
// no number, command name or click kind, and in screenshot-window it is a caption.
struct Word {
  std::string text;
  bool quoted = false;
};

struct Syntax {
  std::string_view name;
  CommandKind kind;
  std::string_view usage;
};

// A new command needs a row here and a case in fill; without the case, its lines fail with the
// usage text.
constexpr std::array kSyntax{
    Syntax{"wait", CommandKind::wait, "wait MS"},
    Syntax{"idle", CommandKind::idle, "idle"},
    Syntax{"key", CommandKind::key, "key [ctrl+|alt+|shift+]KEY"},
    Syntax{"type", CommandKind::type, "type TEXT"},
    Syntax{"click", CommandKind::click, "click X Y [right|double]"},
    Syntax{"click-item", CommandKind::click_item, "click-item ID [right|double]"},
    Syntax{"menu", CommandKind::menu, "menu ID"},
    Syntax{"drop", CommandKind::drop, "drop X Y PATH..."},
    Syntax{"screenshot", CommandKind::screenshot, "screenshot FILE.png"},
    Syntax{"screenshot-window", CommandKind::screenshot_window, "screenshot-window ID|\"Caption\" FILE.png"},
    Syntax{"windows", CommandKind::windows, "windows FILE"},
    Syntax{"boxes", CommandKind::boxes, "boxes FILE"},
    Syntax{"quit", CommandKind::quit, "quit"},
};

bool blank(char c) { return c == ' ' || c == '\t'; }

// A quoted word from `at` (on the opening quote); moves `at` past the closing one. `escapes`
// adds \n and \t to \" and \\.
std::optional<std::string> quoted_word(std::string_view line, std::size_t& at, bool escapes) {
  std::string out;
  // The first increment steps over the opening quote.
  for (++at; at < line.size(); ++at) {
    char c = line[at];
    if (c == '"') {
      ++at;
      return out;
    }
    // A backslash that ends the line has nothing to escape; it is taken as it is, and the word
    // then fails as unterminated.
    if (c == '\\' && at + 1 < line.size()) {
      const char next = line[++at];
      if (escapes && next == 'n') {
        c = '\n';
      } else if (escapes && next == 't') {
        c = '\t';
      } else if (next == '"' || next == '\\') {
        c = next;
      } else {
        // An unknown escape keeps its backslash, so "C:\dir" needs no doubling. With escapes off,
        // \n and \t come through here as well and stay two characters.
        out += '\\';
        c = next;
      }
    }
    out += c;
  }
  return std::nullopt;
}

std::optional<std::vector<Word>> split(std::string_view line) {
  std::vector<Word> words;
  std::size_t at = 0;
  for (;;) {
    while (at < line.size() && blank(line[at])) ++at;
    if (at == line.size()) return words;
    if (line[at] == '"') {
      auto word = quoted_word(line, at, false);
      // The closing quote must be followed by a blank or the line's end: "a"b is refused. A quote
      // inside a word that began without one is an ordinary character.
      if (!word || (at < line.size() && !blank(line[at]))) return std::nullopt;
      words.push_back({std::move(*word), true});
      continue;
    }
    const std::size_t start = at;
    while (at < line.size() && !blank(line[at])) ++at;
    words.push_back({std::string(line.substr(start, at - start)), false});
  }
}

// Decimal, or hexadecimal after "0x"; an optional minus.
std::optional<int> number(const Word& w) {
  // Keeps "12" in quotes a caption, never an id.
  if (w.quoted) return std::nullopt;
  std::string_view s = w.text;
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) s.remove_prefix(1);
  int base = 10;
  // A bare "0x" is too short for this branch; it is read as decimal, stops at the x and is refused
  // below.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    base = 16;
  }
  int value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
  // The whole word must be used up, so "12ms" fails, as do a lone "-" and a value too large for
  // int.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return negative ? -value : value;
}

std::optional<Click> click_kind(const std::vector<Word>& words, std::size_t at) {
  // `at` is where the optional last word would stand. A list shorter than that fails the next
  // test, so words[at] is read only when it exists, and fill may call this before checking the
  // other words.
  if (words.size() == at) return Click::left;
  if (words.size() != at + 1 || words[at].quoted) return std::nullopt;
  if (words[at].text == "right") return Click::right;
  if (words[at].text == "double") return Click::double_left;
  return std::nullopt;
}

// The text of `type`: the rest of the line as it stands, or one quoted word.
std::optional<std::string> type_text(std::string_view rest) {
  std::size_t at = 0;
  while (at < rest.size() && blank(rest[at])) ++at;
  rest.remove_prefix(at);
  if (rest.empty()) return std::nullopt;
  // Unquoted text is taken verbatim: backslashes are not escapes, and trailing blanks are typed
  // too.
  if (rest[0] != '"') return std::string(rest);
  at = 0;
  auto word = quoted_word(rest, at, true);
  while (word && at < rest.size() && blank(rest[at])) ++at;
  // Only blanks may follow the closing quote. An empty pair of quotes is a valid, empty text,
  // whereas no text at all was refused above.
  if (!word || at != rest.size()) return std::nullopt;
  return word;
}

// What the command's words say, or false when they do not fit its usage.
bool fill(Command& c, const std::vector<Word>& w, std::string_view rest, std::string* why) {
  // The count includes the command's own name, so "wait 50" has n == 2. Returning false with *why
  // left empty makes parse_script report the usage line.
  const std::size_t n = w.size();
  switch (c.kind) {
    case CommandKind::idle:
    case CommandKind::quit: return n == 1;
    case CommandKind::wait: {
      auto ms = n == 2 ? number(w[1]) : std::nullopt;
      if (!ms || *ms < 0) return false;
      c.number = *ms;
      return true;
    }
    case CommandKind::key: {
      if (n != 2) return false;
      auto key = parse_key_spec(w[1].text);
      if (!key) {
        *why = "unknown key '" + w[1].text + "'";
        return false;
      }
      c.key = *key;
      return true;
    }
    case CommandKind::type: {
      auto text = type_text(rest);
      if (!text) return false;
      for (char ch : *text) {
        const auto u = static_cast<unsigned char>(ch);
        // Only printable ASCII, newline and tab can be typed. An é in UTF-8 is refused at its
        // first byte, as 0xC3.
        if ((u < 0x20 || u > 0x7E) && ch != '\n' && ch != '\t') {
          char hex[8];
          std::snprintf(hex, sizeof hex, "0x%02X", u);
          *why = std::string("no key types the character ") + hex;
          return false;
        }
      }
      c.text = std::move(*text);
      return true;
    }
    case CommandKind::click: {
      auto x = n >= 3 ? number(w[1]) : std::nullopt;
      auto y = n >= 3 ? number(w[2]) : std::nullopt;
      auto kind = click_kind(w, 3);
      if (!x || !y || !kind) return false;
      c.point = POINT{*x, *y};
      c.click = *kind;
      return true;
    }
    case CommandKind::click_item: {
      auto id = n >= 2 ? number(w[1]) : std::nullopt;
      auto kind = click_kind(w, 2);
      // A negative id passes here and in screenshot-window, but not in menu.
      if (!id || !kind) return false;
      c.number = *id;
      c.click = *kind;
      return true;
    }
    case CommandKind::menu: {
      auto id = n == 2 ? number(w[1]) : std::nullopt;
      if (!id || *id < 0) return false;
      c.number = *id;
      return true;
    }
    case CommandKind::drop: {
      // Four words at least: the name, X, Y and one path.
      auto x = n >= 4 ? number(w[1]) : std::nullopt;
      auto y = n >= 4 ? number(w[2]) : std::nullopt;
      if (!x || !y) return false;
      c.point = POINT{*x, *y};
      for (std::size_t i = 3; i < n; ++i) c.files.push_back(w[i].text);
      return true;
    }
    case CommandKind::screenshot:
    case CommandKind::windows:
    case CommandKind::boxes:
      if (n != 2) return false;
      c.files = {w[1].text};
      return true;
    case CommandKind::screenshot_window: {
      if (n != 3) return false;
      // The quotes alone choose: "100" in quotes is a caption, 100 without them an id.
      if (w[1].quoted) {
        c.by_caption = true;
        c.text = w[1].text;
      } else {
        auto id = number(w[1]);
        if (!id) return false;
        c.number = *id;
      }
      c.files = {w[2].text};
      return true;
    }
  }
  return false;
}

}  // namespace

std::string script_message(std::string_view file, int line, std::string_view what) {
  return "script " + std::string(file) + ":" + std::to_string(line) + ": " + std::string(what);
}

base::Expected<Script, std::string> parse_script(std::string_view text, std::string_view file) {
  Script script;
  script.file = std::string(file);
  int line_number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before blank lines and comments are skipped, so the numbers match the file as an
    // editor shows it.
    ++line_number;
    // Lets files with CRLF line ends parse the same.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto first = line.find_first_not_of(" \t");
    // Past this test the line has a non-blank character, so split yields at least one word and
    // front() is valid.
    if (first == std::string_view::npos || line[first] == '#') continue;

    auto fail = [&](std::string_view what) { return base::unexpected(script_message(file, line_number, what)); };
    const auto words = split(line);
    if (!words) return fail("unterminated or misplaced quote");
    const std::string& name = words->front().text;
    const Syntax* syntax = nullptr;
    for (const Syntax& s : kSyntax) {
      if (!words->front().quoted && s.name == name) syntax = &s;
    }
    if (syntax == nullptr) return fail("unknown command '" + name + "'");
    Command c;
    c.kind = syntax->kind;
    c.line = line_number;
    // The name was unquoted, so its length is what it takes up in the line. For "  type hi", first
    // is 2 and the name 4 long, which leaves " hi".
    const std::string_view rest = line.substr(first + name.size());
    std::string why;
    if (!fill(c, *words, rest, &why)) return fail(why.empty() ? "usage: " + std::string(syntax->usage) : why);
    script.commands.push_back(std::move(c));
  }
  script.last_line = line_number;
  return script;
}

}  // namespace orv::session
