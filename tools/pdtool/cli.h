// pdtool's commands, their options and the conventions they share.
//
// How a command declares itself:
//   1. Its file defines the command object, declared in commands.h, with one option table:
//
//        constexpr pdtool::Option kRenderOptions[] = {
//            {"output", "OUT.wav", "the WAV file to write (\"-\": standard output)", 'o'},
//            {"loop", "", "play the song again and again"},  // no value name: a switch
//        };
//        int run_render(pdtool::Args& args);
//        ...
//        const pdtool::Command pdtool::commands::song_render{
//            "song", "render", "FILE -o OUT.wav", "render a song into a WAV file",
//            {kRenderOptions, synthesis_options()}, &run_render};
//
//      A command may list several tables (song play takes the synthesis options as well).
//   2. commands.cpp names it in the one list of commands; nothing registers itself.
//   3. `run` gets the arguments parsed by the table: unknown options, missing values and --help
//      never reach it. It reads args.value("output"), args.has("loop"), args.number("rate", ...),
//      args.positional(), and returns an exit code: usage_error(args, ...) for a bad argument,
//      fail() / fail_file() for a failure of the work (io.h opens inputs and creates outputs).
//   The same tables give `pdtool CMD --help`, the man page and the bash completion.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pdtool {

// Exit codes of every command.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;      // the work failed
inline constexpr int kExitUsage = 2;        // the command line is wrong
inline constexpr int kExitInterrupted = 130;  // ended by Ctrl-C (SIGINT)

struct Option {
  std::string_view name;   // the long name without "--"
  std::string_view value;  // the value's name in help ("HZ"); empty for a switch
  std::string_view help;   // one line: what the option does
  char short_name = '\0';  // "-o" beside "--output"; none when '\0'
};
using OptionTable = std::span<const Option>;

class Args;

struct Command {
  std::string_view group;     // "song"
  std::string_view name;      // "info"; empty for a one-command group ("devices")
  std::string_view operands;  // "IN OUT.mid": what follows the command besides the options
  std::string_view summary;   // one line
  std::vector<OptionTable> options;
  int (*run)(Args& args) = nullptr;

  // "song info", or "devices".
  std::string title() const;
};

// The global options, accepted before the command and among its arguments.
OptionTable global_options();

// The arguments of one command, parsed by its option tables. Options come as "--name VALUE",
// "--name=VALUE", "-o VALUE" or "-oVALUE"; "--" ends the options; "-" is an operand. Repeating
// an option keeps the last value for value(); values() gives every one, for options that may be
// given several times.
class Args {
 public:
  Args(const Command& command, std::span<const std::string> raw);

  const Command& command() const { return *command_; }
  const std::vector<std::string>& positional() const { return positional_; }
  std::optional<std::string> value(std::string_view name) const;
  std::vector<std::string> values(std::string_view name) const;
  bool has(std::string_view name) const;
  // The value of a numeric option within [min, max], or `fallback` when absent. A malformed or
  // out-of-range number sets error() ("--offset takes 0..4294967295, not '-5'").
  long number(std::string_view name, long fallback, long min = -2147483648L, long max = 2147483647L);
  const std::string& error() const { return error_; }
  bool ok() const { return error_.empty(); }

  // Global options seen among the arguments.
  bool help_requested() const { return help_; }
  bool version_requested() const { return version_; }
  bool manual_clock_requested() const { return manual_clock_; }

 private:
  const Option* find(std::string_view name) const;
  const Option* find_short(char name) const;
  void note_error(std::string text);
  // The option named by a command's code must be in its table: a typo there is our fault.
  void expect_declared(std::string_view name) const;

  const Command* command_;
  std::vector<std::string> positional_;
  std::vector<std::pair<std::string, std::string>> values_;
  std::vector<std::string> switches_set_;
  std::string error_;
  bool help_ = false;
  bool version_ = false;
  bool manual_clock_ = false;
};

// The commands in the order help lists them.
std::span<const Command* const> command_list();

// "usage: pdtool song play FILE [OPTIONS]".
std::string usage_line(const Command& command);
// The command's --help: usage, summary, every option with its value name and meaning.
std::string command_help(const Command& command);
// pdtool --help: the global options and every command.
std::string program_help();
// pdtool GROUP --help: the commands of one group.
std::string group_help(std::string_view group);

// Errors go to stderr, once, prefixed "pdtool: ".
// Prints MESSAGE and returns kExitFailure.
int fail(std::string_view message);
// Prints "PATH: REASON (FEATURE)" and returns kExitFailure. REASON is the text of the message
// box a library showed during the work when there was one (the library's own words), else
// `reason`. FEATURE, when given, names what in the file the library does not read, e.g.
// "a WAV file with a LIST chunk".
int fail_file(std::string_view path, std::string_view reason, std::string_view feature = {});
// Prints MESSAGE and the usage line and returns kExitUsage.
int usage_error(const Command& command, std::string_view message);
int usage_error(const Args& args, std::string_view message);

// The message boxes libraries show while pdtool runs: kept, not printed, until fail_file takes
// the last one's text. install_message_boxes() routes them here; print_pending_message_boxes()
// shows those nobody took (so a library's warning is never lost).
void install_message_boxes();
std::optional<std::string> take_message_box_text();
void print_pending_message_boxes();

// True when stdout is a terminal: progress lines are shown only then.
bool interactive();

// Runs the message loop until WM_QUIT and returns its exit code (WM_QUIT's wParam). Under
// --manual-clock an empty queue moves the clock on to its next event, so the loop ends as soon as
// the work is done, with every time stamp what the real clock would have given.
int run_message_loop();

}  // namespace pdtool
