// The dialog manager's state for each dialog window and its helpers, shared by the dialog
// calls, the keyboard interface and the look.
#pragma once

#include <platform/dialogs.h>

#include "controls/dialog_units.h"
#include "controls/window_calls.h"

namespace orv::dialogs {

struct DialogState {
  HINSTANCE instance = nullptr;
  HFONT font = nullptr;       // the template's font (null: the system font)
  bool owns_font = false;
  BaseUnits units;
  bool modal = false;
  bool ended = false;
  int result = 0;
  int default_id = 0;         // DM_SETDEFID's, 0 for none
  HWND saved_focus = nullptr; // the control to give the focus back to on activation
};

// The state of a dialog window, or null for any other window.
DialogState* dialog_state(HWND hwnd);
// The dialog's direct child that is or holds `hwnd` (the edit of a combo box: the combo box).
HWND dialog_child_of(HWND dialog, HWND hwnd);
// Focuses a control the way the dialog manager does: an edit gets its whole text selected and
// push buttons take the default look while they have the focus.
void focus_control(HWND dialog, HWND control);
// Called by every control that got the focus: keeps the default push button's look right.
void control_focused(HWND control);
// The dialog a window belongs to (itself or its nearest dialog ancestor), or null.
HWND dialog_of(HWND hwnd);

// Registers the dialog manager's class (WC_DIALOG).
void register_dialog_class();

}  // namespace orv::dialogs
