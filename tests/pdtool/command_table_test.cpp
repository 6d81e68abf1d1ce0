// The command tables: the parser they drive, and --help of every command listing every option of
// its table, run through the built pdtool.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cli.h"
#include "support/pdtool_runner.h"

namespace {

using orv::testing::run_pdtool;
using orv::testing::ToolRun;

// Runs of spaces and line breaks as one space: help wraps its lines at words.
std::string flattened(const std::string& text) {
  // "a\n  b" becomes "a b". Blanks at the start vanish because nothing has been written yet, while
  // a run at the end leaves one space. Tabs are kept as they are.
  std::string out;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\n';
    if (space && (out.empty() || out.back() == ' ')) continue;
    out += space ? ' ' : c;
  }
  return out;
}

TEST(PdtoolCommandTable, NamesAreUniqueAndEveryOptionIsDocumented) {
  std::set<std::string> titles;
  for (const pdtool::Command* command : pdtool::command_list()) {
    SCOPED_TRACE(command->title());
    // insert reports false for a title already in the set, which is how duplicates show up here
    // and below.
    EXPECT_TRUE(titles.insert(command->title()).second) << "listed twice";
    EXPECT_FALSE(command->summary.empty());
    ASSERT_NE(command->run, nullptr);
    // A name or short name used twice would make the second option unreachable.
    std::set<std::string> names;
    std::set<char> shorts;
    // The global options go in first because they are accepted along with each command's own; a
    // table that reuses one of their names then fails as a duplicate.
    for (const pdtool::Option& option : pdtool::global_options()) {
      names.emplace(option.name);
      if (option.short_name != '\0') shorts.insert(option.short_name);
    }
    // A command has a list of tables, so two tables that are each free of duplicates can still
    // clash; one set spans them all.
    for (const pdtool::OptionTable& table : command->options) {
      for (const pdtool::Option& option : table) {
        EXPECT_TRUE(names.emplace(option.name).second) << "--" << option.name << " declared twice";
        // A zero character means that the option has no short form. It has to be skipped, or the
        // second such option would count as a duplicate.
        if (option.short_name != '\0') {
          EXPECT_TRUE(shorts.insert(option.short_name).second) << option.short_name;
        }
        EXPECT_FALSE(option.help.empty()) << "--" << option.name;
      }
    }
  }
}

TEST(PdtoolCommandTable, HelpOfEveryCommandListsEveryOptionWithItsValueAndMeaning) {
  for (const pdtool::Command* command : pdtool::command_list()) {
    SCOPED_TRACE(command->title());
    const ToolRun help = run_pdtool(command->title() + " --help");
    ASSERT_EQ(help.status, 0) << help.out;
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with the usage line.
    EXPECT_EQ(help.out.rfind(pdtool::usage_line(*command) + "\n", 0), 0u) << help.out;
    const std::string text = flattened(help.out);
    for (const pdtool::OptionTable& table : command->options) {
      for (const pdtool::Option& option : table) {
        // Builds the text help should show: an option "output" with value "FILE" and meaning
        // "where to write" gives "--output FILE where to write". An option without a value goes
        // straight from name to meaning.
        std::string entry = "--" + std::string(option.name);
        if (!option.value.empty()) entry += " " + std::string(option.value);
        entry += " " + std::string(option.help);
        // Searched in the flattened text, where a line break or column padding inside the entry
        // counts as one space.
        EXPECT_NE(text.find(entry), std::string::npos) << entry << "\n" << help.out;
        if (option.short_name != '\0') {
          EXPECT_NE(text.find(std::string("-") + option.short_name + ", --" + std::string(option.name)),
                    std::string::npos);
        }
      }
    }
    for (const pdtool::Option& option : pdtool::global_options()) {
      EXPECT_NE(text.find("--" + std::string(option.name) + " " + std::string(option.help)), std::string::npos);
    }
  }
}

TEST(PdtoolCommandTable, GlobalOptionsWorkAfterTheCommand) {
  const std::string song = std::string(ORVANE_BIN_DIR) + "/DEMO.MID";
  // The reference run has the global option in front of the command. The first two rows move it
  // behind and must give the same output, so a failure here has to stop the test.
  const ToolRun before = run_pdtool("--manual-clock song info " + song);
  ASSERT_EQ(before.status, 0) << before.out;
  // Each row is one command line with its exit status, 0 for success or help and 2 for a usage
  // error. In the --offset -5 row the -5 is taken as the option's value and then refused for its
  // range, not mistaken for another option.
  const struct {
    std::string arguments;
    int status;
    std::string starts;  // what the output starts with
  } rows[] = {
      {"song info " + song + " --manual-clock", 0, before.out},
      {"song info --manual-clock " + song, 0, before.out},
      {"song info " + song + " --help", 0, "usage: pdtool song info FILE\n"},
      {"song render -h", 0, "usage: pdtool song render FILE -o OUT.wav [OPTIONS]\n"},
      {"devices --version", 0, "pdtool "},
      {"song --help", 0, "usage: pdtool song COMMAND"},
      {"song", 2, "usage: pdtool song COMMAND"},
      // Help wins over a bad argument; everything else is a usage error naming what was wrong.
      {"wave info --bogus --help", 0, "usage: pdtool wave info FILE [OPTIONS]\n"},
      {"wave info --bogus x.wav", 2, "pdtool: unknown option --bogus\nusage: pdtool wave info FILE [OPTIONS]\n"},
      {"wave info -x x.wav", 2, "pdtool: unknown option -x\n"},
      {"wave info --offset", 2, "pdtool: option --offset needs a value (BYTES)\n"},
      {"wave info x.wav --offset -5", 2, "pdtool: option --offset takes 0..4294967295, not '-5'\n"},
      {"song info --help=yes", 2, "pdtool: option --help takes no value\n"},
      {"song sing x.mid", 2, "pdtool: unknown song command sing (pdtool --help lists the commands)\n"},
      {"sing", 2, "pdtool: unknown command sing (pdtool --help lists the commands)\n"},
      {"--bogus song info x.mid", 2, "pdtool: unknown option --bogus"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.arguments);
    const ToolRun run = run_pdtool(row.arguments);
    EXPECT_EQ(run.status, row.status);
    // Only as much output as the row gives is compared. Output shorter than that yields a shorter
    // string and fails.
    EXPECT_EQ(run.out.substr(0, row.starts.size()), row.starts) << run.out;
  }
}

// A command of the test's own, to parse with.
constexpr pdtool::Option kOptions[] = {
    {"output", "FILE", "where to write", 'o'},
    {"count", "N", "how many"},
    {"loop", "", "again and again", 'l'},
};
// The tests below only parse against this table. The function merely fills its place, as the first
// test requires each listed command to have one.
const pdtool::Command kCommand{"test", "parse", "IN", "a command to parse with", {kOptions},
                               [](pdtool::Args&) { return 0; }};

TEST(PdtoolArgs, SpellingsOfOptionsAndOperands) {
  // On bad input, error names the first problem only: "--lop --also-unknown" reports --lop. The
  // first "=" ends the name, so "--output=a=b" gives the value "a=b".
  const struct {
    std::vector<std::string> raw;
    std::vector<std::string> positional;
    std::string output;  // the value of --output, "" when absent
    bool loop;
    std::string error;
  } rows[] = {
      {{"in", "--output", "a", "--loop"}, {"in"}, "a", true, ""},
      {{"--output=a=b", "in"}, {"in"}, "a=b", false, ""},
      {{"-o", "a", "in", "-l"}, {"in"}, "a", true, ""},
      {{"-oa", "in"}, {"in"}, "a", false, ""},
      {{"-o", "-", "-"}, {"-"}, "-", false, ""},  // "-" is an operand, and a value
      {{"-5", "in"}, {"-5", "in"}, "", false, ""},  // a negative number is an operand
      {{"--output", "a", "--output", "b"}, {}, "b", false, ""},  // the last one wins
      {{"--", "--loop", "-o"}, {"--loop", "-o"}, "", false, ""},
      {{"--loop=1"}, {}, "", false, "option --loop takes no value"},
      {{"-l1"}, {}, "", false, "option -l takes no value"},
      {{"in", "--output"}, {"in"}, "", false, "option --output needs a value (FILE)"},
      {{"--lop", "--also-unknown"}, {}, "", false, "unknown option --lop"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.raw));
    pdtool::Args args(kCommand, row.raw);
    EXPECT_EQ(args.positional(), row.positional);
    // An absent option and an empty value look alike here, so no row may rely on telling them
    // apart.
    EXPECT_EQ(args.value("output").value_or(""), row.output);
    EXPECT_EQ(args.has("loop"), row.loop);
    EXPECT_EQ(args.error(), row.error);
  }
}

TEST(PdtoolArgs, NumbersWithinTheirRange) {
  // The fallback -1 lies outside 0..100, so a result of -1 always means that the text was refused.
  // The 20-digit row checks that a number too large for long is an error and does not wrap or
  // clamp into the range.
  const struct {
    std::string text;
    long value;
    std::string error;
  } rows[] = {
      {"7", 7, ""},
      {"0", 0, ""},
      {"100", 100, ""},
      {"101", -1, "option --count takes 0..100, not '101'"},
      {"-1", -1, "option --count takes 0..100, not '-1'"},
      {"7x", -1, "option --count takes 0..100, not '7x'"},
      {"", -1, "option --count takes 0..100, not ''"},
      {"99999999999999999999", -1, "option --count takes 0..100, not '99999999999999999999'"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const std::vector<std::string> raw{"--count", row.text};
    pdtool::Args args(kCommand, raw);
    // The range is known only to this call, so it must run before the error is read: "--count 101"
    // parses as an option with a value and is refused here.
    EXPECT_EQ(args.number("count", -1, 0, 100), row.value);
    EXPECT_EQ(args.error(), row.error);
  }
  pdtool::Args absent(kCommand, std::vector<std::string>{});
  // An option that was not given yields the fallback and leaves the arguments without an error.
  EXPECT_EQ(absent.number("count", 42, 0, 100), 42);
  EXPECT_TRUE(absent.ok());
}

}  // namespace
