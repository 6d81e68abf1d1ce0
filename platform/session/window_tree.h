// The window tree as a session script's `windows` command writes it: per window one line,
// indented two blanks per depth below its top-level window:
//   HANDLE CLASS ID "TEXT" LEFT,TOP-RIGHT,BOTTOM STATE
// HANDLE in hexadecimal (the same in every run that makes the same windows in the same order),
// ID the control id (0 for a top-level window), TEXT as GetWindowText gives it with \", \\, \r,
// \n, \t and \xNN for the other bytes outside printable ASCII, the window's place on the screen
// (an icon's cell), and STATE the words that hold of visible (with its ancestors), enabled
// (itself), focus, active, joined by ',' ("-" for none). Top-level windows come topmost first,
// owned ones among them; children follow their parent in creation order.
#pragma once

#include <string>

namespace orv::session {

std::string window_tree();

// TEXT in double quotes, escaped as above (message boxes are logged the same way).
std::string quoted(const std::string& text);

}  // namespace orv::session
