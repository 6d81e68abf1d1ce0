/*
 * Reads entry texts from list and combo boxes through one shared helper and finds which control of
 * a dialog has the focus.
 */
#include "app/dialogs/control_text.h"

#include <platform/controls.h>
#include <platform/dialogs.h>

namespace orv::pdeck::dialogs {
namespace {

std::string item_text(HWND control, UINT message, int index) {
  char text[256] = {};
  // The cursor queries give -1 when nothing is selected, and this test turns that into an empty
  // text.
  if (index < 0 || SendMessage(control, message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)) < 0) return {};
  return text;
}

}  // namespace

std::string ListItemText(HWND list, int index) { return item_text(list, LB_GETTEXT, index); }
std::string ComboItemText(HWND combo, int index) { return item_text(combo, CB_GETLBTEXT, index); }

std::string ListSelection(HWND list) {
  return ListItemText(list, static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0)));
}

std::string ComboSelection(HWND combo) {
  return ComboItemText(combo, static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0)));
}

int FocusedControl(HWND dialog) {
  // Climbs to the direct child of the dialog; a focus outside the dialog ends at null.
  HWND f = GetFocus();
  while (f != nullptr && GetParent(f) != dialog) f = GetParent(f);
  return f == nullptr ? 0 : GetDlgCtrlID(f);
}

}  // namespace orv::pdeck::dialogs
