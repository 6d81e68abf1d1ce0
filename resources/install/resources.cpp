// install's string table and dialogs, in dialog units, with the platform's ordinary controls.
#include "resources/install/resources.h"

#include <platform/controls.h>
#include <platform/dialogs.h>
#include <platform/resources.h>
#include <platform/user_gui.h>

#include <string>

namespace orv::install::resources {

namespace {

using orv::dialogs::ControlTemplate;
using orv::dialogs::DialogTemplate;
using orv::dialogs::modal_dialog;
using orv::dialogs::visible_control;

// The printf-style fields fix the type and order of the arguments: 316 takes a character and then
// an int, 404 takes a long.
const orv::resources::StringEntry kStrings[] = {
    {50, "&Ok"},
    {51, "&Abort"},
    {52, "&Yes"},
    {53, "&No"},
    {54, "&Retry"},
    {55, "&Ignore"},
    {56, "&Continue"},
    {57, "E&xit"},
    {58, "&Help"},
    {300, "Setup profile file INSTALL.INI not found. Please contact your dealer to get new installation disks."},
    {301, "Installation Disk Error"},
    {302, "Insufficient disk space on drive %c: to continue with installation. Installation terminated."},
    {303, "Drive Full"},
    {304, "File %s is used by another application.\n\nPlease close all open applications and try again."},
    {305, "File Is Used"},
    {306, "Insufficient memory for installing file %s.\n\nPlease close all open applications an try again."},
    {307, "Out Of Memory"},
    {308, "An error occured writing file %s.\n\nPlease check your destination drive for errors and try again."},
    {309, "Write Error"},
    {310, "An error occured creating program group %s.\n\nFunction terminated."},
    {311, "Error Creating Group"},
    {312, "An error occured creating directory %s.\n\nPlease check directories and try again."},
    {313, "Directory Error"},
    {314, ""},
    {315, ""},
    {316, "Insufficient space on drive %c: to create all files, %i KByte required.\n\nPlease check drives and try again."},
    {317, "Drive Full"},
    {400, "Disk: %i%c"},
    {401, "Progress: %i%c"},
    {402, "Name: %s"},
    {403, "1 selected file"},
    {404, "Size: %li KByte"},
    {405, "%i selected files"},
    {406, "1 file needs %li KByte"},
    {407, "%i selected files need %li KByte"},
};

// Texts that start out empty carry an id so that they can be filled in later; fixed texts keep -1.
// As cy follows id, a taller fixed text has to spell out the -1, as the overwrite question does
// with -1, 16.
ControlTemplate label(std::string text, int x, int y, int cx, int id = -1, int cy = 8) {
  return visible_control("STATIC", std::move(text), id, x, y, cx, cy, SS_LEFT);
}
// Here the id comes first, unlike in label(). The height is fixed at 14, which the rows of the
// dialogs below count on.
ControlTemplate button(int id, std::string text, int x, int y, int cx = 44, bool is_default = false) {
  return visible_control("BUTTON", std::move(text), id, x, y, cx, 14, (is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP);
}
// An owner-drawn button whose text is the number of the icon it shows.
ControlTemplate icon(int number, int x = 6, int y = 6, int id = 102) {
  // Callers pass another id where the dialog already uses 102, as the group dialog does for its
  // label.
  return visible_control("BUTTON", std::to_string(number), id, x, y, 16, 16, BS_OWNERDRAW);
}
ControlTemplate group_box(std::string text, int id, int x, int y, int cx, int cy) {
  return visible_control("BUTTON", std::move(text), id, x, y, cx, cy, BS_GROUPBOX);
}
// `extra` is or-ed onto the common single-line styles, so it can add a style but not take one
// away.
ControlTemplate edit(int id, int x, int y, int cx, DWORD extra = 0) {
  return visible_control("EDIT", "", id, x, y, cx, 12, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | extra);
}
// OK, Abort and Help in a row at `y`.
void add_buttons(DialogTemplate& d, int y) {
  // The row is symmetric about the middle, with gaps of 7 units: a dialog 200 wide gets buttons at
  // 27, 78 and 129, the last ending at 173. d.cx must be set before this call.
  d.controls.push_back(button(IDOK, "&Ok", d.cx / 2 - 73, y, 44, true));
  d.controls.push_back(button(IDCANCEL, "&Abort", d.cx / 2 - 22, y));
  d.controls.push_back(button(9, "&Help", d.cx / 2 + 29, y));
}

// Serves both kMessageDialog and kDiskDialog. The folder variant is 14 units taller and its text
// 16 shorter: the text then ends at 5 + 70 = 75, clear of the folder label at 78.
DialogTemplate message_dialog(bool with_folder) {
  DialogTemplate d = modal_dialog("", 172, with_folder ? 138 : 124);
  d.controls = {label("", 23, 5, 144, 101, with_folder ? 70 : 86), icon(1, 3, 6)};
  if (with_folder) {
    // The label must come directly before the edit field, because a static control's mnemonic
    // moves the focus to the control after it.
    d.controls.push_back(label("Disk &folder:", 23, 78, 144));
    d.controls.push_back(edit(103, 23, 88, 144));
  }
  return d;
}

// Each owner-drawn strip sits one unit below its own label: label 103 ends at 62 + 8 = 70 and
// strip 105 starts at 71; 104 and 106 repeat this 22 units lower. Abort is the sole ordinary
// button, centred at 200 / 2 - 22 = 78.
DialogTemplate progress_dialog() {
  DialogTemplate d = modal_dialog("Installing...", 200, 124);
  d.controls = {
      label("", 6, 4, 188, 101, 24),
      label("Installing:", 6, 30, 44),
      label("", 50, 30, 144, 107),
      label("", 6, 40, 188, 108),
      label("", 6, 50, 188, 109),
      label("", 6, 62, 90, 103),
      visible_control("BUTTON", "", 105, 6, 71, 145, 10, BS_OWNERDRAW),
      label("", 6, 84, 90, 104),
      visible_control("BUTTON", "", 106, 6, 93, 145, 10, BS_OWNERDRAW),
      button(IDCANCEL, "&Abort", 78, 106),
  };
  return d;
}

// The combo box's height of 60 includes its dropped list. That is why it may reach to 120, past
// the button row at 96 and the dialog's own height of 116: closed, it takes up just its edit line.
DialogTemplate group_dialog() {
  DialogTemplate d = modal_dialog("", 157, 116);
  d.controls = {
      icon(7, 6, 6, 103),
      label("", 28, 6, 123, 102, 40),
      label("&Group name:", 6, 50, 145),
      visible_control("COMBOBOX", "", 101, 6, 60, 145, 60, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP),
  };
  // This has to follow the assignment to d.controls, which would otherwise discard the buttons.
  // Coming last also puts them at the end of the tab order.
  add_buttons(d, 96);
  return d;
}

// The group box is only a frame, so its contents are placed by hand: it spans 32 to 72, and the
// label at 42 and the field at 52 to 64 lie inside. ES_UPPERCASE turns typed letters into
// capitals.
DialogTemplate directories_dialog() {
  DialogTemplate d = modal_dialog("", 200, 96);
  d.controls = {
      icon(1, 6, 6, 11),
      label("", 28, 6, 166, 101, 24),
      group_box("&Select directories:", 10, 4, 32, 192, 40),
      label("", 10, 42, 180, 102),
      edit(103, 10, 52, 180, ES_UPPERCASE),
  };
  add_buttons(d, 78);
  return d;
}

// BS_3STATE, unlike the automatic styles, does not change its own mark when clicked; the dialog
// procedure has to set it. The third state can show a choice that is only partly made.
DialogTemplate install_groups_dialog() {
  DialogTemplate d = modal_dialog("", 200, 100);
  d.controls = {
      icon(1, 6, 6, 11),
      label("", 28, 6, 166, 101, 24),
      group_box("Selection:", -1, 4, 32, 192, 22),
      label("", 10, 42, 180, 102),
      group_box("&Install:", 103, 4, 58, 192, 22),
      visible_control("BUTTON", "", 104, 10, 67, 130, 10, BS_3STATE | WS_TABSTOP),
      button(105, "Files...", 146, 65, 44),
  };
  add_buttons(d, 84);
  return d;
}

// Three columns with gaps of 6 units: a list from 6 to 86, the buttons from 92 to 144 and a list
// from 150 to 230. The buttons step by 16, so the four of them run from 44 to 106 beside lists
// that end at 104.
DialogTemplate file_selection_dialog() {
  DialogTemplate d = modal_dialog("", 236, 150);
  d.controls = {
      icon(1, 6, 6, 12),
      label("", 28, 6, 202, 101, 24),
      label("&Files:", 6, 34, 80),
      visible_control("LISTBOX", "", 102, 6, 44, 80, 60, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP),
      button(103, "A&dd -->", 92, 44, 52),
      button(104, "Add a&ll -->", 92, 60, 52),
      button(105, "<-- &Remove", 92, 76, 52),
      button(106, "<-- Remove all", 92, 92, 52),
      label("&Install files:", 150, 34, 80),
      visible_control("LISTBOX", "", 107, 150, 44, 80, 60, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP),
      label("Current file:", 6, 108, 60),
      label("", 6, 118, 110, 109),
      label("", 6, 126, 110, 110),
      label("Selected:", 150, 108, 60),
      label("", 150, 118, 80, 108),
      label("", 150, 126, 80, 111),
  };
  add_buttons(d, 134);
  return d;
}

// WS_GROUP on the first radio button opens the group and WS_GROUP on the check box closes it, so
// choosing one of 108 to 110 clears just the other two. The New and Old rows share the columns 60,
// 112 and 164 so that their values can be compared.
DialogTemplate overwrite_dialog() {
  DialogTemplate d = modal_dialog("File Exists", 220, 150);
  d.controls = {
      icon(4, 6, 6, 12),
      label("This file allready exists. Do you want to overwrite?", 28, 6, 186, -1, 16),
      label("", 28, 24, 186, 101),
      label("New:", 28, 36, 30), label("", 60, 36, 50, 102), label("", 112, 36, 50, 103), label("", 164, 36, 40, 104),
      label("Old:", 28, 46, 30), label("", 60, 46, 50, 105), label("", 112, 46, 50, 106), label("", 164, 46, 40, 107),
      visible_control("BUTTON", "Over&write", 108, 28, 62, 186, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP),
      visible_control("BUTTON", "Overwrite with &newer file only", 109, 28, 74, 186, 10, BS_AUTORADIOBUTTON),
      visible_control("BUTTON", "&Skip file", 110, 28, 86, 186, 10, BS_AUTORADIOBUTTON),
      visible_control("BUTTON", "Repeat for a&ll later files", 111, 28, 104, 186, 10, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP),
  };
  add_buttons(d, 128);
  return d;
}

}  // namespace

// The static initialiser runs once, on the first call, and its result is kept. Later calls return
// the same handle, and a failure is kept too: null is returned from then on without another try.
HINSTANCE register_resources() {
  static const HINSTANCE registered = []() -> HINSTANCE {
    // The module comes first because the dialogs are registered under its handle.
    const HINSTANCE instance = orv::resources::register_module(kModuleName, kStrings);
    if (instance == nullptr) return nullptr;
    const std::pair<int, DialogTemplate> dialogs[] = {
        {kMessageDialog, message_dialog(false)}, {kDiskDialog, message_dialog(true)},
        {kProgressDialog, progress_dialog()},    {kGroupDialog, group_dialog()},
        {kDirectoriesDialog, directories_dialog()}, {kInstallGroupsDialog, install_groups_dialog()},
        {kFileSelectionDialog, file_selection_dialog()}, {kOverwriteDialog, overwrite_dialog()},
    };
    // The first dialog that fails ends the loop, and the caller gets null although the strings and
    // earlier dialogs were already registered.
    for (const auto& [number, d] : dialogs) {
      if (!orv::dialogs::register_dialog(instance, MAKEINTRESOURCE(number), d)) return nullptr;
    }
    return instance;
  }();
  return registered;
}

}  // namespace orv::install::resources
