/*
 * Fills and reads the directory tree and drive combo that two dialogs share, with the dialog's
 * CurrentDir as the common state. FillDirList shows CurrentDir between its ancestors and its
 * subdirectories, and the drive functions keep the combo and CurrentDir in step. Each entry has
 * two texts: a plain string that the callers read back, and a markup label in its item data. The
 * combo must be filled before a drive can be selected in it.
 */
#include "app/dialogs/dir_list.h"

#include "app/dialogs/control_text.h"
#include "app/dialogs/dos_text.h"
#include "app/ui/messages.h"

#include <platform/kernel.h>

#include <cstdio>

namespace orv::pdeck::dialogs {
namespace {

std::string dir_label(const std::string& indent, const char* bitmap, const std::string& name) {
  return "@T" + indent + "@B" + bitmap + "@T " + name;
}

int components(const std::string& dir) {
  int n = 1;
  for (std::size_t i = 3; i < dir.size(); ++i) n += dir[i] == '\\';
  return dir.size() > 3 ? n + 1 : n;
}

}  // namespace

ListDialog::ListDialog(framework::TWindowsObject* parent, LPCSTR templateName, std::uint32_t helpContext)
    : HelpDialog(parent, templateName, helpContext) {
  HandleMarkupItems(*this, Colours);
}

void ListDialog::SetTitleFrom(UINT caption_id) {
  const std::string title = caption_id == 0 ? std::string() : ui::LoadText(ui::MessageInstance(), caption_id);
  SetWindowText(HWindow, title.c_str());
}

bool FillDirList(ListDialog& dialog) {
  const HWND d = dialog.HWindow;
  if (HWND path = GetDlgItem(d, kPathText)) SetWindowText(path, Lower(dialog.CurrentDir).c_str());
  const HWND list = GetDlgItem(d, kDirList);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  InvalidateRect(list, nullptr, TRUE);
  // Entering the directory doubles as the test that it is there. The list is already empty at this
  // point, so after false the caller has to set another CurrentDir and fill again.
  if (!orv::dos::set_current_directory(dialog.CurrentDir)) {
    orv::dos::clear_last_error();
    return false;
  }
  const std::string& dir = dialog.CurrentDir;
  const int count = components(dir);
  // Two spaces for each level: in C:\MUSIC\MIDI the subdirectories get 6, MIDI 4, MUSIC 2 and the
  // root none.
  std::string indent(static_cast<std::size_t>(2 * count), ' ');
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  orv::dos::FindData found;
  orv::dos::FindHandle search = orv::dos::find_first(JoinPath(dir, "*.*"), FA_DIREC, found);
  for (bool more = search != nullptr; more; more = orv::dos::find_next(search, found)) {
    // The search can return plain files as well. The dot test drops the entries . and .. along
    // with other names that start with a dot.
    if ((found.attributes & FA_DIREC) == 0 || found.name.empty() || found.name[0] == '.') continue;
    const std::string entry = JoinPath(dir, found.name);
    // The string is the full path, so a selected entry can become CurrentDir as it is, whatever
    // its level.
    const auto at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    if (at >= 0) {
      SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at),
                  static_cast<LPARAM>(NewLabel(dir_label(indent, "DR_DIRCLOSED", found.name))));
    }
  }
  orv::dos::find_close(search);
  std::string path = dir;
  // The first pass of the loop is CurrentDir itself, and the ancestors after it get the other
  // bitmap.
  const char* bitmap = "DR_DIRCUROPEN";
  // Walks up from CurrentDir and inserts each level at index 0, above the deeper ones.
  // LB_INSERTSTRING does not sort, so the order of the tree holds.
  while (path.size() > 3) {
    indent.resize(indent.size() - 2);
    const std::size_t cut = path.find_last_of('\\');
    SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(path.c_str()));
    SendMessage(list, LB_SETITEMDATA, 0, static_cast<LPARAM>(NewLabel(dir_label(indent, bitmap, path.substr(cut + 1)))));
    path = path.substr(0, cut);
    bitmap = "DR_DIROPEN";
  }
  const std::string root = path.substr(0, 2) + "\\";
  SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(root.c_str()));
  SendMessage(list, LB_SETITEMDATA, 0,
              static_cast<LPARAM>(NewLabel(dir_label("", dir.size() <= 3 ? "DR_DIRCUROPEN" : "DR_DIROPEN", root))));
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  // The path fills the indices 0 to count - 1, so this selects CurrentDir.
  SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(count - 1), 0);
  orv::dos::clear_last_error();
  return true;
}

void FillDriveCombo(HWND combo) {
  for (int drive = 0; drive < 26; ++drive) {
    const UINT type = GetDriveType(drive);
    UINT text = 0;
    const char* bitmap = nullptr;
    if (type == DRIVE_REMOVABLE) {
      text = 32521;
      bitmap = "DR_FLOPPY";
    } else if (type == DRIVE_FIXED) {
      text = 32520;
      bitmap = "DR_HARDDISK";
    } else if (type == DRIVE_REMOTE) {
      text = 32522;
      bitmap = "DR_CDROM";
    } else {
      // Skipped drives leave no gap, so a combo index is not a drive number and the letter must be
      // read from the entry.
      continue;
    }
    const std::string letter(1, static_cast<char>('A' + drive));
    const std::string label =
        std::string("@B") + bitmap + "@T " + letter + ":" + ui::LoadText(ui::MessageInstance(), text);
    const auto at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(letter.c_str()));
    if (at >= 0) SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(NewLabel(label)));
  }
  orv::dos::clear_last_error();
}

void SelectCurrentDrive(ListDialog& dialog) {
  const HWND combo = GetDlgItem(dialog.HWindow, kDriveCombo);
  if (dialog.CurrentDir.empty()) return;
  // An index past the last entry gives an empty text and ends the search. Without a match the
  // selection stays as it was.
  for (int i = 0; i <= 26; ++i) {
    const std::string letter = ComboItemText(combo, i);
    if (letter.empty()) break;
    if (letter[0] == dialog.CurrentDir[0]) {
      SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
}

bool EnterSelectedDrive(ListDialog& dialog) {
  const std::string letter = ComboSelection(GetDlgItem(dialog.HWindow, kDriveCombo));
  const std::optional<std::string> dir = letter.empty() ? std::nullopt : orv::dos::current_directory(letter[0]);
  orv::dos::clear_last_error();
  if (!dir) {
    SelectCurrentDrive(dialog);
    return false;
  }
  dialog.CurrentDir = *dir;
  return true;
}

}  // namespace orv::pdeck::dialogs
