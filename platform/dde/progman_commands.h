// Program Manager's command language: "[Name(arg,arg,...)]" commands, several in one block.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::dde {

struct DdeCommand {
  std::string name;
  std::vector<std::string> args;
};

// The commands of a block, or nothing when it is malformed. Blanks between commands and around
// arguments are dropped. An argument in double quotes may hold commas and parentheses ("" is one
// quote); an unquoted one runs to the next comma or to the ')' that closes the command (a ')'
// followed by ']'), so names with quotes, brackets and parentheses inside stay intact.
std::optional<std::vector<DdeCommand>> parse_commands(std::string_view block);

}  // namespace orv::dde
