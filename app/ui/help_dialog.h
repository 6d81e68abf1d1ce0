// What every PDECK dialog shares: centred on the screen, the Help button and F1 showing the
// dialog's help topic. F1 reaches a modal dialog through a keyboard hook kept while it is active.
#pragma once

#include <platform/framework.h>

#include <cstdint>

namespace orv::pdeck::ui {

inline constexpr int kHelpButton = 998;
inline constexpr int kHelpCommand = 901;

class HelpDialog : public framework::TDialog {
 public:
  HelpDialog(framework::TWindowsObject* parent, LPCSTR templateName, std::uint32_t helpContext);
  void SetupWindow() override;
  std::uint32_t HelpContext = 0;

 private:
  void NcActivate(framework::TMessage& msg);
};

// Moves the window, size unchanged and without repainting, so that its centre is the screen's.
void CentreWindow(HWND window);

// Whether the dialogs' keyboard hook is installed now (at most one is).
bool DialogKeyHookInstalled();

}  // namespace orv::pdeck::ui
