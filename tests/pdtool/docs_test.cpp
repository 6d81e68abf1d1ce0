// The man page and the bash completion that the build makes from the command tables.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "cli.h"
#include "support/pdtool_runner.h"
#include "support/temp_dir.h"

namespace {

using orv::testing::run_command;
using orv::testing::ToolRun;

// Checks the generated files under this folder by using them: man renders the page, and bash
// sources the completion script and runs its function on an imitated command line. Both results
// are compared with the command tables linked into the test, so an option missing from either file
// fails. Tests whose program is not installed are skipped.
const std::string kShare = ORVANE_SHARE_DIR;

// The words bash offers for `line` (the word under the cursor is the last, possibly empty).
std::set<std::string> completions(const std::string& line, const std::string& folder = ".") {
  std::istringstream in(line);
  std::string words;
  for (std::string word; in >> word;) words += " '" + word + "'";
  // A trailing space means that a new word has begun: "song " becomes (pdtool 'song' '') with the
  // cursor on word 2, while "so" leaves it on word 1.
  if (line.empty() || line.back() == ' ') words += " ''";
  const std::string script = "source '" + kShare + "/bash-completion/completions/pdtool'; COMP_WORDS=(pdtool" + words +
                             "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _pdtool; printf '%s\\n' \"${COMPREPLY[@]}\"";
  // The quoted END keeps the outer shell from expanding the script's variables. The folder is
  // entered first because file names are completed relative to it.
  const ToolRun run = run_command("cd '" + folder + "' && bash -c \"$(cat <<'END'\n" + script + "\nEND\n)\"");
  std::set<std::string> out;
  std::istringstream lines(run.out);
  for (std::string word; std::getline(lines, word);) {
    // printf prints one blank line even for an empty reply, which must not count as an offer.
    if (!word.empty()) out.insert(word);
  }
  return out;
}

std::set<std::string> global_spellings() {
  std::set<std::string> out;
  for (const pdtool::Option& option : pdtool::global_options()) {
    out.insert("--" + std::string(option.name));
    if (option.short_name != '\0') out.insert(std::string("-") + option.short_name);
  }
  return out;
}

TEST(PdtoolDocs, TheManPageRendersWithEveryCommandAndOption) {
  if (!orv::testing::have_program("man")) GTEST_SKIP() << "man is not installed";
  const std::string page = kShare + "/man/man1/pdtool.1";
  // The order of the redirections matters: errors go to the captured output first, then the page
  // itself is discarded.
  const ToolRun warnings = run_command("MANWIDTH=200 man --warnings -l '" + page + "' 2>&1 >/dev/null");
  EXPECT_EQ(warnings.out, "");
  // The page is searched without joining its lines, so the wide setting keeps entries from being
  // broken. col -b removes overstrikes that would split words.
  const ToolRun shown = run_command("MANWIDTH=200 MAN_KEEP_FORMATTING= man -l '" + page + "' 2>/dev/null | col -b");
  ASSERT_EQ(shown.status, 0);
  for (const pdtool::Command* command : pdtool::command_list()) {
    SCOPED_TRACE(command->title());
    EXPECT_NE(shown.out.find("pdtool " + command->title()), std::string::npos);
    for (const pdtool::OptionTable& table : command->options) {
      for (const pdtool::Option& option : table) {
        std::string entry = "--" + std::string(option.name);
        if (!option.value.empty()) entry += " " + std::string(option.value);
        EXPECT_NE(shown.out.find(entry), std::string::npos) << entry;
      }
    }
  }
  EXPECT_NE(shown.out.find("EXIT STATUS"), std::string::npos);
}

TEST(PdtoolDocs, CompletionOffersTheCommandsThenEachCommandsOptions) {
  if (!orv::testing::have_program("bash")) GTEST_SKIP() << "bash is not installed";
  std::set<std::string> groups = global_spellings();
  // Several commands share a group; the set keeps each name once.
  for (const pdtool::Command* command : pdtool::command_list()) groups.emplace(command->group);
  EXPECT_EQ(completions(""), groups);
  EXPECT_EQ(completions("song "), (std::set<std::string>{"info", "dump", "convert", "play", "record", "render", "names"}));
  EXPECT_EQ(completions("so"), std::set<std::string>{"song"});

  for (const pdtool::Command* command : pdtool::command_list()) {
    SCOPED_TRACE(command->title());
    std::set<std::string> expected = global_spellings();
    for (const pdtool::OptionTable& table : command->options) {
      for (const pdtool::Option& option : table) {
        expected.insert("--" + std::string(option.name));
        if (option.short_name != '\0') expected.insert(std::string("-") + option.short_name);
      }
    }
    // The operand x comes first, to show that options are still offered after it.
    EXPECT_EQ(completions(command->title() + " x -"), expected);
  }

  // Operands and option values are files.
  orv::testing::TempDir dir;
  run_command("touch '" + dir.at("song.mid") + "' '" + dir.at("set.wtb") + "'");
  EXPECT_EQ(completions("song render so", dir.path()), std::set<std::string>{"song.mid"});
  // Both files start with "s" and both are expected: the value is not filtered by file type.
  EXPECT_EQ(completions("song render song.mid --wavetable s", dir.path()), (std::set<std::string>{"set.wtb", "song.mid"}));
  // A global option in front must not be taken for the command group.
  EXPECT_EQ(completions("--manual-clock song pl"), std::set<std::string>{"play"});
}

}  // namespace
