// pdtool's man page and bash completion, made from the same command and option tables as --help.
#pragma once

#include <string>

namespace pdtool {

// pdtool(1) in roff.
std::string man_page();
// A bash completion script: the commands, each command's options, files for operands and values.
std::string bash_completion();

}  // namespace pdtool
