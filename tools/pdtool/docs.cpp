/*
 * Builds two documentation texts from the command tables: a roff man page and a bash completion
 * script. Both builders walk global_options() and command_list() and append to one string, so a
 * new table entry shows up in both without a change here. Text for the man page is escaped by
 * roff(). The completion script takes names as they are, inside double quotes, so they must not
 * contain characters that bash treats specially there.
 */
#include "docs.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "cli.h"

namespace pdtool {

namespace {

// Text for roff: backslashes and hyphens escaped, a line never starting with a control character.
std::string roff(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Working character by character keeps the backslashes added here from being escaped again:
    // "--map" becomes "\-\-map".
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // "\&" prints nothing but keeps a leading dot or quote from being read as a request. Only the
  // first character is tested, so the text should be a single line.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// An option "offset" with value "BYTES" gives ".TP", then "\fB\-\-offset\fR \fIBYTES\fR", then its
// help on a line of its own. An option without a value leaves out the italic part.
void man_options(std::string& out, OptionTable options) {
  for (const Option& option : options) {
    out += ".TP\n";
    if (option.short_name != '\0') out += "\\fB\\-" + std::string(1, option.short_name) + "\\fR, ";
    out += "\\fB\\-\\-" + roff(option.name) + "\\fR";
    if (!option.value.empty()) out += " \\fI" + roff(option.value) + "\\fR";
    out += "\n" + roff(option.help) + "\n";
  }
}

// "-o --output": the spellings of an option for the completion.
std::string spellings(const Option& option) {
  std::string out = "--" + std::string(option.name);
  if (option.short_name != '\0') out += " -" + std::string(1, option.short_name);
  return out;
}

// Keeps the order in which groups first appear in the table, listing each once although several
// commands share it.
std::vector<std::string_view> groups() {
  std::vector<std::string_view> out;
  for (const Command* command : command_list()) {
    if (std::find(out.begin(), out.end(), command->group) == out.end()) out.push_back(command->group);
  }
  return out;
}

// A command with an empty name is called by its group alone, so a group made up only of such
// commands takes no second word.
bool has_subcommands(std::string_view group) {
  return std::any_of(command_list().begin(), command_list().end(),
                     [&](const Command* command) { return command->group == group && !command->name.empty(); });
}

std::string join(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
  return out;
}

}  // namespace

std::string man_page() {
  std::string out =
      ".TH PDTOOL 1 \"\" \"pdtool " ORVANE_VERSION "\" \"Orvane\"\n"
      ".SH NAME\n"
      "pdtool \\- render, convert, inspect and play the suite's media without the player\n"
      ".SH SYNOPSIS\n"
      ".B pdtool\n"
      "[\\fIGLOBAL OPTIONS\\fR] \\fICOMMAND\\fR [\\fIARGS\\fR...]\n"
      ".br\n"
      ".B pdtool\n"
      "\\fICOMMAND\\fR \\fB\\-\\-help\\fR\n"
      ".SH DESCRIPTION\n"
      "pdtool reaches the suite's libraries from the command line: it shows what they read from songs, "
      "waves, pictures, animations and wavetables, converts and renders them, and plays them. Errors go to "
      "standard error; progress is shown only on a terminal. Outputs appear complete under their name or "
      "not at all; the output name \\fB\\-\\fR is standard output.\n"
      ".SH GLOBAL OPTIONS\n"
      "Accepted before the command and among its arguments.\n";
  man_options(out, global_options());
  out += ".SH COMMANDS\n";
  for (const Command* command : command_list()) {
    // The quotes make the title and operands a single argument of .SS; the closing one is added
    // after the operands.
    out += ".SS \"pdtool " + roff(command->title());
    if (!command->operands.empty()) out += " " + roff(command->operands);
    out += "\"\n" + roff(command->summary) + "\n";
    for (const OptionTable& table : command->options) man_options(out, table);
  }
  out +=
      ".SH EXIT STATUS\n"
      ".TP\n.B 0\nsuccess\n"
      ".TP\n.B 1\nthe work failed (a file that cannot be read or written, a library that refuses it)\n"
      ".TP\n.B 2\na usage error: an unknown command or option, a missing or malformed argument\n"
      ".TP\n.B 130\ninterrupted by Ctrl\\-C (SIGINT)\n";
  return out;
}

std::string bash_completion() {
  std::vector<std::string> group_names;
  std::vector<std::string> nested;
  for (std::string_view group : groups()) {
    group_names.emplace_back(group);
    if (has_subcommands(group)) nested.emplace_back(group);
  }
  std::vector<std::string> global;
  for (const Option& option : global_options()) global.push_back(spellings(option));

  // The script skips words that start with a hyphen and takes the first other word before the
  // cursor as the group, the second as the subcommand. While no group is known, it offers the
  // group names and global options.
  std::string out =
      "# bash completion for pdtool, made by pdtool --bash-completion from its command tables\n"
      "_pdtool() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
      "  local globals=\"" + join(global) + "\"\n"
      "  local group= sub= i\n"
      "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      "    case ${COMP_WORDS[i]} in -*) continue ;; esac\n"
      "    if [[ -z $group ]]; then group=${COMP_WORDS[i]}; elif [[ -z $sub ]]; then sub=${COMP_WORDS[i]}; fi\n"
      "  done\n"
      "  if [[ -z $group ]]; then\n"
      "    COMPREPLY=($(compgen -W \"" + join(group_names) + " $globals\" -- \"$cur\"))\n"
      "    return\n"
      "  fi\n"
      "  local command=$group\n"
      "  case $group in\n";
  // Without nested groups this branch is left out, because a case pattern with no alternatives
  // would be a syntax error in bash.
  if (!nested.empty()) {
    std::string alternatives;
    for (const std::string& group : nested) alternatives += (alternatives.empty() ? "" : "|") + group;
    out += "    " + alternatives + ")\n"
           "      if [[ -z $sub ]]; then\n"
           "        case $group in\n";
    // Offers a group's subcommands while none has been typed. Once there is one, the command
    // becomes "$group $sub", the key used by the case below.
    for (const std::string& group : nested) {
      std::vector<std::string> names;
      for (const Command* command : command_list()) {
        if (command->group == group) names.emplace_back(command->name);
      }
      out += "          " + group + ") COMPREPLY=($(compgen -W \"" + join(names) + "\" -- \"$cur\")) ;;\n";
    }
    out += "        esac\n"
           "        return\n"
           "      fi\n"
           "      command=\"$group $sub\" ;;\n";
  }
  out += "  esac\n"
         "  local options= valued=\n"
         "  case $command in\n";
  for (const Command* command : command_list()) {
    std::vector<std::string> options;
    std::vector<std::string> valued;
    for (const OptionTable& table : command->options) {
      for (const Option& option : table) {
        options.push_back(spellings(option));
        if (!option.value.empty()) valued.push_back(spellings(option));
      }
    }
    // title() must equal what the script built as $command: "wave play" for a subcommand, the bare
    // group otherwise. A title that differs would leave that command without its options.
    out += "    \"" + command->title() + "\") options=\"" + join(options) + "\" valued=\"" + join(valued) + "\" ;;\n";
  }
  // The previous word is tested first, so the word after an option that takes a value completes as
  // a file name. The spaces around $valued and $prev force whole-word matches: "--out" is not
  // found inside "--output".
  out +=
      "  esac\n"
      "  if [[ -n $valued && \" $valued \" == *\" $prev \"* ]]; then\n"
      "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
      "  elif [[ $cur == -* ]]; then\n"
      "    COMPREPLY=($(compgen -W \"$options $globals\" -- \"$cur\"))\n"
      "  else\n"
      "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
      "  fi\n"
      "}\n"
      "complete -o filenames -F _pdtool pdtool\n";
  return out;
}

}  // namespace pdtool
