// The program's help file and the calls into the help viewer, always in the main window's name.
#pragma once

#include <platform/windows.h>

#include <cstdint>
#include <string>

namespace orv::pdeck::ui {

void SetHelpFile(const std::string& path);
// The window WinHelp is called for (the main window), also when a dialog asks.
void SetHelpCaller(HWND main_window);
void ShowHelpContext(std::uint32_t context);
void ShowHelpIndex();
void ShowHelpOnHelp();
// Quits the viewer when any help was shown, and forgets the file.
void CloseHelp();
bool HelpUsed();

}  // namespace orv::pdeck::ui
