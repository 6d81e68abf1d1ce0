/*
 * Gives a dialog its help topic by button, by command and by F1. While a dialog is active, a
 * keyboard hook turns F1 into kHelpCommand for g_key_target, and the command handler shows the
 * topic. The hook and its target are shared by all dialogs, and NcActivate moves them as
 * activation changes.
 */
#include "app/ui/help_dialog.h"

#include "app/ui/help.h"

namespace orv::pdeck::ui {
namespace {

HHOOK g_key_hook = nullptr;
HWND g_key_target = nullptr;

constexpr LPARAM kAltDown = LPARAM{1} << 29;
constexpr LPARAM kKeyUp = LPARAM{1} << 31;

LRESULT CALLBACK key_hook(int code, WPARAM wParam, LPARAM lParam) {
  if (code < 0) return CallNextHookEx(g_key_hook, code, wParam, lParam);
  // Press and release of F1 are both swallowed, but only the press sends the command; Alt+F1
  // passes on.
  if (wParam == static_cast<WPARAM>(VK_F1) && (lParam & kAltDown) == 0) {
    if ((lParam & kKeyUp) == 0) SendMessage(g_key_target, WM_COMMAND, kHelpCommand, 0);
    return 1;
  }
  return CallNextHookEx(g_key_hook, code, wParam, lParam);
}

}  // namespace

HelpDialog::HelpDialog(framework::TWindowsObject* parent, LPCSTR templateName, std::uint32_t helpContext)
    : TDialog(parent, templateName), HelpContext(helpContext) {
  RespondToChild(kHelpButton, [this](framework::TMessage&) { ShowHelpContext(HelpContext); });
  RespondToCommand(kHelpCommand, [this](framework::TMessage&) { ShowHelpContext(HelpContext); });
  RespondTo(WM_NCACTIVATE, &HelpDialog::NcActivate);
}

void HelpDialog::SetupWindow() {
  TDialog::SetupWindow();
  CentreWindow(HWindow);
}

void HelpDialog::NcActivate(framework::TMessage& msg) {
  DefWndProc(msg);
  // Removing the old hook on activation as well as deactivation keeps a second one from being
  // stacked on it.
  if (g_key_hook != nullptr) UnhookWindowsHookEx(g_key_hook);
  g_key_hook = nullptr;
  if (msg.WParam != 0) {
    g_key_target = HWindow;
    g_key_hook = SetWindowsHookEx(WH_KEYBOARD, &key_hook, GetInstance(), GetCurrentTask());
  }
}

bool DialogKeyHookInstalled() { return g_key_hook != nullptr; }

void CentreWindow(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  // A 200 by 100 window on a 640 by 480 screen goes to 220, 190.
  MoveWindow(window, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, FALSE);
}

}  // namespace orv::pdeck::ui
