// The options every GUI program of the suite takes from the platform:
//   --headless       compose the screen without a display
//   --manual-clock   run on the manual clock: with a script, time moves only as its waits move
//                    it; without one, an idle program moves it to its next timer at once
//   --script FILE    drive the program from the session script FILE (docs/session-scripts.md);
//                    the environment variable ORVANE_SCRIPT=FILE does the same
// A program calls take_session_options first thing in main, before it reads its own arguments
// and before it makes a window; the options are gone from argv when it returns.
#pragma once

#include <optional>

namespace orv::session {

// The exit status of a program whose script failed: a bad line, or a command that could not be
// carried out (no such item, the window gone).
inline constexpr int kScriptFailed = 3;

// Takes the options above out of argv (argc shrinks, argv[argc] stays null; an argument "--"
// ends the options and stays). Returns the status to exit with at once when they cannot be
// followed (the message is on stderr): 2 for --script without a file, kScriptFailed for a
// script that cannot be read or has a bad line. Otherwise nothing, and the script, if any, runs
// from the program's first message loop on.
[[nodiscard]] std::optional<int> take_session_options(int& argc, char** argv);

// The options' lines for a program's usage text.
const char* session_options_usage();

}  // namespace orv::session
