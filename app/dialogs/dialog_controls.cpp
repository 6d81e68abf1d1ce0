#include "app/dialogs/dialog_controls.h"

namespace orv::pdeck::dialogs {

using framework::TMessage;

DropComboBox::DropComboBox(framework::TWindowsObject* parent, int resourceId) : TComboBox(parent, resourceId) {
  RespondTo(WM_KEYDOWN, &DropComboBox::KeyDown);
}

void DropComboBox::KeyDown(TMessage& msg) {
  // Keys that close an open list (or leave the control) must not open it again at once, or the
  // list could never be closed from the keyboard.
  const bool was_open = SendMessage(HWindow, CB_GETDROPPEDSTATE, 0, 0) != 0;
  DefWndProc(msg);
  const auto key = static_cast<int>(msg.WParam);
  if (was_open || key == VK_RETURN || key == VK_ESCAPE || key == VK_TAB) return;
  const auto style = static_cast<DWORD>(GetWindowLong(HWindow, GWL_STYLE));
  if (SendMessage(HWindow, CB_GETDROPPEDSTATE, 0, 0) == 0 && (style & CBS_DROPDOWN) != 0) {
    SendMessage(HWindow, CB_SHOWDROPDOWN, TRUE, 0);
  }
}

FocusButton::FocusButton(framework::TWindowsObject* parent, int resourceId) : TButton(parent, resourceId) {
  RespondTo(WM_SETFOCUS, [this](TMessage& m) {
    Previous = reinterpret_cast<HWND>(m.WParam);
    DefWndProc(m);
  });
  RespondTo(WM_KILLFOCUS, [this](TMessage& m) {
    Previous = nullptr;
    DefWndProc(m);
  });
  RespondTo(WM_LBUTTONUP, [this](TMessage& m) {
    if (Previous != nullptr) {
      const HWND back = Previous;
      SetFocus(back);
      SendMessage(GetParent(HWindow), WM_COMMAND, static_cast<WPARAM>(GetId()), 0);
    }
    DefWndProc(m);
  });
}

void FocusButton::SetupWindow() {
  TButton::SetupWindow();
  Previous = nullptr;
}

}  // namespace orv::pdeck::dialogs
