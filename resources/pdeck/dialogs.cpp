// PDECK's dialog templates, in dialog units, drawn in the BWCC look.
#include "resources/pdeck/resources.h"

#include <platform/bwcc.h>
#include <platform/controls.h>

#include <string>

namespace orv::pdeck::resources {

namespace {

using orv::dialogs::ControlTemplate;
using orv::dialogs::DialogTemplate;
using orv::dialogs::modal_dialog;
using orv::dialogs::visible_control;

// The default id of -1 suits text that no code needs to find; labels that are looked up pass their
// own id. An ampersand in the text moves the focus to the next control that can take it, so a
// label must stand directly before its field in the list.
ControlTemplate label(std::string text, int x, int y, int cx, int cy = 8, int id = -1) {
  return visible_control(STATIC_CLASS, std::move(text), id, x, y, cx, cy, SS_LEFT);
}
ControlTemplate check(std::string text, int id, int x, int y, int cx) {
  return visible_control(CHECK_CLASS, std::move(text), id, x, y, cx, 10, BS_AUTOCHECKBOX | WS_TABSTOP);
}
// WS_GROUP on the first button starts a new group, and the automatic style clears only the other
// buttons of the same group. Without it, two sets of choices in one dialog would switch each other
// off.
ControlTemplate radio(std::string text, int id, int x, int y, int cx, bool first) {
  return visible_control(RADIO_CLASS, std::move(text), id, x, y, cx, 10,
                 BS_AUTORADIOBUTTON | WS_TABSTOP | (first ? WS_GROUP : 0));
}
// Every button made here is 32 by 20 units. Enter presses the default one, so a dialog should pass
// is_default for a single button.
ControlTemplate button(int id, int x, int y, std::string text = {}, bool is_default = false) {
  return visible_control(BUTTON_CLASS, std::move(text), id, x, y, 32, 20,
                 (is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP);
}
ControlTemplate shade(int x, int y, int cx, int cy, DWORD style = BSS_GROUP, int id = -1) {
  return visible_control(SHADE_CLASS, "", id, x, y, cx, cy, style);
}
// The field itself takes any text, not just digits; checking the number is left to whoever reads
// it.
ControlTemplate number_field(int id, int x, int y, int cx) {
  return visible_control("EDIT", "", id, x, y, cx, 12, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
}

// OK, Cancel and Help down the right edge, behind a vertical line.
void add_button_column(DialogTemplate& d, int x) {
  // The column hangs on d.cy, so the dialog's height must be set before the call. The line starts
  // 2 units above the dialog and ends 2 below it: for a height of 150 it runs from -2 to 152.
  d.controls.push_back(shade(x - 5, -2, 1, d.cy + 4, BSS_VDIP, 107));
  d.controls.push_back(button(IDOK, x, 8, "OK", true));
  d.controls.push_back(button(IDCANCEL, x, 32, "Cancel"));
  // Help is placed from the bottom: with a height of 150 it starts at 123 and ends 7 units above
  // the edge.
  d.controls.push_back(button(IDHELP, x, d.cy - 27, "Help"));
}

DialogTemplate desktop_dialog() {
  DialogTemplate d = modal_dialog("PlayDeck Settings", 236, 150, BORDLGCLASS);
  // This assignment replaces the whole list, so the button column has to be added afterwards. The
  // list order is also the tab order.
  d.controls = {
      shade(4, 4, 186, 30),
      check("&Autosave desktop", 101, 10, 9, 170),
      check("&Show caption", 102, 10, 21, 170),
      label("Films:", 6, 38, 100),
      shade(4, 48, 186, 30),
      radio("&Orvane Animation functions (FLM, FLC, FLI) ", 103, 10, 52, 176, true),
      radio("&Windows MCI functions", 104, 10, 64, 176, false),
      label("Songs:", 6, 82, 100),
      shade(4, 92, 186, 54),
      radio("Orvane &Midi functions", 105, 10, 96, 176, true),
      radio("Wavetable- S&ynthesis", 106, 10, 108, 176, false),
      radio("Windows MC&I functions", 107, 10, 120, 176, false),
      check("Show Song&text", 108, 10, 133, 176),
  };
  // Starts a new group at the song text check box, which ends the group of song radio buttons
  // before it. It must run while that check box is still the last control, before the button
  // column is appended.
  d.controls.back().style |= WS_GROUP;
  add_button_column(d, 199);
  return d;
}

// The path field carries WS_GROUP to end the 8 and 16 bit radio group above it. The height of 50
// given to the sampling rate box includes its opened list, not just the closed field. Control ids
// count only within their own dialog: 103 is a radio button here and a check box in the animation
// dialog.
DialogTemplate wavetable_dialog() {
  DialogTemplate d = modal_dialog("Wavetable- Synthesis Parameters", 236, 136, BORDLGCLASS);
  d.controls = {
      shade(4, 4, 186, 92),
      label("&Buffer size [Byte]:", 10, 11, 100),
      number_field(102, 120, 9, 60),
      label("&Number of channels:", 10, 27, 100),
      number_field(106, 120, 25, 60),
      label("&Sampling rate:", 10, 43, 100),
      visible_control("COMBOBOX", "", 105, 120, 41, 60, 50, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
      radio("Playback with &8 Bit", 103, 10, 62, 170, true),
      radio("Playback with &16 Bit", 104, 10, 76, 170, false),
      label("&Path to Wavetable file:", 6, 100, 180),
      visible_control("EDIT", "", 107, 6, 112, 150, 12, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP),
      button(130, 160, 108, ""),
  };
  add_button_column(d, 199);
  return d;
}

// The check boxes stand 14 units apart, from 9 to 107, and the last ends at 117, just inside the
// shade that ends at 120. Another row needs 14 more units on both the shade and the dialog height.
// The ids do not follow the rows, so moving a row must not renumber it.
DialogTemplate animation_dialog() {
  DialogTemplate d = modal_dialog("Animation Parameters", 236, 124, BORDLGCLASS);
  d.controls = {
      shade(4, 4, 186, 116),
      check("Adapt &film size to window size", 101, 10, 9, 176),
      check("&Zoom by 2", 102, 10, 23, 176),
      check("Maintain &aspect ratio when zooming", 107, 10, 37, 176),
      check("Adapt window size when &loading animation", 108, 10, 51, 176),
      check("&Maximise animation window", 109, 10, 65, 176),
      check("Show window without &caption and frame", 110, 10, 79, 176),
      check("Play back M&idi music", 103, 10, 93, 176),
      check("Play back &samples", 106, 10, 107, 176),
  };
  add_button_column(d, 199);
  return d;
}

// The delay is a number field with its label right before it, so Alt+D lands in the field. As in
// the animation dialog, the rows are 14 units apart and the ids are out of row order.
DialogTemplate picture_dialog() {
  DialogTemplate d = modal_dialog("Picture Viewer Parameters", 236, 128, BORDLGCLASS);
  d.controls = {
      shade(4, 4, 186, 96),
      check("Adpapt &picture size to window size", 101, 10, 9, 176),
      check("&Zoom by 2", 102, 10, 23, 176),
      check("Maintain &aspect ratio when zooming", 106, 10, 37, 176),
      check("&Tile picture", 105, 10, 51, 176),
      check("Adapt window size when &loading picture", 104, 10, 65, 176),
      check("&Maximise picture window", 107, 10, 79, 176),
      check("Show window without &caption and frame", 108, 10, 93, 176),
      label("&Delay between two Pictures [ms]:", 6, 108, 130),
      number_field(103, 136, 106, 50),
  };
  add_button_column(d, 199);
  return d;
}

// Files stand on the left, the buttons that work between the lists in the middle and the program
// on the right. The file type box and the program list are owner-drawn: the control keeps the
// strings, but the dialog's window procedure must paint each row. LBS_NOINTEGRALHEIGHT keeps the
// program list at its full 178 units instead of cutting it to whole rows.
DialogTemplate program_dialog() {
  DialogTemplate d = modal_dialog("Edit Program", 330, 196, BORDLGCLASS);
  d.controls = {
      shade(4, 4, 146, 52),
      check("MCI device from file", 111, 10, 8, 130),
      label("Path:", 10, 22, 24, 8, 112),
      label("", 36, 22, 110, 8, 113),
      visible_control(BUTTON_CLASS, "&Suchen", 130, 116, 34, 32, 20, BS_PUSHBUTTON | WS_TABSTOP),
      label("File&type:", 10, 36, 100, 8, 114),
      visible_control("COMBOBOX", "", 115, 10, 44, 102, 60,
              CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP),
      label("&List of files:", 6, 60, 100, 8, 131),
      visible_control("LISTBOX", "", 101, 4, 70, 146, 122,
              LBS_NOTIFY | LBS_HASSTRINGS | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
      visible_control(BUTTON_CLASS, "All", 103, 155, 70, 32, 20, BS_PUSHBUTTON | WS_TABSTOP),
      visible_control(BUTTON_CLASS, "Add", 104, 155, 94, 32, 20, BS_PUSHBUTTON | WS_TABSTOP),
      visible_control(BUTTON_CLASS, "Rndm", 102, 155, 118, 32, 20, BS_PUSHBUTTON | WS_TABSTOP),
      visible_control(BUTTON_CLASS, "Clear", 105, 155, 146, 32, 20, BS_PUSHBUTTON | WS_TABSTOP),
      visible_control(BUTTON_CLASS, "Del.", 106, 155, 170, 32, 20, BS_PUSHBUTTON | WS_TABSTOP),
      label("&Program:", 194, 4, 90),
      visible_control("LISTBOX", "", 108, 192, 14, 96, 178,
              LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER |
                  WS_TABSTOP),
  };
  // The wider dialog moves the column to 294, so the buttons end at 326 of 330 units.
  add_button_column(d, 294);
  // These two fill the gap between Cancel, which ends at 52, and Help, which starts at 169. Being
  // appended after the column, they come after Help in the tab order.
  d.controls.push_back(visible_control(BUTTON_CLASS, "Laden", 110, 294, 80, 32, 20, BS_PUSHBUTTON | WS_TABSTOP));
  d.controls.push_back(visible_control(BUTTON_CLASS, "Speichern", 109, 294, 104, 32, 20, BS_PUSHBUTTON | WS_TABSTOP));
  return d;
}

// The single button is both the default and IDCANCEL, so Enter and Escape send the same command.
DialogTemplate about_dialog() {
  DialogTemplate d = modal_dialog("About Orvane PlayDeck", 220, 150, BORDLGCLASS);
  d.controls = {
      visible_control(STATIC_CLASS, "Orvane PlayDeck 2.0 Light", -1, 6, 6, 208, 10, SS_CENTER),
      visible_control(STATIC_CLASS, "Digital media deck for songs, films, pictures, waves and CD", -1, 6, 18, 208, 8,
              SS_CENTER),
      shade(27, 30, 165, 85, BSS_GROUP, 105),
      visible_control(STATIC_CLASS, "Version 2.0", -1, 6, 120, 120, 8, SS_LEFT),
      button(IDCANCEL, 182, 124, "Cancel", true),
  };
  return d;
}

// The button column is written out here because three more buttons stand between Cancel and Help.
// Each list box sits 3 units inside its shade: the shade at 3, 56 sized 89 by 105 holds a list at
// 6, 59 sized 83 by 99, so the two must be changed together. LBS_SORT orders the rows by their
// stored strings, so a row's index need not be the order in which it was added.
DialogTemplate file_dialog() {
  DialogTemplate d = modal_dialog("", 243, 164, BORDLGCLASS);
  d.controls = {
      shade(3, 3, 195, 42),
      label("Filename:", 8, 7, 40),
      visible_control("EDIT", "", 104, 49, 5, 147, 12,
              ES_LEFT | ES_AUTOHSCROLL | ES_LOWERCASE | ES_OEMCONVERT | WS_BORDER | WS_TABSTOP),
      label("File&type:", 8, 21, 40),
      visible_control("COMBOBOX", "", 105, 49, 19, 147, 47,
              CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP),
      label("Path:", 8, 34, 40),
      label("", 49, 34, 144, 8, 106),
      label("&Files:", 6, 48, 60),
      shade(3, 56, 89, 105),
      visible_control("LISTBOX", "", 101, 6, 59, 83, 99,
              LBS_SORT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
                  WS_TABSTOP),
      label("&Directories:", 97, 48, 80),
      shade(95, 56, 104, 78),
      visible_control("LISTBOX", "", 102, 98, 59, 98, 72,
              LBS_SORT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP),
      label("D&rives:", 97, 137, 80),
      shade(95, 145, 104, 16),
      visible_control("COMBOBOX", "", 103, 97, 147, 100, 46,
              CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP),
      shade(202, -3, 1, 169, BSS_VDIP, 107),
      button(IDOK, 207, 8, "OK", true),
      button(IDCANCEL, 207, 32, "Cancel"),
      button(992, 207, 56, "Plus"),
      button(993, 207, 80, "Minus"),
      button(994, 207, 104, "Del."),
      button(IDHELP, 207, 137, "Help"),
  };
  return d;
}

// The directory list and the drive box have the same ids, 102 and 103, sizes and styles as in
// file_dialog, so code that addresses them by id can serve both dialogs. Change them in both
// places.
DialogTemplate dir_dialog() {
  DialogTemplate d = modal_dialog("", 154, 120, BORDLGCLASS);
  d.controls = {
      label("&Directories:", 4, 4, 80),
      shade(4, 12, 104, 78),
      visible_control("LISTBOX", "", 102, 7, 15, 98, 72,
              LBS_SORT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP),
      label("D&rives:", 4, 93, 80),
      shade(4, 101, 104, 16),
      visible_control("COMBOBOX", "", 103, 6, 103, 100, 46,
              CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP),
      shade(112, -2, 1, 126, BSS_VDIP, 107),
      button(IDOK, 117, 6, "OK", true),
      button(IDCANCEL, 117, 34, "Cancel"),
      button(IDHELP, 117, 96, "Help"),
  };
  return d;
}

// A template is reached only through its number here, so a new dialog needs an entry as well as a
// builder.
std::vector<DialogResource> all_dialogs() {
  return {
      {kDesktopDialog, desktop_dialog()}, {kWavetableDialog, wavetable_dialog()},
      {kAnimationDialog, animation_dialog()}, {kPictureDialog, picture_dialog()},
      {kProgramDialog, program_dialog()},  {kAboutDialog, about_dialog()},
      {kFileDialog, file_dialog()},        {kDirDialog, dir_dialog()},
  };
}

}  // namespace

const std::vector<DialogResource>& dialogs() {
  // Built on the first call and kept, so the returned reference and the templates behind it stay
  // valid for later callers.
  static const std::vector<DialogResource> all = all_dialogs();
  return all;
}

}  // namespace orv::pdeck::resources
