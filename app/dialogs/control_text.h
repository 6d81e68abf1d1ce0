// Reading the entries of list and combo boxes and finding the control with the focus.
#pragma once

#include <platform/windows.h>

#include <string>

namespace orv::pdeck::dialogs {

// An entry's text (at most 255 characters); empty for an index out of range.
std::string ListItemText(HWND list, int index);
std::string ComboItemText(HWND combo, int index);
// The selected entry's text, empty when none is selected.
std::string ListSelection(HWND list);
std::string ComboSelection(HWND combo);
// The id of the dialog's control that holds the focus (a combo box also for its edit), 0 for none.
int FocusedControl(HWND dialog);

}  // namespace orv::pdeck::dialogs
