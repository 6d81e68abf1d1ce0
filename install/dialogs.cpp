/*
 * Shows the installer's dialogs and stores the user's answers in the Installer the caller passes.
 * A dialog procedure receives its pointer at WM_INITDIALOG, keeps it under DWL_USER and reads it
 * back for later messages. The modal dialogs end through EndDialog, and their run functions
 * compare the result with IDOK. The progress dialog is modeless, so update_progress has to pump
 * messages itself before the bars are painted or an Abort click is seen. Dialogs with a varying
 * number of rows clone template controls, and the control ids encode the row.
 */
#include "install/dialogs.h"

#include "install/copy_rules.h"
#include "install/group_items.h"
#include "install/install_message.h"
#include "install/text.h"
#include "resources/install/resources.h"

#include <platform/controls.h>
#include <platform/dialogs.h>
#include <platform/gdi.h>
#include <platform/kernel.h>
#include <platform/resources.h>
#include <platform/user_gui.h>

#include <algorithm>

namespace orv::install {

namespace {

// Gives null until WM_INITDIALOG has stored the pointer, so procedures that need it during that
// message take it from lParam instead.
Installer* from(HWND dialog) { return reinterpret_cast<Installer*>(GetWindowLongPtr(dialog, DWL_USER)); }

std::string load(const Installer& installer, UINT id) { return orv::resources::load_string(installer.instance, id); }

std::string text_of(HWND dialog, int id) {
  // The zeroed buffer makes a failed read come back as an empty string. Text longer than 255
  // characters is cut.
  char text[256] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// Every dialog is centred on the screen when it is set up.
void centre(HWND dialog) {
  RECT r{};
  GetWindowRect(dialog, &r);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  MoveWindow(dialog, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, TRUE);
}

// GetWindowRect answers in screen coordinates but MoveWindow places a child in its parent's client
// coordinates, hence the conversion. With the client area starting at screen (100, 40), a child at
// (110, 60) to (190, 80) becomes (10, 20) to (90, 40).
RECT child_rect(HWND dialog, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  POINT corner{r.left, r.top};
  ScreenToClient(dialog, &corner);
  return {corner.x, corner.y, corner.x + r.right - r.left, corner.y + r.bottom - r.top};
}

// Used for the buttons under the cloned rows. An id the template does not have is passed over.
void move_down(HWND dialog, int id, int by) {
  const HWND child = GetDlgItem(dialog, id);
  if (child == nullptr) return;
  const RECT r = child_rect(dialog, child);
  MoveWindow(child, r.left, r.top + by, r.right - r.left, r.bottom - r.top, TRUE);
}

// Adds height at the bottom and keeps the top left corner, so a dialog that grows has to be
// centred afterwards, not before.
void grow(HWND dialog, int by) {
  RECT r{};
  GetWindowRect(dialog, &r);
  MoveWindow(dialog, r.left, r.top, r.right - r.left, r.bottom - r.top + by, TRUE);
}

// Stretches the frame around the rows by the amount the dialog grew, leaving its top edge where it
// was.
void grow_box(HWND dialog, int id, int by) {
  const HWND box = GetDlgItem(dialog, id);
  if (box == nullptr) return;
  const RECT r = child_rect(dialog, box);
  MoveWindow(box, r.left, r.top, r.right - r.left, r.bottom - r.top + by, TRUE);
}

// A copy of a template control `like` at `dy` below it, with a new id and text.
HWND clone_below(HWND dialog, int like, int id, const std::string& text, int dy) {
  const HWND model = GetDlgItem(dialog, like);
  const RECT r = child_rect(dialog, model);
  char class_name[64] = {};
  GetClassName(model, class_name, sizeof class_name);
  const HWND made = CreateWindow(class_name, text.c_str(),
                                 static_cast<DWORD>(GetWindowLong(model, GWL_STYLE)), r.left, r.top + dy,
                                 r.right - r.left, r.bottom - r.top, dialog,
                                 reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
  // A control made with CreateWindow starts with the system font; the template's controls got the
  // dialog's font when the dialog was created, so the clone is given the same one.
  SendMessage(made, WM_SETFONT, SendMessage(dialog, WM_GETFONT, 0, 0), 0);
  return made;
}

// Puts the caption of a numbered message in the title bar and its text in control 101, so a dialog
// using this must keep that id for its text.
void show_message_texts(HWND dialog, int number) {
  const MessageText t = message_text(number);
  SetWindowText(dialog, t.caption.c_str());
  SetDlgItemText(dialog, 101, t.text.c_str());
}

bool abort_confirmed(HWND dialog) { return confirm_abort(dialog); }

// ---- progress

struct Bars {
  int disk = 0;
  int total = 0;
};
// The percentages last reported. They are passed through this global because painting happens
// later, when WM_DRAWITEM arrives, and that message carries no percentage.
Bars g_bars;

// Paints the whole item white, then the filled part in light grey with white top and left edges
// and darker right and bottom edges, which makes it look raised.
void draw_bar(const DRAWITEMSTRUCT& item, int percent) {
  const RECT all = item.rcItem;
  const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  const HBRUSH light = CreateSolidBrush(RGB(192, 192, 192));
  FillRect(item.hDC, &all, white);
  // Clamping keeps the filled part inside the item even if the caller reports more than 100. A bar
  // 200 pixels wide at 37 percent is filled for 200 * 37 / 100 = 74 pixels.
  const int width = (all.right - all.left) * std::clamp(percent, 0, 100) / 100;
  // At zero width there is no part to outline; the edge lines would otherwise be drawn to the left
  // of the bar.
  if (width > 0) {
    const RECT part{all.left, all.top, all.left + width, all.bottom};
    FillRect(item.hDC, &part, light);
    const HPEN white_pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    const HPEN grey_pen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    const HPEN old = SelectObject(item.hDC, white_pen);
    MoveToEx(item.hDC, part.left, part.bottom - 1, nullptr);
    LineTo(item.hDC, part.left, part.top);
    LineTo(item.hDC, part.right - 1, part.top);
    SelectObject(item.hDC, grey_pen);
    LineTo(item.hDC, part.right - 1, part.bottom - 1);
    LineTo(item.hDC, part.left, part.bottom - 1);
    // A pen must not be deleted while it is selected into a device context, so the previous one
    // goes back first.
    SelectObject(item.hDC, old);
    DeleteObject(white_pen);
    DeleteObject(grey_pen);
  }
  DeleteObject(white);
  DeleteObject(light);
}

BOOL CALLBACK progress_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtr(dialog, DWL_USER, lParam);
      centre(dialog);
      return TRUE;
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Control 105 is the bar for the current disk; the other owner-drawn control, 106, shows the
      // total.
      draw_bar(item, item.CtlID == 105 ? g_bars.disk : g_bars.total);
      return TRUE;
    }
    case WM_COMMAND:
      if (GET_WM_COMMAND_ID(wParam, lParam) == IDCANCEL) {
        // Confirming sets a flag and leaves the window open, because this can run inside the
        // pump_messages call of update_progress, whose caller is still working with the dialog.
        if (abort_confirmed(dialog)) from(dialog)->abort_requested = true;
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// ---- install groups and their files

struct GroupsState {
  // Shared by the group dialog and the file dialog it opens: groups_proc sets the group just
  // before opening files_proc, which reads it to know whose files to list.
  Installer* installer = nullptr;
  int group = 0;  // the group dialog 7 shows
};

// Counts the entries of one group whose flag equals `chosen`, so passing false gives the number
// left out.
int chosen_count(const Installer& in, int group, bool chosen) {
  return static_cast<int>(std::count_if(in.script.files.begin(), in.script.files.end(), [&](const FileEntry& e) {
    return e.group == group && e.chosen == chosen;
  }));
}

void show_summary(HWND dialog, Installer& in) {
  std::int64_t size = 0;
  int count = 0;
  for (const FileEntry& e : in.script.files) {
    if (e.chosen) {
      ++count;
      size += e.size;
    }
  }
  // The sum is kept for accept_directories, which multiplies it by 1024 to compare it with the
  // free bytes; sizes are therefore in KByte.
  in.needed = size;
  const std::string text = count == 1 ? format_message(load(in, 406), {size})
                                      : format_message(load(in, 407), {static_cast<long>(count), size});
  SetDlgItemText(dialog, 102, text.c_str());
}

void show_group_state(HWND dialog, Installer& in, int group) {
  const int chosen = chosen_count(in, group, true);
  const int left = chosen_count(in, group, false);
  // The test for nothing left out comes first, so a group without files shows as checked. With 2
  // files chosen and 1 left out neither test matches, and the box becomes indeterminate.
  CheckDlgButton(dialog, 104 + 2 * group, left == 0 ? BST_CHECKED : chosen == 0 ? BST_UNCHECKED : BST_INDETERMINATE);
}

// Rebuilds both lists from the chosen flags: list 102 takes the group's files that are left out,
// list 107 the chosen ones. The count and size shown cover this group, unlike the sums of
// show_summary.
void fill_file_lists(HWND dialog, Installer& in, int group) {
  SendDlgItemMessage(dialog, 102, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessage(dialog, 107, LB_RESETCONTENT, 0, 0);
  std::int64_t size = 0;
  int count = 0;
  for (std::size_t i = 0; i < in.script.files.size(); ++i) {
    const FileEntry& e = in.script.files[i];
    if (e.group != group) continue;
    const int list = e.chosen ? 107 : 102;
    const auto at = SendDlgItemMessage(dialog, list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.target.c_str()));
    // A list holds part of the script's files, so a position in it is not an index into them. The
    // real index travels as item data, and show_current_file and choose_selected read it back from
    // there.
    SendDlgItemMessage(dialog, list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    if (e.chosen) {
      ++count;
      size += e.size;
    }
  }
  const std::string selected = count == 1 ? load(in, 403) : format_message(load(in, 405), {static_cast<long>(count)});
  SetDlgItemText(dialog, 108, selected.c_str());
  SetDlgItemText(dialog, 111, format_message(load(in, 404), {size}).c_str());
}

void show_current_file(HWND dialog, Installer& in, int list) {
  const auto at = SendDlgItemMessage(dialog, list, LB_GETCURSEL, 0, 0);
  // LB_GETCURSEL gives a negative value when nothing is selected, and there is then no item data
  // to ask for.
  if (at < 0) return;
  const auto index = static_cast<std::size_t>(SendDlgItemMessage(dialog, list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  // A failed LB_GETITEMDATA gives -1, which turns into a huge unsigned number and is caught by
  // this range check.
  if (index >= in.script.files.size()) return;
  const FileEntry& e = in.script.files[index];
  SetDlgItemText(dialog, 109, e.description.c_str());
  SetDlgItemText(dialog, 110, format_message(load(in, 404), {static_cast<long>(e.size)}).c_str());
}

void choose_selected(HWND dialog, Installer& in, int group, int list, bool chosen) {
  const auto at = SendDlgItemMessage(dialog, list, LB_GETCURSEL, 0, 0);
  if (at < 0) return;
  const auto index = static_cast<std::size_t>(SendDlgItemMessage(dialog, list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  if (index < in.script.files.size()) in.script.files[index].chosen = chosen;
  // Refilling moves the file to the other list. It also clears the selection in both, so a second
  // press of the button does nothing until another file is selected.
  fill_file_lists(dialog, in, group);
}

BOOL CALLBACK files_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<GroupsState*>(GetWindowLongPtr(dialog, DWL_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtr(dialog, DWL_USER, lParam);
      state = reinterpret_cast<GroupsState*>(lParam);
      centre(dialog);
      show_message_texts(dialog, 19);
      fill_file_lists(dialog, *state->installer, state->group);
      return TRUE;
    case WM_DRAWITEM:
      draw_icon_button(reinterpret_cast<const void*>(lParam));
      return TRUE;
    case WM_COMMAND: {
      Installer& in = *state->installer;
      const int id = GET_WM_COMMAND_ID(wParam, lParam);
      const WORD code = GET_WM_COMMAND_CMD(wParam, lParam);
      // Selection changes are taken first, so moving through a list just shows the file's details.
      // After that a double click in list 102 does the same as button 103, and one in list 107 the
      // same as button 105.
      if ((id == 102 || id == 107) && code == LBN_SELCHANGE) {
        show_current_file(dialog, in, id);
      } else if ((id == 102 && code == LBN_DBLCLK) || id == 103) {
        choose_selected(dialog, in, state->group, 102, true);
      } else if ((id == 107 && code == LBN_DBLCLK) || id == 105) {
        choose_selected(dialog, in, state->group, 107, false);
      } else if (id == 104 || id == 106) {
        for (FileEntry& e : in.script.files) {
          // Button 104 chooses the whole group and 106 clears it; the comparison supplies the flag
          // for both.
          if (e.group == state->group) e.chosen = id == 104;
        }
        fill_file_lists(dialog, in, state->group);
      } else if (id == IDOK) {
        EndDialog(dialog, IDOK);
      } else if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      } else if (id == kIdHelp) {
        InstallMessage(dialog, 62, 3, kOk, 0, false);
      } else {
        return FALSE;
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

BOOL CALLBACK groups_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<GroupsState*>(GetWindowLongPtr(dialog, DWL_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtr(dialog, DWL_USER, lParam);
      state = reinterpret_cast<GroupsState*>(lParam);
      Installer& in = *state->installer;
      show_message_texts(dialog, 17);
      const RECT box = child_rect(dialog, GetDlgItem(dialog, 104));
      // Rows are a quarter of the box height apart: a box 20 high gives a step of 25, and the
      // third row then starts 50 below the first.
      const int step = (box.bottom - box.top) * 5 / 4;
      const int groups = static_cast<int>(in.script.group_names.size());
      // Row 0 is the template's own pair of controls, so cloning starts at 1. Group i gets check
      // box 104 + 2 * i and button 105 + 2 * i, the numbering WM_COMMAND decodes below.
      for (int i = 1; i < groups; ++i) {
        clone_below(dialog, 104, 104 + 2 * i, "", step * i);
        clone_below(dialog, 105, 105 + 2 * i, "Files...", step * i);
      }
      // The lower bound keeps a script without groups from giving a negative amount, which would
      // shrink the dialog and move the buttons up.
      const int extra = step * std::max(groups - 1, 0);
      grow(dialog, extra);
      grow_box(dialog, 103, extra);
      for (int id : {IDOK, IDCANCEL, kIdHelp}) move_down(dialog, id, extra);
      for (int i = 0; i < groups; ++i) {
        SetDlgItemText(dialog, 104 + 2 * i, in.script.group_names[static_cast<std::size_t>(i)].c_str());
        show_group_state(dialog, in, i);
      }
      show_summary(dialog, in);
      centre(dialog);
      return TRUE;
    }
    case WM_DRAWITEM:
      draw_icon_button(reinterpret_cast<const void*>(lParam));
      return TRUE;
    case WM_COMMAND: {
      Installer& in = *state->installer;
      const int id = GET_WM_COMMAND_ID(wParam, lParam);
      const int groups = static_cast<int>(in.script.group_names.size());
      // The range ends with the last group's button. Id 107 gives (107 - 104) / 2 = 1 with an odd
      // remainder, so it is the file button of group 1, while 106 is that group's check box.
      if (id >= 104 && id < 104 + 2 * groups) {
        const int group = (id - 104) / 2;
        if ((id - 104) % 2 == 0) {
          // A box that does not read as checked, so also an indeterminate one, chooses the whole
          // group; a checked one clears it.
          const bool chosen = IsDlgButtonChecked(dialog, id) != BST_CHECKED;
          for (FileEntry& e : in.script.files) {
            if (e.group == group) e.chosen = chosen;
          }
        } else {
          state->group = group;
          DialogBoxParam(in.instance, MAKEINTRESOURCE(resources::kFileSelectionDialog), dialog, files_proc,
                         reinterpret_cast<LPARAM>(state));
        }
        // Both branches can change flags, and files_proc writes them straight into the script's
        // entries, so the group's box and the overall sums are worked out again here.
        show_group_state(dialog, in, group);
        show_summary(dialog, in);
      } else if (id == IDOK) {
        EndDialog(dialog, IDOK);
      } else if (id == IDCANCEL) {
        if (abort_confirmed(dialog)) EndDialog(dialog, IDCANCEL);
      } else if (id == kIdHelp) {
        InstallMessage(dialog, 60, 3, kOk, 0, false);
      } else {
        return FALSE;
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// ---- directories

int directory_count(const Installer& in) { return 1 + static_cast<int>(in.script.paths.size()); }

// Checks free space first, then each directory in turn, creating those that do not exist. The
// first failure shows a message, puts the focus on the field concerned and returns false, which
// keeps the dialog open.
bool accept_directories(HWND dialog, Installer& in) {
  const std::string program = text_of(dialog, 103);
  // An empty field yields '?', which is no drive letter.
  const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(program.empty() ? '?' : program[0])));
  const auto free = orv::dos::disk_free(drive);
  // Free space must exceed the need, not just equal it: with 500 KByte needed, exactly 512000
  // bytes are refused. A negative need is raised to 0 because the cast to unsigned would make it
  // enormous.
  if (!free || *free <= static_cast<std::uint64_t>(std::max<std::int64_t>(in.needed, 0)) * 1024) {
    const std::vector<MessageArg> args{static_cast<long>(drive), static_cast<long>(in.needed)};
    InstallMessage(dialog, 316, 6, kOk, 0, false, &args);
    SetFocus(GetDlgItem(dialog, 103));
    return false;
  }
  std::vector<std::string> chosen;
  for (int i = 0; i < directory_count(in); ++i) {
    // Must match the ids directories_proc gives its clones: 103 for the program directory, then
    // 105 for i = 1 and 107 for i = 2.
    const int field = i == 0 ? 103 : 105 + 2 * (i - 1);
    const std::string dir = with_backslash(text_of(dialog, field));
    orv::dos::FindData found;
    // The search runs only for a path that passes is_install_directory, so a malformed one is
    // never looked up on the disk. A hit on any entry counts as proof that the directory exists.
    const orv::dos::FindHandle search = is_install_directory(dir) ? orv::dos::find_first(dir + "*.*", FA_ANYFILE, found) : nullptr;
    const bool exists = search != nullptr;
    orv::dos::find_close(search);
    // The directory is created from the path without its final backslash, so "C:\ORVANE\" is
    // passed on as "C:\ORVANE".
    if (!is_install_directory(dir) || (!exists && !orv::dos::make_directory(dir.substr(0, dir.size() - 1)))) {
      const std::vector<MessageArg> args{dir};
      InstallMessage(dialog, 312, 6, kOk, 0, false, &args);
      SetFocus(GetDlgItem(dialog, field));
      return false;
    }
    chosen.push_back(dir);
  }
  // The script is changed only here, after the whole loop has succeeded, so a refused directory
  // leaves the earlier paths in place.
  in.script.program_path = chosen.front();
  for (std::size_t i = 1; i < chosen.size(); ++i) in.script.paths[i - 1] = chosen[i];
  return true;
}

BOOL CALLBACK directories_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Installer* in = from(dialog);
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtr(dialog, DWL_USER, lParam);
      in = reinterpret_cast<Installer*>(lParam);
      show_message_texts(dialog, 13);
      SetDlgItemText(dialog, 102, in->script.program_path_label.c_str());
      SetDlgItemText(dialog, 103, in->script.program_path.c_str());
      const RECT field = child_rect(dialog, GetDlgItem(dialog, 103));
      const RECT label = child_rect(dialog, GetDlgItem(dialog, 102));
      // A row is a label with its field, so the step runs from the label's top to the field's
      // bottom plus a quarter. A label top of 20 and a field bottom of 60 give 50.
      const int step = (field.bottom - label.top) * 5 / 4;
      const int rows = static_cast<int>(in->script.paths.size());
      for (int i = 0; i < rows; ++i) {
        const auto n = static_cast<std::size_t>(i);
        // A script may have fewer labels than paths; the rows beyond the last label get an empty
        // one.
        clone_below(dialog, 102, 104 + 2 * i, n < in->script.path_labels.size() ? in->script.path_labels[n] : "",
                    step * (i + 1));
        clone_below(dialog, 103, 105 + 2 * i, in->script.paths[n], step * (i + 1));
      }
      grow(dialog, step * rows);
      grow_box(dialog, 10, step * rows);
      for (int id : {IDOK, IDCANCEL, kIdHelp}) move_down(dialog, id, step * rows);
      centre(dialog);
      SetFocus(GetDlgItem(dialog, 103));
      // FALSE tells the dialog manager to keep the focus set on the line above; TRUE would let it
      // move the focus to its default control.
      return FALSE;
    }
    case WM_DRAWITEM:
      draw_icon_button(reinterpret_cast<const void*>(lParam));
      return TRUE;
    case WM_COMMAND: {
      const int id = GET_WM_COMMAND_ID(wParam, lParam);
      if (id == IDOK) {
        if (accept_directories(dialog, *in)) EndDialog(dialog, IDOK);
      } else if (id == IDCANCEL) {
        if (abort_confirmed(dialog)) EndDialog(dialog, IDCANCEL);
      } else if (id == kIdHelp) {
        InstallMessage(dialog, 58, 3, kOk, 0, false);
      } else {
        return FALSE;
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// ---- overwrite

struct OverwriteState {
  // Points at objects owned by the caller of run_overwrite_dialog; valid because that call lasts
  // until the dialog has closed.
  Installer* installer = nullptr;
  const OverwriteFiles* files = nullptr;
};

// Unpacks a DOS date: day in the low 5 bits, month in the next 4, years since 1980 above. 0x1A21
// holds 1, 1 and 13 and gives "01.01.1993".
std::string date_text(orv::dos::DosDateTime s) {
  return format_message("%02i.%02i.%04i", {static_cast<long>(s.date & 31), static_cast<long>(s.date >> 5 & 15),
                                           static_cast<long>((s.date >> 9) + 1980)});
}
// The hour is in the top 5 bits and the minute in the 6 below; the seconds are left out. 0x73C0
// gives 14 and 30, so "14:30".
std::string time_text(orv::dos::DosDateTime s) {
  return format_message("%02i:%02i", {static_cast<long>(s.time >> 11), static_cast<long>(s.time >> 5 & 63)});
}

BOOL CALLBACK overwrite_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<OverwriteState*>(GetWindowLongPtr(dialog, DWL_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtr(dialog, DWL_USER, lParam);
      state = reinterpret_cast<OverwriteState*>(lParam);
      const OverwriteFiles& f = *state->files;
      centre(dialog);
      SetDlgItemText(dialog, 101, f.name.c_str());
      SetDlgItemText(dialog, 102, std::to_string(f.new_size).c_str());
      SetDlgItemText(dialog, 103, date_text(f.new_stamp).c_str());
      SetDlgItemText(dialog, 104, time_text(f.new_stamp).c_str());
      SetDlgItemText(dialog, 105, std::to_string(f.old_size).c_str());
      SetDlgItemText(dialog, 106, date_text(f.old_stamp).c_str());
      SetDlgItemText(dialog, 107, time_text(f.old_stamp).c_str());
      // The values of OverwriteChoice are the ids of the radio buttons, 108 to 110, so they
      // convert by a plain cast here and again on OK. Changing either side means changing both.
      CheckRadioButton(dialog, 108, 110, static_cast<int>(state->installer->overwrite));
      CheckDlgButton(dialog, 111, state->installer->repeat_for_all ? BST_CHECKED : BST_UNCHECKED);
      return TRUE;
    }
    case WM_DRAWITEM:
      draw_icon_button(reinterpret_cast<const void*>(lParam));
      return TRUE;
    case WM_COMMAND: {
      const int id = GET_WM_COMMAND_ID(wParam, lParam);
      if (id == IDOK) {
        Installer& in = *state->installer;
        // If none of the buttons is checked, the earlier choice stays.
        for (int choice = 108; choice <= 110; ++choice) {
          if (IsDlgButtonChecked(dialog, choice) == BST_CHECKED) in.overwrite = static_cast<OverwriteChoice>(choice);
        }
        in.repeat_for_all = IsDlgButtonChecked(dialog, 111) == BST_CHECKED;
        EndDialog(dialog, IDOK);
      } else if (id == IDCANCEL) {
        if (abort_confirmed(dialog)) EndDialog(dialog, IDCANCEL);
      } else if (id == kIdHelp) {
        InstallMessage(dialog, 64, 3, kOk, 0, false);
      } else {
        return FALSE;
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// ---- program group name

constexpr int kGroupNameLimit = 32;

BOOL CALLBACK group_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Installer* in = from(dialog);
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtr(dialog, DWL_USER, lParam);
      in = reinterpret_cast<Installer*>(lParam);
      centre(dialog);
      const HWND combo = GetDlgItem(dialog, 101);
      // The script's own group goes in ahead of the existing ones, and the entry at position 0 is
      // then selected.
      SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(in->script.program_group.c_str()));
      for (const std::string& name : existing_groups()) {
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      }
      SendMessage(combo, CB_SETCURSEL, 0, 0);
      SendMessage(combo, CB_LIMITTEXT, kGroupNameLimit, 0);
      // Set by hand instead of through show_message_texts, because control 101 is the combo box
      // here and the text belongs in 102.
      const MessageText t = message_text(11);
      SetWindowText(dialog, t.caption.c_str());
      SetDlgItemText(dialog, 102, t.text.c_str());
      return TRUE;
    }
    case WM_DRAWITEM:
      draw_icon_button(reinterpret_cast<const void*>(lParam));
      return TRUE;
    case WM_COMMAND: {
      const int id = GET_WM_COMMAND_ID(wParam, lParam);
      if (id == IDOK) {
        in->group_name = text_of(dialog, 101);
        EndDialog(dialog, IDOK);
      } else if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      } else if (id == kIdHelp) {
        InstallMessage(dialog, 56, 3, kOk, 0, false);
      } else {
        return FALSE;
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

HWND create_progress_dialog(Installer& installer) {
  // Cleared before the window exists, so its first painting does not show the figures of an
  // earlier run.
  g_bars = {};
  return CreateDialogParam(installer.instance, MAKEINTRESOURCE(resources::kProgressDialog), installer.window,
                           progress_proc, reinterpret_cast<LPARAM>(&installer));
}

void update_progress(Installer& in, const ProgressFile& file, int disk_percent, int total_percent) {
  const HWND d = in.progress;
  if (d == nullptr) return;
  const auto hint = static_cast<std::size_t>(file.hint);
  // The sign is tested as well as the range, since -1 stands for no hint. In that case, or with a
  // null entry, the texts already shown stay.
  if (file.hint >= 0 && hint < in.script.hints.size()) SetDlgItemText(d, 101, in.script.hints[hint].c_str());
  if (file.entry != nullptr) {
    SetDlgItemText(d, 107, file.entry->description.c_str());
    SetDlgItemText(d, 108, format_message(load(in, 404), {static_cast<long>(file.entry->size)}).c_str());
    SetDlgItemText(d, 109, format_message(load(in, 402), {file.entry->target}).c_str());
  }
  // Must come before the messages are pumped, as the WM_DRAWITEM they cause reads these values.
  // The bars are invalidated without erasing because draw_bar covers the whole item itself.
  g_bars = {disk_percent, total_percent};
  SetDlgItemText(d, 103, format_message(load(in, 400), {static_cast<long>(disk_percent), static_cast<long>('%')}).c_str());
  SetDlgItemText(d, 104, format_message(load(in, 401), {static_cast<long>(total_percent), static_cast<long>('%')}).c_str());
  InvalidateRect(GetDlgItem(d, 105), nullptr, FALSE);
  InvalidateRect(GetDlgItem(d, 106), nullptr, FALSE);
  // Lets the new state appear and lets an Abort click through, so abort_requested may have changed
  // when update_progress returns.
  pump_messages(in);
}

void pump_messages(Installer& in) {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // PeekMessage has taken WM_QUIT off the queue, so it is posted again for the outer message
      // loop, which would otherwise keep running.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    // IsDialogMessage has already translated and dispatched a message it accepts; going on would
    // deliver it twice.
    if (in.progress != nullptr && IsDialogMessage(in.progress, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

bool run_install_groups_dialog(Installer& installer) {
  // The state can live on the stack because DialogBoxParam returns after the dialog has closed. A
  // dialog that could not be created does not return IDOK either, so it counts as cancelled.
  GroupsState state{&installer, 0};
  return DialogBoxParam(installer.instance, MAKEINTRESOURCE(resources::kInstallGroupsDialog), installer.window,
                        groups_proc, reinterpret_cast<LPARAM>(&state)) == IDOK;
}

bool run_directories_dialog(Installer& installer) {
  return DialogBoxParam(installer.instance, MAKEINTRESOURCE(resources::kDirectoriesDialog), installer.window,
                        directories_proc, reinterpret_cast<LPARAM>(&installer)) == IDOK;
}

bool run_overwrite_dialog(Installer& installer, const OverwriteFiles& files) {
  OverwriteState state{&installer, &files};
  return DialogBoxParam(installer.instance, MAKEINTRESOURCE(resources::kOverwriteDialog), installer.window,
                        overwrite_proc, reinterpret_cast<LPARAM>(&state)) == IDOK;
}

bool run_group_dialog(Installer& installer) {
  return DialogBoxParam(installer.instance, MAKEINTRESOURCE(resources::kGroupDialog), installer.window, group_proc,
                        reinterpret_cast<LPARAM>(&installer)) == IDOK;
}

}  // namespace orv::install
