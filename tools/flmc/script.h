// The lines of a film script, split into words: a command name, positional words and named
// arguments (name=value, values in double quotes when they hold spaces).
#pragma once

#include <base/expected.h>

#include <string>
#include <utility>
#include <vector>

namespace orv::flmc {

struct Statement {
  int line = 0;
  std::string name;                                         // empty for a mark ("NAME:")
  std::string mark;                                         // the mark's name
  std::vector<std::string> words;                           // positional words after the name
  std::vector<std::pair<std::string, std::string>> named;   // in the order written
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// Blank lines and lines starting with '#' are left out.
[[nodiscard]] base::Expected<std::vector<Statement>, ScriptError> split_script(const std::string& text);

// The text as a script word: quoted when it holds spaces, quotes, '#' or '=' or is empty.
std::string quote_word(const std::string& text);

}  // namespace orv::flmc
