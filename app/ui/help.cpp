/*
 * Keeps the help file, the calling window and a used flag in one shared state for the viewer
 * calls. Topic and index requests do nothing until SetHelpFile has been called; help on help needs
 * no file.
 */
#include "app/ui/help.h"

#include <platform/help.h>

#include <optional>

namespace orv::pdeck::ui {
namespace {

struct HelpState {
  std::optional<std::string> file;
  HWND caller = nullptr;
  bool used = false;
};

HelpState& state() {
  static HelpState s;
  return s;
}

}  // namespace

void SetHelpFile(const std::string& path) { state().file = path; }
void SetHelpCaller(HWND main_window) { state().caller = main_window; }
bool HelpUsed() { return state().used; }

void ShowHelpContext(std::uint32_t context) {
  if (!state().file) return;
  state().used = true;
  WinHelp(state().caller, state().file->c_str(), HELP_CONTEXT, context);
}

void ShowHelpIndex() {
  if (!state().file) return;
  state().used = true;
  WinHelp(state().caller, state().file->c_str(), HELP_INDEX, 0);
}

void ShowHelpOnHelp() {
  state().used = true;
  WinHelp(state().caller, "WINHELP.HLP", HELP_INDEX, 0);
}

void CloseHelp() {
  if (state().used) WinHelp(state().caller, nullptr, HELP_QUIT, 0);
  // The caller is forgotten too, so this must follow the quit call, which still needs it.
  state() = {};
}

}  // namespace orv::pdeck::ui
