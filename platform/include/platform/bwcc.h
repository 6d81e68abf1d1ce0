// The custom-control look: the dialog class "BorDlg" and the controls "BorBtn", "BorShade",
// "BorCheck", "BorRadio" and "BorStatic" on a chiselled grey face, and its message box.
//
// - "BorDlg": a dialog class (templates name it as their class) painted light grey; its
//   controls of the predefined classes get the grey face through WM_CTLCOLOR.
// - "BorBtn": a push button (BS_PUSHBUTTON / BS_DEFPUSHBUTTON, or BS_CHECKBOX / BS_RADIOBUTTON
//   styles, which act like "BorCheck" and "BorRadio"). Ids IDOK (1), IDCANCEL (2) and IDHELP (998)
//   show the built-in OK, Cancel and Help faces; any other id shows the bitmaps 1000 + id
//   (normal), 3000 + id (pressed) and 5000 + id (focused) of the dialog's instance, or its text
//   when they are missing. It reports BN_CLICKED like a "BUTTON".
// - "BorCheck", "BorRadio": check box and radio button with the BS_* behaviours of "BUTTON".
// - "BorShade": a group frame (BSS_GROUP, BSS_RGROUP) or a dip or bump line (BSS_HDIP,
//   BSS_VDIP, BSS_HBUMP, BSS_VBUMP); not a tab stop, takes no input.
// - "BorStatic": static text on the grey face (the SS_* alignment styles).
#pragma once

#include <platform/dialogs.h>
#include <platform/types.h>

inline constexpr const char* BORDLGCLASS = "BorDlg";
inline constexpr const char* BUTTON_CLASS = "BorBtn";
inline constexpr const char* SHADE_CLASS = "BorShade";
inline constexpr const char* CHECK_CLASS = "BorCheck";
inline constexpr const char* RADIO_CLASS = "BorRadio";
inline constexpr const char* STATIC_CLASS = "BorStatic";

// "BorShade" styles
inline constexpr DWORD BSS_GROUP = 1;
inline constexpr DWORD BSS_HDIP = 2;
inline constexpr DWORD BSS_VDIP = 3;
inline constexpr DWORD BSS_HBUMP = 4;
inline constexpr DWORD BSS_VBUMP = 5;
inline constexpr DWORD BSS_RGROUP = 6;

// The offsets of a "BorBtn"'s bitmaps from its id.
inline constexpr int BWCC_NORMAL_BITMAP = 1000;
inline constexpr int BWCC_PRESSED_BITMAP = 3000;
inline constexpr int BWCC_FOCUSED_BITMAP = 5000;

// Same arguments and result as MessageBox (and, like it, answered by the test hook when one is
// set); drawn in the "BorDlg" look.
int BWCCMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
// The "BorDlg" default procedure: DefDlgProc with the grey face.
LRESULT BWCCDefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// DialogBoxParam and CreateDialogParam through the look (the template's class decides; these
// are what the framework is pointed at).
int BWCCDialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM init);
HWND BWCCCreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM init);
