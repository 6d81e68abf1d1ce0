// The controls dialog: a "BorDlg" template with every control kind the suite uses.
#pragma once

#include <platform/user.h>

namespace orv::gallery {

inline constexpr const char* kControlsDialog = "GALLERY_CONTROLS";

// Item ids, for the dialog procedure and for tests.
enum ControlId : int {
  kPush = 101,
  kDefault = 102,
  kOwnerButton = 103,
  kCheck = 110,
  kThreeState = 111,
  kRadioFirst = 112,
  kRadioLast = 114,
  kBorCheck = 115,
  kBorRadio = 116,
  kUpperEdit = 120,
  kNotes = 121,
  kSortedList = 130,
  kColourList = 131,
  kDropList = 140,
  kEditCombo = 141,
  kStatus = 150,
};

// Registers the template under kControlsDialog of `instance`.
void register_controls_dialog(HINSTANCE instance);
// Modal: returns the button that ended it (IDOK, IDCANCEL).
int run_controls_dialog(HINSTANCE instance, HWND owner);
// Modeless, for the headless screenshot; placed with its top-left at the screen point.
HWND show_controls_dialog(HINSTANCE instance, HWND owner, POINT at);

}  // namespace orv::gallery
