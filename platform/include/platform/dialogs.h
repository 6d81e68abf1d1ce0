// Dialogs: templates in dialog units, modal and modeless dialogs, the dialog manager's keyboard
// interface and the dialog item calls, under their old names and constant values.
//
// Templates. Each deliverable describes its dialogs in C++ (resources/<deliverable>/) as
// orv::dialogs::DialogTemplate records and registers them under a name or MAKEINTRESOURCE number
// with register_dialog, the way bitmaps are registered with the GDI. Positions and sizes are in
// dialog units: a horizontal unit is a quarter of the dialog font's average character width, a
// vertical unit an eighth of its height (the system font unless the template names a font).
//
// Dialog procedures return TRUE for a message they handled; for the rest the dialog manager does
// the default. A value meant for the sender goes into DWL_MSGRESULT (SetWindowLongPtr); the
// messages that return a value of their own (WM_CTLCOLOR, WM_COMPAREITEM, WM_VKEYTOITEM,
// WM_CHARTOITEM, WM_INITDIALOG, WM_QUERYDRAGICON) return the procedure's result itself.
//
// Modal dialogs (DialogBoxParam) disable their owner, run a message loop of their own that
// passes each message through IsDialogMessage, and return EndDialog's result once the dialog
// is gone; -1 when it could not be created. A WM_QUIT that arrives meanwhile ends the dialog
// with IDCANCEL and is posted again for the outer loop.
#pragma once

#include <platform/controls.h>
#include <platform/types.h>
#include <platform/user.h>

#include <string>
#include <vector>

using DLGPROC = BOOL(CALLBACK*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Dialog styles
inline constexpr DWORD DS_ABSALIGN = 0x01;
inline constexpr DWORD DS_SYSMODAL = 0x02;
inline constexpr DWORD DS_LOCALEDIT = 0x20;
inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;
inline constexpr DWORD DS_NOIDLEMSG = 0x100;

// The dialog window's extra bytes (a class for dialogs sets cbWndExtra to DLGWINDOWEXTRA).
inline constexpr int DWL_MSGRESULT = 0;
inline constexpr int DWL_DLGPROC = 8;
inline constexpr int DWL_USER = 16;
inline constexpr int DLGWINDOWEXTRA = 32;  // the three pointer-sized values above

// Default push button
inline constexpr UINT DM_GETDEFID = WM_USER + 0;  // MAKELONG(id, DC_HASDEFID), 0 without one
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;

inline constexpr int IDHELP = 998;

// The dialog manager's own class (the class of a template that names none). A program's own
// dialog class has cbWndExtra DLGWINDOWEXTRA and a procedure that ends in DefDlgProc.
inline constexpr const char* WC_DIALOG = "#32770";

namespace orv::dialogs {

struct ControlTemplate {
  std::string class_name;  // "BUTTON", "EDIT", "BorBtn", ... or any registered class
  std::string text;        // the title; an SS_ICON static: the icon's name ("#n" for a number)
  int id = 0;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  DWORD style = 0;         // WS_CHILD is added; WS_VISIBLE is taken as written
  DWORD ex_style = 0;
};

struct DialogTemplate {
  DWORD style = 0;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  std::string caption;
  std::string class_name;  // empty: the dialog manager's class; "BorDlg" for the BWCC look
  std::string font_face;   // with font_points > 0: the dialog font (DS_SETFONT is implied)
  int font_points = 0;
  std::vector<ControlTemplate> controls;
};

// A visible control of a template (WS_VISIBLE added to `style`).
inline ControlTemplate visible_control(std::string class_name, std::string text, int id, int x, int y, int cx,
                                       int cy, DWORD style) {
  return ControlTemplate{std::move(class_name), std::move(text), id, x, y, cx, cy, WS_VISIBLE | style, 0};
}

// A modal dialog box with a caption and a system menu, of `class_name` (empty: the dialog
// manager's class), without controls yet.
inline DialogTemplate modal_dialog(std::string caption, int cx, int cy, std::string class_name = {}) {
  DialogTemplate d;
  d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  d.cx = cx;
  d.cy = cy;
  d.caption = std::move(caption);
  d.class_name = std::move(class_name);
  return d;
}

// Registers (or replaces) the template `name` (compared ignoring case, or a MAKEINTRESOURCE
// number) of `instance`. False for an empty template name.
bool register_dialog(HINSTANCE instance, LPCSTR name, const DialogTemplate& dialog);
// The registered template, or null.
const DialogTemplate* find_dialog(HINSTANCE instance, LPCSTR name);

}  // namespace orv::dialogs

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM init);
int DialogBoxIndirectParam(HINSTANCE instance, const orv::dialogs::DialogTemplate* dialog, HWND owner,
                           DLGPROC proc, LPARAM init);
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM init);
HWND CreateDialogIndirectParam(HINSTANCE instance, const orv::dialogs::DialogTemplate* dialog, HWND owner,
                               DLGPROC proc, LPARAM init);
// Marks a modal dialog to end with `result` once the current message is handled (the dialog is
// then hidden and destroyed, and its owner enabled again); a modeless dialog is not destroyed
// here, its owner calls DestroyWindow.
BOOL EndDialog(HWND dialog, int result);
// The keyboard interface of a dialog: Tab and Shift+Tab among WS_TABSTOP controls, arrows within
// a WS_GROUP group, Enter for the default button (IDOK when there is none), Escape for IDCANCEL,
// Alt+letter or a letter for the control whose text (or whose preceding static's text) has that
// "&" mnemonic. Returns TRUE when it handled (dispatched) the message.
BOOL IsDialogMessage(HWND dialog, MSG* msg);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and clears every other button from `first` to `last`.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
// Reads a decimal number (leading blanks allowed); *translated FALSE when the text is none or
// does not fit 16 bits (signed: -32768..32767, else 0..65535).
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed);
// Dialog units to pixels with the dialog's own base units.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The system font's base units: width in the low word, height in the high word.
LONG GetDialogBaseUnits();
