// The two control classes the file and directory dialogs add: a combo box that opens its list
// at the first key, and a push button that hands the focus back to where the user was working.
#pragma once

#include <platform/framework.h>

namespace orv::pdeck::dialogs {

// After a key's default handling, opens the list if it is closed (drop-down styles only), so a
// keyboard user always sees the list before the dialog acts on it at CBN_CLOSEUP. A key pressed
// while the list is open, and Enter, Escape and Tab, leave it as the key left it.
class DropComboBox : public framework::TComboBox {
 public:
  DropComboBox(framework::TWindowsObject* parent, int resourceId);

 private:
  void KeyDown(framework::TMessage& msg);
};

// Remembers the window that lost the focus to it; a mouse click gives the focus back there and
// sends the dialog its command, so OK knows which control the user was in.
class FocusButton : public framework::TButton {
 public:
  FocusButton(framework::TWindowsObject* parent, int resourceId);
  void SetupWindow() override;
  HWND Previous = nullptr;
};

}  // namespace orv::pdeck::dialogs
