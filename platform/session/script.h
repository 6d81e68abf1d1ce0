// A session script: one command a line, blank lines and lines starting with '#' ignored. Words
// are separated by blanks; a word in double quotes may hold blanks, \" and \\ (and in `type`
// \n and \t). The language is described in docs/session-scripts.md.
#pragma once

#include <platform/types.h>

#include <string>
#include <string_view>
#include <vector>

#include <base/expected.h>

#include "session/key_chord.h"

namespace orv::session {

enum class CommandKind {
  wait,
  idle,
  key,
  type,
  click,
  click_item,
  menu,
  drop,
  screenshot,
  screenshot_window,
  windows,
  boxes,
  quit
};
enum class Click { left, right, double_left };

struct Command {
  CommandKind kind = CommandKind::idle;
  int line = 0;                    // 1-based, in the script file
  int number = 0;                  // wait: milliseconds; click-item, menu, screenshot-window: an id
  POINT point{};                   // click, drop
  Click click = Click::left;       // click, click-item
  KeySpec key;                     // key
  std::string text;                // type: the text; screenshot-window: a caption
  bool by_caption = false;         // screenshot-window names its window by caption
  std::vector<std::string> files;  // the output of screenshot*, windows, boxes; the paths of drop
};

struct Script {
  std::string file;
  std::vector<Command> commands;
  int last_line = 0;  // the number of lines in the file
};

// "script FILE:LINE: what" as every script message reads.
std::string script_message(std::string_view file, int line, std::string_view what);

// The whole script, or the message of its first bad line.
base::Expected<Script, std::string> parse_script(std::string_view text, std::string_view file);

}  // namespace orv::session
