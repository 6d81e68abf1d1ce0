/*
 * Parses a command line by its option tables, formats help from the same tables, and reports
 * errors. `Args` sorts the raw arguments in one pass into operands, name/value pairs and switches,
 * which its readers then search. The constructor and `number()` record a bad argument in `error()`
 * instead of printing it, so a caller checks `ok()` after its last `number()`. Message boxes wait
 * in one mutex-guarded list, filled by the handler from `install_message_boxes()` and emptied by
 * `take_message_box_text()` or `print_pending_message_boxes()`.
 */
#include "cli.h"

#include <platform/testing/hooks.h>
#include <platform/user.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace pdtool {

namespace {

// `Args` recognizes a global switch by its address in this array, so the names it passes to
// `global()` must be spelled as here.
constexpr Option kGlobalOptions[] = {
    {"manual-clock", "", "run on the manual clock: playing finishes at once, with the times the real clock gives"},
    {"help", "", "show this help and exit", 'h'},
    {"version", "", "show the version and exit"},
};
constexpr std::size_t kHelpColumn = 26;
constexpr std::size_t kHelpWidth = 100;

// Aborts on a name the array lacks, so a misspelling ends the program instead of leaving a switch
// that never matches.
const Option& global(std::string_view name) {
  for (const Option& option : kGlobalOptions) {
    if (option.name == name) return option;
  }
  std::abort();
}

// "  -o, --output OUT.wav" or "      --loop".
std::string option_label(const Option& option) {
  std::string label = "  ";
  // Four spaces stand in for "-o, ", which keeps the long names aligned with or without a short
  // one.
  label += option.short_name != '\0' ? std::string("-") + option.short_name + ", " : std::string("    ");
  label += "--";
  label += option.name;
  if (!option.value.empty()) label += " " + std::string(option.value);
  return label;
}

// LABEL, then TEXT from `column` on, wrapped at words to kHelpWidth; a label reaching the column
// puts the text on the next line.
void append_entry(std::string& out, std::string label, std::string_view text, std::size_t column) {
  // Two spaces must fit between label and text: with column 26, a label of 24 characters shares
  // the line and one of 25 gets its own.
  if (label.size() + 2 > column) {
    out += label + "\n";
    label.clear();
  }
  label.resize(column, ' ');
  std::string line = std::move(label);
  std::size_t used = 0;  // words on the line so far
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    // A line of 95 characters still takes a word of 4 (95 + 1 + 4 = 100), but not one of 5.
    // Without `used > 0`, a word too long for the width would be pushed below a line holding only
    // the label or blanks.
    if (used > 0 && line.size() + 1 + word.size() > kHelpWidth) {
      out += line + "\n";
      line.assign(column, ' ');
      used = 0;
    }
    if (used++ > 0) line += ' ';
    line += word;
  }
  out += line + "\n";
}

void append_options(std::string& out, std::span<const Option> options) {
  for (const Option& option : options) append_entry(out, option_label(option), option.help, kHelpColumn);
}

struct PendingBoxes {
  std::mutex mutex;
  std::vector<std::string> texts;
};
// Built at the first call, whichever function makes it. Hold `mutex` for every access to `texts`.
PendingBoxes& pending_boxes() {
  static PendingBoxes boxes;
  return boxes;
}

void print_error(std::string_view text) {
  // stdout is buffered apart from stderr; flushing puts earlier output ahead of the message when
  // both go to the same place.
  std::fflush(stdout);
  std::fprintf(stderr, "pdtool: %.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace

std::string Command::title() const {
  return name.empty() ? std::string(group) : std::string(group) + " " + std::string(name);
}

OptionTable global_options() { return kGlobalOptions; }

// Keeps a pointer to `command`, which must outlive this object. Parsing goes on after an error, so
// a later `--help` is still seen. An unknown option is dropped alone: in "--nope 3" the 3 becomes
// an operand.
Args::Args(const Command& command, std::span<const std::string> raw) : command_(&command) {
  bool operands_only = false;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const std::string& arg = raw[i];
    const Option* option = nullptr;
    std::optional<std::string> inline_value;
    std::string shown;  // the option as the message names it
    // A dash followed by a digit makes an operand, so "-5" needs no "--" before it, and a digit
    // cannot serve as a short option.
    if (operands_only || arg == "-" || arg.size() < 2 || arg[0] != '-' ||
        (arg[1] >= '0' && arg[1] <= '9')) {
      positional_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      operands_only = true;
      continue;
    }
    if (arg[1] == '-') {
      std::string name = arg.substr(2);
      // Splits at the first '=': "--output=a=b" gives "a=b", and "--output=" gives an empty value
      // that still counts as given.
      if (const auto eq = name.find('='); eq != std::string::npos) {
        inline_value = name.substr(eq + 1);
        name.resize(eq);
      }
      option = find(name);
      shown = "--" + name;
    } else {
      option = find_short(arg[1]);
      // Everything after the letter is the value, so switches cannot be bundled: "-hx" with the
      // global -h is refused as a switch given the value "x".
      if (arg.size() > 2) inline_value = arg.substr(2);
      shown = arg.substr(0, 2);
    }
    if (option == nullptr) {
      note_error("unknown option " + shown);
      continue;
    }
    if (option->value.empty()) {
      if (inline_value) {
        note_error("option " + shown + " takes no value");
        continue;
      }
      // Addresses are compared, not names: a command's own option called "help" is found first by
      // `find()` and leaves the global flag unset.
      help_ |= option == &global("help");
      version_ |= option == &global("version");
      manual_clock_ |= option == &global("manual-clock");
      switches_set_.emplace_back(option->name);
    } else if (inline_value) {
      values_.emplace_back(option->name, *inline_value);
    } else if (i + 1 < raw.size()) {
      // Takes the next argument as it stands, even with a leading dash, so "-o -" works; the
      // increment keeps it from being parsed again as an argument.
      values_.emplace_back(option->name, raw[++i]);
    } else {
      note_error("option " + shown + " needs a value (" + std::string(option->value) + ")");
    }
  }
}

// Returns a pointer into the tables themselves, not to a copy; the address comparison in the
// constructor depends on this.
const Option* Args::find(std::string_view name) const {
  for (const OptionTable& table : command_->options) {
    for (const Option& option : table) {
      if (option.name == name) return &option;
    }
  }
  for (const Option& option : kGlobalOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

const Option* Args::find_short(char name) const {
  for (const OptionTable& table : command_->options) {
    for (const Option& option : table) {
      if (option.short_name == name) return &option;
    }
  }
  for (const Option& option : kGlobalOptions) {
    if (option.short_name == name) return &option;
  }
  return nullptr;
}

void Args::note_error(std::string text) {
  if (error_.empty()) error_ = std::move(text);
}

// Runs before each lookup, whether or not the user gave the option, so a misspelled name stops the
// program instead of reading as absent.
void Args::expect_declared(std::string_view name) const {
  if (find(name) != nullptr) return;
  std::fprintf(stderr, "pdtool: internal error: %s reads --%.*s, which its option table lacks\n",
               command_->title().c_str(), static_cast<int>(name.size()), name.data());
  std::abort();
}

std::optional<std::string> Args::value(std::string_view name) const {
  expect_declared(name);
  for (auto it = values_.rbegin(); it != values_.rend(); ++it) {
    if (it->first == name) return it->second;
  }
  return std::nullopt;
}

std::vector<std::string> Args::values(std::string_view name) const {
  expect_declared(name);
  std::vector<std::string> all;
  for (const auto& [option, value] : values_) {
    if (option == name) all.push_back(value);
  }
  return all;
}

bool Args::has(std::string_view name) const {
  expect_declared(name);
  // Covers both kinds of option: a switch is in `switches_set_`, while an option with a value
  // counts as soon as it was given, even an empty one.
  return std::find(switches_set_.begin(), switches_set_.end(), name) != switches_set_.end() ||
         value(name).has_value();
}

// `fallback` is not checked against the range, and it is also returned after an error, so the
// result alone does not show whether the argument was good.
long Args::number(std::string_view name, long fallback, long min, long max) {
  const auto text = value(name);
  if (!text) return fallback;
  long result = 0;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), result);
  // `from_chars` stops at the first character it cannot use, so the whole text must be consumed:
  // "12k" stops after two characters and is refused, as is "+5". With a range of 0..10, "11"
  // parses but is then refused.
  if (ec == std::errc() && end == text->data() + text->size() && result >= min && result <= max) return result;
  // Limits left at their defaults mean the caller set no range, so the message names none.
  const bool ranged = min != -2147483648L || max != 2147483647L;
  note_error("option --" + std::string(name) +
             (ranged ? " takes " + std::to_string(min) + ".." + std::to_string(max) : std::string(" needs a number")) +
             ", not '" + *text + "'");
  return fallback;
}

std::string usage_line(const Command& command) {
  std::string line = "usage: pdtool " + command.title();
  if (!command.operands.empty()) line += " " + std::string(command.operands);
  // A command whose tables are all empty counts as having no options.
  const bool has_options = std::any_of(command.options.begin(), command.options.end(),
                                       [](const OptionTable& table) { return !table.empty(); });
  if (has_options) line += " [OPTIONS]";
  return line;
}

std::string command_help(const Command& command) {
  std::string out = usage_line(command) + "\n\n" + std::string(command.summary) + "\n";
  // Collected apart so that the heading is left out when the tables yield nothing.
  std::string options;
  for (const OptionTable& table : command.options) append_options(options, table);
  if (!options.empty()) out += "\nOptions:\n" + options;
  out += "\nGlobal options:\n";
  append_options(out, kGlobalOptions);
  return out;
}

namespace {

// "  song info          summary" lines, the summary in a column of its own.
void append_commands(std::string& out, std::string_view group) {
  // The indent and the gap take two characters each, which leaves 16 for a title; a longer one
  // gets a line of its own.
  constexpr std::size_t kColumn = 20;
  for (const Command* command : command_list()) {
    if (!group.empty() && command->group != group) continue;
    append_entry(out, "  " + command->title(), command->summary, kColumn);
  }
}

}  // namespace

// An unknown group is not rejected here: it gives the heading with no commands below it.
std::string group_help(std::string_view group) {
  std::string out = "usage: pdtool " + std::string(group) + " COMMAND [ARGS...]\n"
                    "       pdtool " + std::string(group) + " COMMAND --help\n\nCommands:\n";
  append_commands(out, group);
  return out;
}

std::string program_help() {
  std::string out =
      "usage: pdtool [GLOBAL OPTIONS] COMMAND [ARGS...]\n"
      "       pdtool COMMAND --help\n"
      "\nRender, convert, inspect and play the suite's media without the player.\n"
      "\nGlobal options (before the command or among its arguments):\n";
  append_options(out, kGlobalOptions);
  out += "\nCommands:\n";
  // The empty group turns the filter off, so every command is listed.
  append_commands(out, {});
  out += "\nExit status: 0 success, 1 the work failed, 2 a usage error, 130 interrupted (Ctrl-C).\n";
  return out;
}

int fail(std::string_view message) {
  print_error(message);
  return kExitFailure;
}

int fail_file(std::string_view path, std::string_view reason, std::string_view feature) {
  // A box text replaces `reason` but not `feature`. Taking it also empties the list, so
  // `print_pending_message_boxes()` does not print it again.
  const auto box = take_message_box_text();
  std::string text = std::string(path) + ": " + (box ? *box : std::string(reason));
  if (!feature.empty()) text += " (" + std::string(feature) + ")";
  return fail(text);
}

int usage_error(const Command& command, std::string_view message) {
  print_error(message);
  std::fprintf(stderr, "%s\nTry 'pdtool %s --help' for more information.\n", usage_line(command).c_str(),
               command.title().c_str());
  return kExitUsage;
}

int usage_error(const Args& args, std::string_view message) { return usage_error(args.command(), message); }

void install_message_boxes() {
  // Nobody could answer a box in a terminal: each is kept for the failure it explains and answered
  // with its default button, as the headless box does.
  orv::testing_hooks::set_message_box_handler([](HWND, LPCSTR text, LPCSTR, UINT style) {
    auto& boxes = pending_boxes();
    std::lock_guard lock(boxes.mutex);
    // Copies the text, since the pointer belongs to the caller of the box. A null text is kept as
    // an empty entry because a string cannot be built from null.
    boxes.texts.emplace_back(text != nullptr ? text : "");
    return orv::user::message_box_default_button(style);
  });
}

std::optional<std::string> take_message_box_text() {
  auto& boxes = pending_boxes();
  std::lock_guard lock(boxes.mutex);
  if (boxes.texts.empty()) return std::nullopt;
  // The newest text is returned, and the older ones are discarded with it.
  std::string text = std::move(boxes.texts.back());
  boxes.texts.clear();
  return text;
}

void print_pending_message_boxes() {
  std::vector<std::string> texts;
  {
    // Swaps the list out under the lock and prints after releasing it, so a thread showing a box
    // meanwhile does not wait for stderr.
    auto& boxes = pending_boxes();
    std::lock_guard lock(boxes.mutex);
    texts.swap(boxes.texts);
  }
  for (const std::string& text : texts) print_error(text);
}

bool interactive() { return isatty(STDOUT_FILENO) == 1; }

int run_message_loop() {
  MSG msg;
  // `GetMessage` returns 0 on WM_QUIT and leaves that message in `msg`, where the exit code is
  // read after the loop.
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace pdtool
