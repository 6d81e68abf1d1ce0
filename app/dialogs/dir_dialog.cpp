/*
 * Lets the user choose a directory from a tree list and a drive list. The inherited CurrentDir is
 * the shared state: the handlers change it and refill the tree, and Ok turns it into the result.
 * When the tree cannot be filled for a directory, setup and the tree handler go on with the
 * Windows directory.
 */
#include "app/dialogs/dir_dialog.h"

#include "app/dialogs/control_text.h"
#include "app/dialogs/dialog_controls.h"
#include "app/dialogs/dos_text.h"
#include "resources/pdeck/resources.h"

#include <platform/kernel.h>

namespace orv::pdeck::dialogs {

using framework::TMessage;

DirDialog::DirDialog(framework::TWindowsObject* parent, const std::string& path, UINT caption_id, std::uint8_t flags,
                     std::uint32_t helpContext)
    : ListDialog(parent, resources::kDirDialog, helpContext), caption_id_(caption_id) {
  CurrentDir = path.substr(0, 255);
  Flags = flags;
  new DropComboBox(this, kDriveCombo);
  RespondToChild(kDirList, [this](TMessage& m) {
    if (m.NotifyCode() == LBN_DBLCLK) EnterSelected();
  });
  RespondToChild(kDriveCombo, [this](TMessage& m) {
    // Acting when the list closes means that moving through the drives with the arrow keys does
    // not read each one.
    if (m.NotifyCode() == CBN_CLOSEUP) DriveClosed();
  });
}

void DirDialog::SetupWindow() {
  ListDialog::SetupWindow();
  // Upper case is needed because SelectCurrentDrive compares the drive letter exactly with the
  // combo's A to Z.
  CurrentDir = StripBackslash(Upper(CurrentDir));
  if ((Flags & FD_HELP) == 0) ShowWindow(GetDlgItem(HWindow, ui::kHelpButton), SW_HIDE);
  SetTitleFrom(caption_id_);
  FillDriveCombo(GetDlgItem(HWindow, kDriveCombo));
  if (CurrentDir.empty()) CurrentDir = WindowsDirectory();
  const bool filled = FillDirList(*this);
  if (!filled) CurrentDir = WindowsDirectory();
  // This follows the fallback, so the combo shows the drive of the directory that is really used.
  SelectCurrentDrive(*this);
  if (!filled) FillDirList(*this);
}

void DirDialog::EnterSelected() {
  WaitCursor wait;
  const HWND list = GetDlgItem(HWindow, kDirList);
  // With nothing selected CurrentDir stays, and the same tree is read again.
  if (SendMessage(list, LB_GETCURSEL, 0, 0) >= 0) CurrentDir = ListSelection(list);
  if (!FillDirList(*this)) {
    CurrentDir = WindowsDirectory();
    FillDirList(*this);
  }
  InvalidateRect(list, nullptr, TRUE);
}

void DirDialog::DriveClosed() {
  WaitCursor wait;
  if (EnterSelectedDrive(*this)) FillDirList(*this);
}

void DirDialog::Ok(TMessage&) {
  const int focus = FocusedControl(HWindow);
  if (focus == kDirList) return EnterSelected();
  if (focus == kDriveCombo) {
    // Closing an open list brings CBN_CLOSEUP, so the drive change itself happens in DriveClosed.
    SendDlgItemMessage(HWindow, kDriveCombo, CB_SHOWDROPDOWN, FALSE, 0);
    return;
  }
  CurrentDir = Lower(JoinPath(CurrentDir, ""));
  CloseWindow(IDOK);
}

void DirDialog::CloseWindow(int code) {
  EndCode = code;
  ListDialog::CloseWindow(code);
}

bool ExecDirDialog(framework::TWindowsObject* parent, std::string& path, UINT caption_id, std::uint8_t flags,
                   std::uint32_t helpContext) {
  auto* d = new DirDialog(parent, path, caption_id, flags, helpContext);
  const bool chosen = d->Execute() == IDOK;
  // Copied before the delete, and a cancelled dialog leaves the caller's path alone.
  if (chosen) path = d->CurrentDir;
  delete d;
  orv::dos::clear_last_error();
  return chosen;
}

}  // namespace orv::pdeck::dialogs
