// WinHelp under its old name and command values: the platform's help viewer, a window that shows
// the topics of a help file in our own text format (docs/help-format.md).
//
// One viewer serves the process. A call with a file other than the one shown loads that file.
// A missing file, a file that is not a help file and an unknown context each get the viewer's own
// message box (caption "Help"), never a failure of the caller; a call with a file that cannot
// be shown returns FALSE. The viewer remembers the windows that called it and closes by itself
// once every one of them is destroyed (it looks every kHelpWatchMs), so it closes with the program
// even when the program never sends HELP_QUIT. Call it on the UI thread.
#pragma once

#include <platform/types.h>

inline constexpr UINT HELP_CONTEXT = 0x0001;     // dwData: the context number of the topic to show
inline constexpr UINT HELP_QUIT = 0x0002;        // closes the viewer once no other caller uses it
inline constexpr UINT HELP_INDEX = 0x0003;       // the contents topic, or the index of every topic
inline constexpr UINT HELP_CONTENTS = 0x0003;
inline constexpr UINT HELP_HELPONHELP = 0x0004;  // the help on using help ("WINHELP.HLP")
inline constexpr UINT HELP_SETINDEX = 0x0005;    // dwData: the context HELP_INDEX shows from now on
inline constexpr UINT HELP_SETCONTENTS = 0x0005;
inline constexpr UINT HELP_KEY = 0x0101;  // dwData: an LPCSTR of words; one topic whose title or keywords hold them
                                          // is shown, else the list of the topics that hold them

// `help_file` is a DOS or host path; a bare name is also looked for beside the program and in the
// Windows directory. HELP_QUIT ignores it.
BOOL WinHelp(HWND caller, LPCSTR help_file, UINT command, std::uintptr_t data);

namespace orv::help {
inline constexpr UINT kHelpWatchMs = 500;
// The viewer's top-level window, or null while no help is shown.
HWND viewer_window();
}  // namespace orv::help
