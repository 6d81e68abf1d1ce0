/*
 * Lets the user pick or type a file name, browse directories and drives, filter by pattern, delete
 * a file or step to a numbered neighbour. The inherited CurrentDir and FileName are the shared
 * state: SetupWindow splits the given path into them, and the handlers change them and refill the
 * lists. When a file is chosen, CurrentDir stops being a directory and takes the file's whole
 * path, which ExecFileDialog copies out. What Ok does depends on the control with the focus.
 */
#include "app/dialogs/file_dialog.h"

#include "app/dialogs/control_text.h"
#include "app/dialogs/dialog_controls.h"
#include "app/dialogs/dos_text.h"
#include "app/dialogs/file_types.h"
#include "app/ui/messages.h"
#include "resources/pdeck/resources.h"

#include <platform/kernel.h>

#include <strings.h>

#include <cctype>
#include <cstdlib>

namespace orv::pdeck::dialogs {
namespace {

using framework::TMessage;

std::string window_text(HWND w, int limit) {
  // The extra place is for the NUL that GetWindowText writes; the next line cuts the text to the
  // length it returns.
  std::string text(static_cast<std::size_t>(limit) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowText(w, text.data(), limit + 1)));
  return text;
}

// Hidden, system and read-only files are included, while FA_DIREC is left out.
constexpr UINT kFiles = FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_ARCH;

}  // namespace

FileDialog::FileDialog(framework::TWindowsObject* parent, const std::string& path, UINT caption_id,
                       std::string type_list, std::uint8_t flags, std::uint16_t type_index,
                       std::uint32_t helpContext)
    : ListDialog(parent, resources::kFileDialog, helpContext),
      TypeList(std::move(type_list)),
      TypeIndex(type_index),
      caption_id_(caption_id) {
  // Until SetupWindow splits it, this holds the whole path, with the file name or pattern still
  // attached.
  CurrentDir = path.substr(0, 255);
  Flags = flags;
  new FocusButton(this, IDOK);
  new DropComboBox(this, kDriveCombo);
  new DropComboBox(this, kTypeCombo);
  RespondToChild(kFileList, [this](TMessage& m) {
    if (m.NotifyCode() == LBN_SELCHANGE) {
      SetDlgItemText(HWindow, kFileNameEdit, ListSelection(GetDlgItem(HWindow, kFileList)).c_str());
    } else if (m.NotifyCode() == LBN_DBLCLK) {
      // The double click has put the focus in the file list, so Ok takes the branch that reads the
      // selected entry.
      SendMessage(HWindow, WM_COMMAND, IDOK, 0);
    }
  });
  RespondToChild(kDirList, [this](TMessage& m) {
    if (m.NotifyCode() == LBN_DBLCLK) EnterSelectedDirectory();
  });
  RespondToChild(kDriveCombo, [this](TMessage& m) {
    if (m.NotifyCode() == CBN_CLOSEUP) DriveClosed();
  });
  RespondToChild(kTypeCombo, [this](TMessage& m) {
    if (m.NotifyCode() == CBN_CLOSEUP) TypeClosed();
  });
  RespondToChild(kPlusButton, [this](TMessage& m) {
    if (m.NotifyCode() == BN_CLICKED) IndexedName(kPlusButton);
  });
  RespondToChild(kMinusButton, [this](TMessage& m) {
    if (m.NotifyCode() == BN_CLICKED) IndexedName(kMinusButton);
  });
  RespondToChild(kDeleteButton, [this](TMessage& m) {
    if (m.NotifyCode() == BN_CLICKED) DeleteSelected();
  });
}

void FileDialog::SetupWindow() {
  ListDialog::SetupWindow();
  std::string dir, name, ext;
  SplitPath(Upper(CurrentDir), dir, name, ext);
  CurrentDir = dir;
  FileName = name + ext;
  const std::pair<int, std::uint8_t> optional[] = {
      {kPlusButton, FD_PLUS}, {kMinusButton, FD_MINUS}, {ui::kHelpButton, FD_HELP}, {kDeleteButton, FD_DELETE}};
  for (const auto& [id, bit] : optional) {
    if ((Flags & bit) == 0) ShowWindow(GetDlgItem(HWindow, id), SW_HIDE);
  }
  SetTitleFrom(caption_id_);
  // The combo needs its entries before TypeIndex can be selected, and FillFileList at the end does
  // nothing without a selected type.
  FillTypeCombo(GetDlgItem(HWindow, kTypeCombo), TypeList);
  FillDriveCombo(GetDlgItem(HWindow, kDriveCombo));
  SendDlgItemMessage(HWindow, kTypeCombo, CB_SETCURSEL, TypeIndex, 0);
  // A path without a directory part, such as *.MID, starts in the Windows directory.
  if (CurrentDir.empty()) CurrentDir = WindowsDirectory();
  const bool filled = FillDirList(*this);
  if (!filled) CurrentDir = WindowsDirectory();
  SetDlgItemText(HWindow, kFileNameEdit, FileName.c_str());
  SelectCurrentDrive(*this);
  // A list filled for this very directory would come out the same: a large folder is read once less.
  if (!filled) FillDirList(*this);
  FillFileList();
}

std::string FileDialog::SelectedPattern() const { return ComboSelection(GetDlgItem(HWindow, kTypeCombo)); }

void FileDialog::FillFileList() {
  const HWND list = GetDlgItem(HWindow, kFileList);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  InvalidateRect(list, nullptr, TRUE);
  if (SendDlgItemMessage(HWindow, kTypeCombo, CB_GETCURSEL, 0, 0) < 0) return;
  // A pattern in FileName wins over the type combo. With SONG.MID in FileName and *.MID selected,
  // the list shows *.MID.
  const std::string pattern = HasWildcard(FileName) ? FileName : SelectedPattern();
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  orv::dos::FindData found;
  orv::dos::FindHandle search = orv::dos::find_first(JoinPath(CurrentDir, pattern), kFiles, found);
  for (bool more = search != nullptr; more; more = orv::dos::find_next(search, found)) {
    if ((found.attributes & FA_DIREC) != 0) continue;
    const FileType* t = TypeOfName(found.name);
    const std::string label = std::string("@B") + (t != nullptr ? t->bitmap : "") + "@T " + found.name;
    // The string is the bare name, so a selection can be used directly as a file name; the markup
    // stays in the item data.
    const auto at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.name.c_str()));
    if (at >= 0) SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(NewLabel(label)));
  }
  orv::dos::find_close(search);
  orv::dos::clear_last_error();
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  // Selecting by message sends no LBN_SELCHANGE, so the first file is highlighted while the name
  // edit keeps its text.
  SendMessage(list, LB_SETCURSEL, 0, 0);
}

void FileDialog::RefillBoth() {
  // The tree comes first because it may replace CurrentDir, and FillFileList searches whatever
  // CurrentDir then holds.
  if (!FillDirList(*this)) {
    CurrentDir = WindowsDirectory();
    FillDirList(*this);
  }
  FillFileList();
}

void FileDialog::EnterSelectedDirectory() {
  WaitCursor wait;
  const HWND list = GetDlgItem(HWindow, kDirList);
  if (SendMessage(list, LB_GETCURSEL, 0, 0) < 0) return;
  CurrentDir = ListSelection(list);
  RefillBoth();
  InvalidateRect(list, nullptr, TRUE);
}

void FileDialog::DriveClosed() {
  WaitCursor wait;
  if (EnterSelectedDrive(*this)) RefillBoth();
}

void FileDialog::TypeClosed() {
  const auto sel = SendDlgItemMessage(HWindow, kTypeCombo, CB_GETCURSEL, 0, 0);
  // TypeIndex is unsigned, so a missing selection is stored as 0; -1 would become 65535.
  TypeIndex = static_cast<std::uint16_t>(sel < 0 ? 0 : sel);
  // The pattern replaces FileName, so one typed earlier no longer overrides the chosen type.
  FileName = SelectedPattern();
  SetDlgItemText(HWindow, kFileNameEdit, FileName.c_str());
  FillFileList();
}

// Gives an extension only when the name has none and both FD_NEWFILE and FD_ADDEXT are set. It is
// the selected pattern from its first dot on: *.MID gives .MID, while *.* gives nothing, because a
// wildcard cannot be part of a file name.
std::string FileDialog::AddedExtension(const std::string& ext) const {
  if (!ext.empty() || (Flags & FD_NEWFILE) == 0 || (Flags & FD_ADDEXT) == 0) return {};
  const std::string pattern = SelectedPattern();
  const std::size_t dot = pattern.find('.');
  if (dot == std::string::npos) return {};
  const std::string tail = pattern.substr(dot);
  return HasWildcard(tail) ? std::string() : tail;
}

// The dialog stays open with the focus in the name edit, so the user can correct the name at once.
void FileDialog::Fail(UINT text, UINT caption, const std::string& arg) {
  MessageBeep(MB_ICONHAND);
  const std::vector<ui::MessageArg> args{arg};
  ui::ShowMessage(HWindow, text, caption, MB_OK | MB_ICONHAND, &args);
  SetFocus(GetDlgItem(HWindow, kFileNameEdit));
}

void FileDialog::Ok(TMessage&) {
  const int focus = FocusedControl(HWindow);
  if (focus == kDirList) return EnterSelectedDirectory();
  if (focus == kTypeCombo || focus == kDriveCombo) {
    // Closing an open list brings CBN_CLOSEUP, and DriveClosed or TypeClosed does the work.
    SendDlgItemMessage(HWindow, focus, CB_SHOWDROPDOWN, FALSE, 0);
    return;
  }
  std::string ext;
  if (focus == kFileList) {
    const HWND list = GetDlgItem(HWindow, kFileList);
    if (SendMessage(list, LB_GETCURSEL, 0, 0) < 0) return;
    // This name came from a search, so it skips the existence test and the added extension below.
    FileName = ListSelection(list);
  } else {
    const std::string typed = window_text(GetDlgItem(HWindow, kFileNameEdit), 255);
    const std::string full = orv::dos::full_dos_path(typed);
    if (full.empty()) return;
    std::string dir, name;
    SplitPath(full, dir, name, ext);
    FileName = name + ext;
    SetDlgItemText(HWindow, kFileNameEdit, FileName.c_str());
    // The lists are read again only for another directory. Case is ignored, because C:\MUSIC and
    // c:\music are the same place.
    if (strcasecmp(dir.c_str(), CurrentDir.c_str()) != 0) {
      // Entered before CurrentDir changes, so a directory that does not exist leaves CurrentDir
      // and the lists as they were.
      if (!orv::dos::set_current_directory(dir)) {
        orv::dos::clear_last_error();
        return;
      }
      CurrentDir = dir;
      RefillBoth();
      InvalidateRect(HWindow, nullptr, TRUE);
    }
    // A pattern only filters the list, and an empty name only changes the directory; in both cases
    // the dialog stays open.
    if (HasWildcard(FileName)) return FillFileList();
    if (FileName.empty()) return;
    orv::dos::FindData found;
    // FA_ANYFILE finds directories too, so a typed C:\MUSIC is opened below and not returned as a
    // file.
    const bool there = FindsAny(full, FA_ANYFILE, &found);
    if (!there && (Flags & FD_NEWFILE) == 0) return Fail(32529, 32528, FileName);
    if (there && (found.attributes & FA_DIREC) != 0) {
      CurrentDir = StripBackslash(full);
      FileName.clear();
      SetDlgItemText(HWindow, kFileNameEdit, "");
      RefillBoth();
      return;
    }
    FileName += AddedExtension(ext);
  }
  CurrentDir = Lower(JoinPath(CurrentDir, FileName));
  CloseWindow(IDOK);
}

void FileDialog::IndexedName(int button) {
  std::string dir, name, ext;
  SplitPath(window_text(GetDlgItem(HWindow, kFileNameEdit), 127), dir, name, ext);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // The scan keeps at least the first character as the stem: 123 splits into 1 and 23. A name
  // without digits at its end counts from 0, so SONG steps up to SONG1.
  std::size_t cut = name.size();
  while (cut > 1 && std::isdigit(static_cast<unsigned char>(name[cut - 1]))) --cut;
  long index = cut < name.size() ? std::strtol(name.c_str() + cut, nullptr, 10) : 0;
  name.resize(cut);
  index += button == kPlusButton ? 1 : -1;
  const std::string in_folder = JoinPath(CurrentDir, "");
  if (HasWildcard(name)) return;
  const std::string digits = std::to_string(index);
  if ((Flags & FD_NEWFILE) != 0) {
    // Stem and number must fit the eight characters of a DOS name: SONGBOO9 steps to 10, so the
    // stem is cut to six and gives SONGBO10.
    if (name.size() + digits.size() > 8) name.resize(digits.size() >= 8 ? 0 : 8 - digits.size());
    CurrentDir = Lower(in_folder + name + digits + (ext.empty() ? AddedExtension(ext) : ext));
    CloseWindow(button);
    return;
  }
  // A stem of eight characters leaves no room for a digit.
  if (name.size() >= 8) return Fail(32616, 32617, name);
  // The number has lost its leading zeros, so each width is tried, shortest first. SONG007 stepped
  // up looks for SONG8, SONG08, SONG008 and SONG0008 and takes the first that exists.
  for (std::string zeros; name.size() + zeros.size() + digits.size() <= 8; zeros += '0') {
    const std::string path = in_folder + name + zeros + digits + ext;
    if (FindsAny(path, kFiles)) {
      CurrentDir = Lower(path);
      CloseWindow(button);
      return;
    }
  }
  Fail(32618, 32619, name);
}

void FileDialog::DeleteSelected() {
  const HWND list = GetDlgItem(HWindow, kFileList);
  if (SendMessage(list, LB_GETCURSEL, 0, 0) < 0 || SendMessage(list, LB_GETCOUNT, 0, 0) <= 0) return;
  const std::string name = ListSelection(list);
  const std::vector<ui::MessageArg> args{name};
  if (ui::ShowMessage(HWindow, 32620, 32621, MB_YESNO | MB_ICONQUESTION, &args) != IDYES) return;
  const std::string path = JoinPath(CurrentDir, name);
  // DOS refuses to delete a read-only file, so the attribute is cleared first, once the user has
  // agreed. If the attributes cannot be read, the delete is still tried and its own result
  // decides.
  if (const std::optional<UINT> a = orv::dos::get_attributes(path); a && (*a & FA_RDONLY) != 0) {
    orv::dos::set_attributes(path, *a & ~FA_RDONLY);
  }
  const bool deleted = orv::dos::delete_file(path);
  orv::dos::clear_last_error();
  if (!deleted) {
    MessageBeep(MB_ICONHAND);
    ui::ShowMessage(HWindow, 32622, 32623, MB_OK | MB_ICONHAND, &args);
    return;
  }
  FillFileList();
}

void FileDialog::CloseWindow(int code) {
  EndCode = code;
  ListDialog::CloseWindow(code);
}

bool ExecFileDialog(framework::TWindowsObject* parent, std::string& path, UINT caption_id, const std::string& type_list,
                    std::uint8_t flags, std::uint16_t* type_index, std::uint32_t helpContext) {
  auto* d = new FileDialog(parent, path, caption_id, type_list, flags, type_index != nullptr ? *type_index : 0,
                           helpContext);
  const int code = d->Execute();
  // The plus and minus buttons close the dialog with their own ids and count as a choice just as
  // IDOK does.
  const bool chosen = code == IDOK || code == kPlusButton || code == kMinusButton;
  if (chosen) path = d->CurrentDir;
  // Handed back after a cancel too, so the caller learns which type was selected last.
  if (type_index != nullptr) *type_index = d->TypeIndex;
  delete d;
  orv::dos::clear_last_error();
  return chosen;
}

}  // namespace orv::pdeck::dialogs
