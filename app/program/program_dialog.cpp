/*
 * Runs the dialog that edits the play list. The check box and combo decide what the source list
 * offers, either files matching a pattern or a device's tracks; FillCombo must run before
 * FillSourceList, which reads the combo, and UpdateButtons follows changes to the lists. The
 * program list itself holds the working copy: each row's text is the entry and its item data a
 * drawing label. Ok writes it back to the caller's program, so a cancelled dialog leaves that
 * program as it was, though directory choices are stored at once.
 */
#include "app/program/program_dialog.h"

#include "app/config.h"
#include "app/dialogs/control_text.h"
#include "app/dialogs/dir_dialog.h"
#include "app/dialogs/dos_text.h"
#include "app/dialogs/file_dialog.h"
#include "app/dialogs/file_types.h"
#include "app/kinds.h"
#include "app/ui/messages.h"
#include "resources/pdeck/resources.h"

#include <platform/kernel.h>
#include <platform/mmsystem.h>
#include <platform/shell.h>

#include <cstdlib>

namespace orv::pdeck::program {
namespace {

using framework::TMessage;

constexpr UINT kFiles = FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_ARCH;

int count_of(HWND list) { return static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)); }
int selected(HWND list) { return static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0)); }

std::string directory_of(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace

ProgramDialog::ProgramDialog(framework::TWindowsObject* parent, ProgramDialogData& data)
    : HelpDialog(parent, resources::kProgramDialog, 6), data_(data) {
  dialogs::HandleMarkupItems(*this, colours_);
  // Buttons can send other notifications on the same id, so each action is tied to BN_CLICKED
  // alone.
  auto clicked = [this](int id, void (ProgramDialog::*action)()) {
    RespondToChild(id, [this, action](TMessage& m) {
      if (m.NotifyCode() == BN_CLICKED) (this->*action)();
    });
  };
  clicked(104, &ProgramDialog::AddSelected);
  clicked(103, &ProgramDialog::AddAll);
  clicked(102, &ProgramDialog::AddRandom);
  clicked(106, &ProgramDialog::DeleteSelected);
  clicked(130, &ProgramDialog::ChooseSourceDirectory);
  clicked(110, &ProgramDialog::Load);
  clicked(109, &ProgramDialog::Save);
  RespondToChild(105, [this](TMessage& m) {
    if (m.NotifyCode() != BN_CLICKED) return;
    SendDlgItemMessage(HWindow, kProgramList, LB_RESETCONTENT, 0, 0);
    UpdateButtons();
  });
  RespondToChild(kSourceList, [this](TMessage& m) {
    if (m.NotifyCode() == LBN_DBLCLK) AddSelected();
  });
  RespondToChild(kProgramList, [this](TMessage& m) {
    if (m.NotifyCode() == LBN_DBLCLK) DeleteSelected();
  });
  RespondToChild(kSourceModeCheck, [this](TMessage& m) {
    if (m.NotifyCode() != BN_CLICKED) return;
    FillCombo();
    FillSourceList();
    UpdateButtons();
  });
  RespondToChild(kSourceCombo, [this](TMessage& m) {
    if (m.NotifyCode() != CBN_SELCHANGE) return;
    FillSourceList();
    UpdateButtons();
  });
  RespondTo(WM_DROPFILES, &ProgramDialog::Dropped);
}

bool ProgramDialog::FileMode() const { return IsDlgButtonChecked(HWindow, kSourceModeCheck) != 0; }

void ProgramDialog::SetupWindow() {
  HelpDialog::SetupWindow();
  DragAcceptFiles(HWindow, TRUE);
  data_.source_directory = dialogs::Lower(data_.source_directory);
  // FillSourceList and SourceEntry join directory and name directly, so the backslash must be
  // there.
  AddBackslash(data_.source_directory);
  for (const std::string& entry : *data_.program) AddEntry(-1, entry);
  SendDlgItemMessage(HWindow, kSourceCombo, CB_SETITEMHEIGHT, 0, 25);
  SendDlgItemMessage(HWindow, kProgramList, LB_SETITEMHEIGHT, 0, 25);
  // Index -1 sets the height of the combo's selection field, not of its rows.
  SendDlgItemMessage(HWindow, kSourceCombo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 29);
  SendDlgItemMessage(HWindow, kSourceList, LB_SETCURSEL, 0, 0);
  SendDlgItemMessage(HWindow, kProgramList, LB_SETCURSEL, 0, 0);
  const bool devices = !data_.device_names.empty();
  // Set before FillCombo, which asks FileMode. Without devices file mode is forced and the box is
  // disabled below.
  CheckDlgButton(HWindow, kSourceModeCheck, data_.source_mode == 0 || !devices ? 1 : 0);
  SetDlgItemText(HWindow, 113, data_.source_directory.c_str());
  EnableWindow(GetDlgItem(HWindow, kSourceModeCheck), devices ? TRUE : FALSE);
  FillCombo();
  FillSourceList();
  UpdateButtons();
}

// Inserts one entry before the row at position, or at the end for -1. An entry without a caret is
// dropped, as SplitEntry could not take it apart.
void ProgramDialog::AddEntry(int position, const std::string& entry) {
  if (entry.find('^') == std::string::npos) return;
  const HWND list = GetDlgItem(HWindow, kProgramList);
  // Cut here already, so the row shows what SaveProgramFile will write: an entry of 300 characters
  // keeps 255.
  const std::string text = entry.substr(0, kMaxEntry);
  const auto at = SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(text.c_str()));
  if (at >= 0) SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(dialogs::NewLabel(EntryLabel(text))));
}

void ProgramDialog::FillCombo() {
  const HWND combo = GetDlgItem(HWindow, kSourceCombo);
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  const HINSTANCE instance = ui::MessageInstance();
  const bool files = FileMode();
  HelpContext = files ? 6 : 15;
  SetDlgItemText(HWindow, 131, ui::LoadText(instance, files ? 156 : 176).c_str());
  SetDlgItemText(HWindow, 114, ui::LoadText(instance, files ? 154 : 155).c_str());
  for (int id : {112, 113, 130}) ShowWindow(GetDlgItem(HWindow, id), files ? SW_SHOW : SW_HIDE);
  if (files) {
    dialogs::FillTypeCombo(combo, data_.media_filter);
    SendMessage(combo, CB_SETCURSEL, data_.file_type, 0);
    return;
  }
  for (std::size_t i = 0; i < data_.device_names.size(); ++i) {
    const std::string& name = data_.device_names[i];
    // Rows go in by index to stay level with device_names; a device without a label shows its name
    // twice.
    const std::string label = "@B" + name + "@T " + (i < data_.device_labels.size() ? data_.device_labels[i] : name);
    SendMessage(combo, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessage(combo, CB_SETITEMDATA, i, static_cast<LPARAM>(dialogs::NewLabel(label)));
  }
  SendMessage(combo, CB_SETCURSEL, 0, 0);
}

int ProgramDialog::TrackCountOf(const std::string& device) const {
  // With a CD as the current kind the count already in the dialog's data is used and no device is
  // opened.
  if (data_.kind == MCI_DEVTYPE_CD_AUDIO) return data_.track_count;
  dialogs::WaitCursor wait;
  MCI_OPEN_PARMS open{};
  open.lpstrDeviceType = device.c_str();
  if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open)) != 0) {
    return 1;
  }
  MCI_STATUS_PARMS status{};
  // Preset so that a query which writes nothing yields one track, the same answer as a failed
  // open.
  status.dwReturn = 1;
  status.dwItem = MCI_STATUS_NUMBER_OF_TRACKS;
  mciSendCommand(open.wDeviceID, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&status));
  mciSendCommand(open.wDeviceID, MCI_CLOSE, MCI_WAIT, 0);
  return static_cast<int>(status.dwReturn);
}

void ProgramDialog::FillSourceList() {
  const HWND list = GetDlgItem(HWindow, kSourceList);
  const HWND combo = GetDlgItem(HWindow, kSourceCombo);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  const auto sel = SendMessage(combo, CB_GETCURSEL, 0, 0);
  const std::string text = dialogs::ComboItemText(combo, static_cast<int>(sel < 0 ? 0 : sel));
  if (FileMode()) {
    dialogs::WaitCursor wait;
    orv::dos::FindData found;
    orv::dos::FindHandle search = orv::dos::find_first(data_.source_directory + text, kFiles, found);
    for (bool more = search != nullptr; more; more = orv::dos::find_next(search, found)) {
      if ((found.attributes & FA_DIREC) == 0) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(found.name.c_str()));
    }
    orv::dos::find_close(search);
    orv::dos::clear_last_error();
  } else if (!text.empty()) {
    const int tracks = TrackCountOf(text);
    for (int i = 1; i <= tracks; ++i) {
      const std::string track = "Track " + std::to_string(i);
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(track.c_str()));
    }
  }
  SendMessage(list, LB_SETCURSEL, 0, 0);
}

// Must follow every change to either list: adding needs a source row, while deleting, clearing and
// saving need a program row.
void ProgramDialog::UpdateButtons() {
  const bool sources = count_of(GetDlgItem(HWindow, kSourceList)) > 0;
  const bool entries = count_of(GetDlgItem(HWindow, kProgramList)) > 0;
  for (int id : {101, 102, 103, 104}) EnableWindow(GetDlgItem(HWindow, id), sources ? TRUE : FALSE);
  for (int id : {105, 106, 108, 109}) EnableWindow(GetDlgItem(HWindow, id), entries ? TRUE : FALSE);
}

std::string ProgramDialog::SourceEntry(int item) const {
  if (FileMode()) return dialogs::Upper("file^" + data_.source_directory + dialogs::ListItemText(GetDlgItem(HWindow, kSourceList), item));
  const HWND combo = GetDlgItem(HWindow, kSourceCombo);
  const auto sel = SendMessage(combo, CB_GETCURSEL, 0, 0);
  // Rows count from 0 and tracks from 1, so the first row of cdaudio gives cdaudio^1.
  return dialogs::ComboItemText(combo, static_cast<int>(sel < 0 ? 0 : sel)) + "^" + std::to_string(item + 1);
}

// Puts the entry before the selected program row, or at the end when none is selected.
void ProgramDialog::AddSelected() {
  const int item = selected(GetDlgItem(HWindow, kSourceList));
  if (item < 0) return;
  const HWND program = GetDlgItem(HWindow, kProgramList);
  const int at = selected(program);
  AddEntry(at, SourceEntry(item));
  if (at < 0) SendMessage(program, LB_SETCURSEL, 0, 0);
  UpdateButtons();
}

void ProgramDialog::AddAll() {
  const HWND program = GetDlgItem(HWindow, kProgramList);
  const int n = count_of(GetDlgItem(HWindow, kSourceList));
  const int at = selected(program);
  // Moving the position on by i keeps the source order: with row 2 selected, three entries land in
  // rows 2, 3 and 4 and the old row 2 becomes row 5.
  for (int i = 0; i < n; ++i) AddEntry(at < 0 ? -1 : at + i, SourceEntry(i));
  if (at < 0) SendMessage(program, LB_SETCURSEL, 0, 0);
  UpdateButtons();
}

// Appends every source row once in random order. data_.draw can replace std::rand; an empty list
// does not reach the division, because RandomOrder returns before it draws.
void ProgramDialog::AddRandom() {
  const int n = count_of(GetDlgItem(HWindow, kSourceList));
  const auto draw = data_.draw ? data_.draw : [](int k) { return std::rand() % k; };
  for (int i : RandomOrder(n, draw)) AddEntry(-1, SourceEntry(i));
  UpdateButtons();
}

void ProgramDialog::DeleteSelected() {
  const HWND program = GetDlgItem(HWindow, kProgramList);
  const int at = selected(program);
  if (at < 0) return;
  SendMessage(program, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
  const int n = count_of(program);
  // The selection stays at the same index, now the next entry, or moves to the new last row:
  // deleting row 4 of 0..4 selects row 3.
  if (n > 0) SendMessage(program, LB_SETCURSEL, static_cast<WPARAM>(at < n ? at : n - 1), 0);
  UpdateButtons();
}

void ProgramDialog::ChooseSourceDirectory() {
  std::string dir = data_.source_directory;
  if (!dialogs::ExecDirDialog(this, dir, 0, dialogs::FD_HELP, HelpContext)) return;
  data_.source_directory = dir;
  SetDlgItemText(HWindow, 113, dir.c_str());
  FillSourceList();
  UpdateButtons();
}

void ProgramDialog::Load() {
  std::string path = *data_.program_directory;
  if (!dialogs::ExecFileDialog(this, path, 146, "*.pgm|*.*", 57, nullptr, HelpContext)) return;
  *data_.program_directory = directory_of(path);
  // Read into a local first, so a file that fails or has the wrong signature leaves the list as it
  // is; one cut short still replaces it with the entries read.
  Program loaded;
  const LoadResult r = LoadProgramFile(HWindow, path, loaded);
  if (r == LoadResult::not_a_program || r == LoadResult::failed) return;
  SendDlgItemMessage(HWindow, kProgramList, LB_RESETCONTENT, 0, 0);
  for (const std::string& entry : loaded) AddEntry(-1, entry);
  SendDlgItemMessage(HWindow, kProgramList, LB_SETCURSEL, 0, 0);
  UpdateButtons();
}

void ProgramDialog::Save() {
  std::string path = *data_.program_directory;
  if (!dialogs::ExecFileDialog(this, path, 147, "*.pgm|*.*", 63, nullptr, HelpContext)) return;
  if (ui::AskOverwrite(HWindow, path)) return;
  *data_.program_directory = directory_of(path);
  SaveProgramFile(path, ProgramTexts());
}

void ProgramDialog::Dropped(TMessage& msg) {
  const auto drop = reinterpret_cast<HDROP>(msg.WParam);
  const HWND program = GetDlgItem(HWindow, kProgramList);
  const int sel = selected(program);
  // Dropped files go after the selected row, or to the top with none selected. With row 2
  // selected, two files take rows 3 and 4, and row 4 ends up selected.
  int at = sel < 0 ? 0 : sel + 1;
  const UINT n = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < n; ++i) {
    char path[256] = {};
    DragQueryFile(drop, i, path, sizeof path);
    AddEntry(at++, std::string("file^") + path);
  }
  // Frees the memory Windows allocated for the drop; the handle must not be used after it.
  DragFinish(drop);
  if (n > 0) SendMessage(program, LB_SETCURSEL, static_cast<WPARAM>(at - 1), 0);
  UpdateButtons();
}

// Takes the entries from the rows' texts, not their labels, in list order; Save and Ok both rely
// on it.
std::vector<std::string> ProgramDialog::ProgramTexts() const {
  const HWND program = GetDlgItem(HWindow, kProgramList);
  std::vector<std::string> texts;
  for (int i = 0, n = count_of(program); i < n; ++i) texts.push_back(dialogs::ListItemText(program, i));
  return texts;
}

void ProgramDialog::Ok(TMessage& msg) {
  // Nothing is written back if closing is refused.
  if (!CanClose()) return;
  *data_.program = ProgramTexts();
  // In device mode the combo's index is a device, not a file type, so file_type keeps its earlier
  // value.
  if (FileMode()) {
    const auto sel = SendDlgItemMessage(HWindow, kSourceCombo, CB_GETCURSEL, 0, 0);
    data_.file_type = static_cast<std::uint16_t>(sel < 0 ? 0 : sel);
  }
  data_.source_mode = FileMode() ? 0 : 1;
  HelpDialog::Ok(msg);
}

}  // namespace orv::pdeck::program
