// pdtool: render, convert, inspect and play the suite's media without the GUI.
#include <platform/clock.h>
#include <platform/device_listing.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli.h"
#include "docs.h"
#include "interrupt.h"
#include "sequencer_driver.h"

namespace {

void print_version() { std::printf("pdtool %s\n", ORVANE_VERSION); }

// The precision in %.*s is needed because a string_view need not end in a zero byte.
int unknown(std::string_view what) {
  std::fprintf(stderr, "pdtool: %.*s (pdtool --help lists the commands)\n", static_cast<int>(what.size()),
               what.data());
  return pdtool::kExitUsage;
}

std::vector<const pdtool::Command*> group_of(std::string_view group) {
  std::vector<const pdtool::Command*> found;
  for (const pdtool::Command* command : pdtool::command_list()) {
    if (command->group == group) found.push_back(command);
  }
  return found;
}

// What the command printed must have reached its reader: a full disk behind stdout is a failure.
int finish_stdout(int code) {
  // Buffered output may meet its write error only when flushed, while ferror also catches an error
  // from an earlier print. A failure code the command already returned is kept; only success is
  // turned into failure.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "pdtool: cannot write standard output: %s\n", std::strerror(errno));
    return code == pdtool::kExitSuccess ? pdtool::kExitFailure : code;
  }
  return code;
}

// Resolves the arguments from left to right: leading options, a group, a member of it, then the
// command's own arguments. For `--manual-clock song play x`, `next` is 1 at "song" and 2 at
// "play", and the command receives only "x".
int run(const std::vector<std::string>& args) {
  std::size_t next = 0;
  for (; next < args.size() && args[next].starts_with("-"); ++next) {
    const std::string& option = args[next];
    if (option == "--help" || option == "-h") {
      std::fputs(pdtool::program_help().c_str(), stdout);
      return pdtool::kExitSuccess;
    }
    if (option == "--version") {
      print_version();
      return pdtool::kExitSuccess;
    }
    // Hidden: the build makes the man page and the completion from the command tables.
    if (option == "--man") {
      std::fputs(pdtool::man_page().c_str(), stdout);
      return pdtool::kExitSuccess;
    }
    if (option == "--bash-completion") {
      std::fputs(pdtool::bash_completion().c_str(), stdout);
      return pdtool::kExitSuccess;
    }
    if (option == "--manual-clock") {
      // Does not end the run: the loop goes on to the next option or the group.
      orv::clock::use_manual(orv::clock::AutoAdvance::when_idle);
      continue;
    }
    return unknown("unknown option " + option);
  }
  // Nothing was asked for, so the help goes to stderr with the usage code, unlike --help, which
  // prints it to stdout and succeeds.
  if (next == args.size()) {
    std::fputs(pdtool::program_help().c_str(), stderr);
    return pdtool::kExitUsage;
  }

  const std::string& group = args[next++];
  const auto members = group_of(group);
  if (members.empty()) return unknown("unknown command " + group);
  const pdtool::Command* command = nullptr;
  // A group whose single command has no name is itself the command: `next` stays put, and the word
  // after the group is already its first argument.
  if (members.size() == 1 && members[0]->name.empty()) {
    command = members[0];
  } else {
    // Help that was asked for goes to stdout as a success; a bare group name gets the same text on
    // stderr as a usage error.
    const bool asked = next < args.size() && (args[next] == "--help" || args[next] == "-h");
    if (next == args.size() || asked) {
      std::fputs(pdtool::group_help(group).c_str(), asked ? stdout : stderr);
      return asked ? pdtool::kExitSuccess : pdtool::kExitUsage;
    }
    for (const pdtool::Command* member : members) {
      if (member->name == args[next]) command = member;
    }
    if (command == nullptr) return unknown("unknown " + group + " command " + args[next]);
    ++next;
  }

  pdtool::Args parsed(*command, std::span(args).subspan(next));
  // Tested before ok(), so help and version are answered even when the parser also reports an
  // error.
  if (parsed.help_requested()) {
    std::fputs(pdtool::command_help(*command).c_str(), stdout);
    return pdtool::kExitSuccess;
  }
  if (parsed.version_requested()) {
    print_version();
    return pdtool::kExitSuccess;
  }
  if (!parsed.ok()) return pdtool::usage_error(parsed, parsed.error());
  // Has to come before the command runs, so that its whole run uses the manual clock.
  if (parsed.manual_clock_requested()) orv::clock::use_manual(orv::clock::AutoAdvance::when_idle);
  const int code = command->run(parsed);
  pdtool::print_pending_message_boxes();
  // An output device that failed (a MIDI port or sound device gone, a log or capture that could
  // not be written) lost what was played: never a success.
  if (const std::string failure = orv::mm::take_device_failure(); !failure.empty()) {
    // Reported even if the command failed by itself, but then its own exit code is kept.
    pdtool::fail(failure);
    return code == pdtool::kExitSuccess ? pdtool::kExitFailure : code;
  }
  return code;
}

}  // namespace

// The interrupt handler and the message box hook are installed before any command can create a
// temporary or call a library. Standard output is flushed even after an interrupt, whose exit code
// then replaces the command's.
int main(int argc, char** argv) {
  pdtool::install_interrupt_handler();
  pdtool::install_message_boxes();
  orv::seqlib_mci::install_sequencer();
  const int code = finish_stdout(run(std::vector<std::string>(argv + 1, argv + argc)));
  return pdtool::interrupted() ? pdtool::kExitInterrupted : code;
}
