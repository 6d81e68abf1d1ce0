// pdtool's command table and argument handling.
//
// A subcommand is a file in commands/ that defines a `pdtool::Command` and registers it with a
// static `pdtool::Registration`. Commands are grouped by their first word ("song", "wave",
// "picture" ...); a group of one command leaves `name` empty ("devices").
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pdtool {

// Parsed arguments of one subcommand: positionals in order, options by name.
// Options are declared up front so that "--start 100" and "--loop FILE" parse unambiguously.
class Args {
 public:
  // `valued` lists the options that take a value, `switches` those that do not (names without
  // the leading "--"). Unknown options and missing values are reported by error().
  Args(std::span<const std::string> raw, std::vector<std::string> valued,
       std::vector<std::string> switches);

  const std::vector<std::string>& positional() const { return positional_; }
  std::optional<std::string> value(std::string_view name) const;
  bool has(std::string_view name) const;
  // Value of a numeric option, or `fallback` when absent. A malformed number sets error().
  long number(std::string_view name, long fallback);
  const std::string& error() const { return error_; }
  bool ok() const { return error_.empty(); }

 private:
  std::vector<std::string> positional_;
  std::vector<std::pair<std::string, std::string>> values_;
  std::vector<std::string> switches_set_;
  std::string error_;
};

struct Command {
  std::string_view group;    // "song"
  std::string_view name;     // "info"; empty for a one-command group
  std::string_view usage;    // "FILE [--loop]"
  std::string_view summary;  // one line for --help
  int (*run)(std::span<const std::string> args);
};

struct Registration {
  explicit Registration(const Command& command);
};

std::span<const Command> commands();

// Shared conventions: errors go to stderr prefixed with "pdtool: ", exit code 1 for a failure
// of the work, 2 for a usage error.
int fail(std::string_view message);
int usage_error(const Command& command, std::string_view message);
// True when stdout is a terminal: progress lines are shown only then.
bool interactive();

// Runs the message loop until WM_QUIT and returns its exit code (WM_QUIT's wParam). Under
// --manual-clock an empty queue moves the clock on to its next event, so the loop ends as soon as
// the work is done, with every time stamp what the real clock would have given.
int run_message_loop();

}  // namespace pdtool
