// pdtool: render, convert, inspect and play the suite's media without the GUI.
#include <platform/clock.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli.h"

namespace {

void print_help(std::FILE* out) {
  std::fputs(
      "usage: pdtool [--manual-clock] COMMAND [ARGS...]\n"
      "       pdtool --help | --version\n"
      "\n"
      "Global options:\n"
      "  --manual-clock  run on the manual clock, advanced as fast as the work allows: playing\n"
      "                  finishes at once, and devices log the times the real clock would give\n"
      "  --help          show this help\n"
      "  --version       show the version\n"
      "\n"
      "Commands:\n",
      out);
  for (const auto& command : pdtool::commands()) {
    std::string line = std::string(command.group);
    if (!command.name.empty()) line += " " + std::string(command.name);
    if (!command.usage.empty()) line += " " + std::string(command.usage);
    std::fprintf(out, "  %s\n      %.*s\n", line.c_str(), static_cast<int>(command.summary.size()),
                 command.summary.data());
  }
  if (pdtool::commands().empty()) std::fputs("  (none yet)\n", out);
}

const pdtool::Command* find_command(std::string_view group, std::string_view name, bool& group_known) {
  group_known = false;
  for (const auto& command : pdtool::commands()) {
    if (command.group != group) continue;
    group_known = true;
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::size_t next = 0;
  for (; next < args.size() && args[next].starts_with("--"); ++next) {
    const std::string& option = args[next];
    if (option == "--help") {
      print_help(stdout);
      return 0;
    }
    if (option == "--version") {
      std::printf("pdtool %s\n", ORVANE_VERSION);
      return 0;
    }
    if (option == "--manual-clock") {
      orv::clock::use_manual(orv::clock::AutoAdvance::when_idle);
      continue;
    }
    std::fprintf(stderr, "pdtool: unknown option %s (see pdtool --help)\n", option.c_str());
    return 2;
  }
  if (next == args.size()) {
    print_help(stderr);
    return 2;
  }

  const std::string& group = args[next];
  bool group_known = false;
  // A group's subcommand is the next word; a one-command group takes its arguments directly.
  if (next + 1 < args.size()) {
    if (const auto* command = find_command(group, args[next + 1], group_known)) {
      return command->run(std::span(args).subspan(next + 2));
    }
  }
  if (const auto* command = find_command(group, "", group_known)) {
    return command->run(std::span(args).subspan(next + 1));
  }
  if (group_known) {
    std::fprintf(stderr, "pdtool: unknown %s command%s%s (see pdtool --help)\n", group.c_str(),
                 next + 1 < args.size() ? " " : "", next + 1 < args.size() ? args[next + 1].c_str() : "");
  } else {
    std::fprintf(stderr, "pdtool: unknown command %s (see pdtool --help)\n", group.c_str());
  }
  return 2;
}
