// The driver of a scripted session. It runs inside the program's own message loops, modal ones
// included: whenever a loop finds nothing to read, the driver takes its turn and carries out the
// script's next command, so that every command sees what the previous ones caused handled,
// painting included. A command that cannot be carried out ends the program at once with
// kScriptFailed and "script FILE:LINE: why" on stderr.
#pragma once

#include "session/script.h"

namespace orv::session {

// From now on the script drives the program (UI thread, before its first message loop).
void start_driver(Script script);

}  // namespace orv::session
