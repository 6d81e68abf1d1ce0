/*
 * Builds one dialog in code, registers it by name and runs it either modally or as a modeless
 * window, with the same dialog procedure for both. The procedure fills the lists when the dialog
 * opens, draws the owner-drawn parts and turns notifications into event lines that also appear in
 * the status text. The template must be registered before either way of opening is used. A flag in
 * the window's DWL_USER slot tells the two ways apart when the dialog closes.
 */
#include "controls_dialog.h"

#include <platform/bwcc.h>
#include <platform/controls.h>
#include <platform/dialogs.h>
#include <platform/gdi.h>

#include <array>
#include <string>

#include "canvas.h"
#include "events.h"

namespace orv::gallery {

namespace {

using dialogs::ControlTemplate;
using dialogs::DialogTemplate;

// Radio buttons after the first in a group leave out the tab stop: Tab enters the group once and
// the arrow keys move within it.
constexpr DWORD kVisibleTab = WS_VISIBLE | WS_TABSTOP;

// Positions and sizes are in dialog units, which scale with the font named here, so changing the
// face or point size resizes the whole dialog.
DialogTemplate controls_template() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  t.x = 40;
  t.y = 30;
  t.cx = 300;
  t.cy = 196;
  t.caption = "Gallery Controls";
  t.class_name = BORDLGCLASS;
  t.font_face = "MS Sans Serif";
  t.font_points = 8;
  // The order of the entries is the tab order, and WS_GROUP starts a new group that lasts until
  // the next one. Red carries it and Bor check is the next to do so, which keeps Red, Green and
  // Blue exclusive among themselves. Items with id -1 are never addressed. The height of a combo
  // box includes its dropped list.
  t.controls = {
      // Buttons
      {SHADE_CLASS, "", -1, 4, 4, 86, 74, WS_VISIBLE | BSS_GROUP},
      {"BUTTON", "&Push", kPush, 10, 10, 74, 14, kVisibleTab | WS_GROUP | BS_PUSHBUTTON},
      {"BUTTON", "&Default", kDefault, 10, 28, 74, 14, kVisibleTab | BS_DEFPUSHBUTTON},
      {"BUTTON", "Owner", kOwnerButton, 10, 46, 74, 14, kVisibleTab | BS_OWNERDRAW},
      {STATIC_CLASS, "Buttons", -1, 10, 64, 74, 8, WS_VISIBLE | SS_CENTER},
      // Checks and radios
      {"BUTTON", "&Check box", kCheck, 98, 6, 90, 12, kVisibleTab | WS_GROUP | BS_AUTOCHECKBOX},
      {"BUTTON", "&Three-state", kThreeState, 98, 20, 90, 12, kVisibleTab | BS_AUTO3STATE},
      {"BUTTON", "Radio group", -1, 96, 34, 94, 46, WS_VISIBLE | BS_GROUPBOX},
      {"BUTTON", "&Red", kRadioFirst, 102, 44, 80, 10, kVisibleTab | WS_GROUP | BS_AUTORADIOBUTTON},
      {"BUTTON", "&Green", kRadioFirst + 1, 102, 55, 80, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
      {"BUTTON", "&Blue", kRadioLast, 102, 66, 80, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
      {CHECK_CLASS, "Bor c&heck", kBorCheck, 196, 6, 70, 12, kVisibleTab | WS_GROUP | BS_AUTOCHECKBOX},
      {RADIO_CLASS, "Bor r&adio", kBorRadio, 196, 20, 70, 12, kVisibleTab | BS_AUTORADIOBUTTON},
      {"STATIC", "", -1, 196, 36, 24, 24, WS_VISIBLE | SS_BLACKFRAME},
      {"STATIC", "", -1, 224, 36, 24, 24, WS_VISIBLE | SS_GRAYRECT},
      {SHADE_CLASS, "", -1, 4, 84, 292, 2, WS_VISIBLE | BSS_HDIP},
      // Edits
      {"STATIC", "&Name:", -1, 6, 92, 34, 10, WS_VISIBLE | SS_LEFT},
      {"EDIT", "upper case", kUpperEdit, 42, 90, 98, 12, kVisibleTab | WS_GROUP | WS_BORDER | ES_UPPERCASE | ES_AUTOHSCROLL},
      {"EDIT", "", kNotes, 6, 106, 134, 40,
       kVisibleTab | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL},
      // Lists
      {"LISTBOX", "", kSortedList, 146, 90, 70, 56, kVisibleTab | WS_GROUP | WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY},
      {"LISTBOX", "", kColourList, 222, 90, 72, 56,
       kVisibleTab | WS_GROUP | WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_NOTIFY},
      // Combo boxes
      {"COMBOBOX", "", kDropList, 6, 152, 90, 60, kVisibleTab | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST},
      {"COMBOBOX", "", kEditCombo, 102, 152, 90, 60, kVisibleTab | WS_GROUP | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT},
      {STATIC_CLASS, "Ready", kStatus, 6, 176, 180, 10, WS_VISIBLE | WS_GROUP | SS_LEFT},
      // The look's own buttons
      {BUTTON_CLASS, "OK", IDOK, 196, 150, 32, 40, kVisibleTab | WS_GROUP | BS_DEFPUSHBUTTON},
      {BUTTON_CLASS, "Cancel", IDCANCEL, 230, 150, 32, 40, kVisibleTab},
      {BUTTON_CLASS, "Help", IDHELP, 264, 150, 32, 40, kVisibleTab},
  };
  return t;
}

// Not in alphabetical order; the two controls that receive these names carry a sort style and
// order them.
constexpr std::array kFruit{"Plum", "Apple", "Quince", "Cherry", "Banana", "Mango", "Fig"};
// An index into this array is the item data of the colour list, so names and kColourValues must
// keep the same order.
constexpr std::array kColours{"Red", "Green", "Blue", "Yellow", "Magenta", "Cyan", "Black"};
// Sized from kColours: a value too many fails to compile, but a missing one silently becomes 0,
// which is black.
constexpr std::array<COLORREF, kColours.size()> kColourValues{RGB(255, 0, 0),   RGB(0, 160, 0), RGB(0, 0, 255),
                                                              RGB(255, 255, 0), RGB(255, 0, 255), RGB(0, 255, 255),
                                                              RGB(0, 0, 0)};

void fill(HWND dialog) {
  for (const char* f : kFruit) {
    SendDlgItemMessage(dialog, kSortedList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f));
    SendDlgItemMessage(dialog, kEditCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f));
  }
  for (std::size_t i = 0; i < kColours.size(); ++i) {
    // This list is owner-drawn without LBS_HASSTRINGS, so it keeps the number as item data instead
    // of reading it as text. draw_colour_item gets it back as itemData.
    SendDlgItemMessage(dialog, kColourList, LB_ADDSTRING, 0, static_cast<LPARAM>(i));
    SendDlgItemMessage(dialog, kDropList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kColours[i]));
  }
  // Positions count after sorting: Apple, Banana, Cherry and so on, so 1 selects Banana.
  SendDlgItemMessage(dialog, kSortedList, LB_SETCURSEL, 1, 0);
  // This list isn't sorted, so 2 is Blue, as in kColours.
  SendDlgItemMessage(dialog, kColourList, LB_SETCURSEL, 2, 0);
  SendDlgItemMessage(dialog, kDropList, CB_SETCURSEL, 0, 0);
  // Kiwi is not in the list; a CBS_DROPDOWN combo takes free text in its edit field.
  SetDlgItemText(dialog, kEditCombo, "Kiwi");
  SetDlgItemText(dialog, kNotes,
                 "A read-only multi-line edit.\r\nIt scrolls when the text is\r\nlonger than the box.\r\n"
                 "Line four.\r\nLine five.\r\nLine six.");
  CheckDlgButton(dialog, kCheck, BST_CHECKED);
  CheckDlgButton(dialog, kThreeState, BST_INDETERMINATE);
  // Checks the middle radio button, Green, and clears the other two in the id range.
  CheckRadioButton(dialog, kRadioFirst, kRadioLast, kRadioFirst + 1);
  CheckDlgButton(dialog, kBorCheck, BST_CHECKED);
}

void draw_owner_button(const DRAWITEMSTRUCT& d) {
  const bool pressed = (d.itemState & ODS_SELECTED) != 0;
  HBRUSH face = CreateSolidBrush(pressed ? RGB(0, 0, 128) : RGB(0, 128, 128));
  FillRect(d.hDC, &d.rcItem, face);
  // The brush created here is deleted after use, whereas the stock brush for the frame belongs to
  // the system and is not.
  DeleteObject(face);
  FrameRect(d.hDC, &d.rcItem, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SetBkMode(d.hDC, TRANSPARENT);
  SetTextColor(d.hDC, RGB(255, 255, 255));
  RECT r = d.rcItem;
  DrawText(d.hDC, "Owner-drawn", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // Drawn last and 3 pixels inside the edge, so the fill and the frame don't cover it.
  if ((d.itemState & ODS_FOCUS) != 0) {
    RECT f{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    DrawFocusRect(d.hDC, &f);
  }
}

// Colour list entries: a swatch and the colour's name.
void draw_colour_item(const DRAWITEMSTRUCT& d) {
  // An item id of -1 means the list is empty but has the focus; there is no item data to read, so
  // only the focus mark is drawn.
  if (d.itemID == static_cast<UINT>(-1)) {
    DrawFocusRect(d.hDC, &d.rcItem);
    return;
  }
  const bool selected = (d.itemState & ODS_SELECTED) != 0;
  HBRUSH back = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  FillRect(d.hDC, &d.rcItem, back);
  DeleteObject(back);
  // Item data out of range falls back to entry 0, so both arrays below are read within bounds.
  const std::size_t i = d.itemData < kColours.size() ? d.itemData : 0;
  // 16 pixels wide with a margin of 2; in a row of 18 pixels it is 14 high. The text starts at 22,
  // 4 pixels after it.
  RECT swatch{d.rcItem.left + 2, d.rcItem.top + 2, d.rcItem.left + 18, d.rcItem.bottom - 2};
  HBRUSH b = CreateSolidBrush(kColourValues[i]);
  FillRect(d.hDC, &swatch, b);
  DeleteObject(b);
  FrameRect(d.hDC, &swatch, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SetBkMode(d.hDC, TRANSPARENT);
  SetTextColor(d.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT text{d.rcItem.left + 22, d.rcItem.top, d.rcItem.right, d.rcItem.bottom};
  DrawText(d.hDC, kColours[i], -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  if ((d.itemState & ODS_FOCUS) != 0) DrawFocusRect(d.hDC, &d.rcItem);
}

// Text longer than 127 characters is cut off to fit the buffer.
std::string item_text(HWND dialog, int id) {
  char buffer[128] = {};
  GetDlgItemText(dialog, id, buffer, sizeof buffer);
  return buffer;
}

// Puts a notification into words, for example "list 130 selection 1". Both the code and the id are
// tested, because the codes mean different things for different control classes: LBN_SELCHANGE and
// CBN_SELCHANGE are both 1.
void command(HWND dialog, int id, WORD code) {
  std::string what;
  // The range 101..116 covers the push, check and radio buttons. Automatic ones have already
  // changed when this arrives: the first click on kCheck, which starts checked, reports "button
  // 110 check 0".
  if (code == BN_CLICKED && id >= kPush && id <= kBorRadio) {
    what = "button " + std::to_string(id) + " check " + std::to_string(IsDlgButtonChecked(dialog, id));
  } else if (code == LBN_SELCHANGE && (id == kSortedList || id == kColourList)) {
    what = "list " + std::to_string(id) + " selection " +
           std::to_string(SendDlgItemMessage(dialog, id, LB_GETCURSEL, 0, 0));
  } else if (code == CBN_SELCHANGE && (id == kDropList || id == kEditCombo)) {
    what = "combo " + std::to_string(id) + " selection " +
           std::to_string(SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0));
  } else if (code == EN_CHANGE && id == kUpperEdit) {
    what = "edit " + item_text(dialog, id);
  }
  // Notifications that match no case, such as focus changes, leave the status text as it is.
  if (what.empty()) return;
  report("dialog", what);
  SetDlgItemText(dialog, kStatus, what.c_str());
}

BOOL CALLBACK controls_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      fill(dialog);
      report("dialog", "shown");
      // TRUE leaves it to the dialog manager to set the first focus.
      return TRUE;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // The swatch and text offsets in draw_colour_item are laid out for this height.
      m->itemHeight = 18;
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (d->CtlType == ODT_BUTTON) draw_owner_button(*d);
      if (d->CtlType == ODT_LISTBOX) draw_colour_item(*d);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = GET_WM_COMMAND_ID(wParam, lParam);
      const WORD code = GET_WM_COMMAND_CMD(wParam, lParam);
      // Handled before command(), so these two never reach the status text.
      if (id == IDOK || id == IDCANCEL) {
        report("dialog", id == IDOK ? "ok" : "cancel");
        // EndDialog only suits a modal dialog. A modeless one has to be destroyed, and
        // show_controls_dialog marks it with a non-zero value here.
        if (GetWindowLongPtr(dialog, DWL_USER) != 0) {
          DestroyWindow(dialog);  // the modeless copy
        } else {
          EndDialog(dialog, id);
        }
        return TRUE;
      }
      if (id == IDHELP) {
        BWCCMessageBox(dialog, "Every control kind of the suite, in the look.", "Gallery Help", MB_OK | MB_ICONINFORMATION);
        return TRUE;
      }
      command(dialog, id, code);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

void register_controls_dialog(HINSTANCE instance) {
  dialogs::register_dialog(instance, kControlsDialog, controls_template());
}

// Blocks until the procedure calls EndDialog, whose second argument, the button id, becomes the
// result.
int run_controls_dialog(HINSTANCE instance, HWND owner) {
  return BWCCDialogBoxParam(instance, kControlsDialog, owner, &controls_proc, 0);
}

HWND show_controls_dialog(HINSTANCE instance, HWND owner, POINT at) {
  HWND d = BWCCCreateDialogParam(instance, kControlsDialog, owner, &controls_proc, 0);
  if (d == nullptr) return nullptr;
  // Set only after creation, so WM_INITDIALOG still sees 0. That does no harm, as the value is
  // read only when OK or Cancel arrives.
  SetWindowLongPtr(d, DWL_USER, 1);
  // The zero width and height are ignored because of SWP_NOSIZE.
  SetWindowPos(d, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return d;
}

}  // namespace orv::gallery
