/*
 * Runs the installation as a chain of posted messages: run_install reads the script and posts
 * IM_WELCOME, and each handler either posts the next step or closes the windows, which ends the
 * message loop. The handlers share one Installer on run_install's stack, which window_proc reaches
 * through g_installer. The copying step walks the file list in disk order, asks for a disk when
 * the number changes and lets the user retry, skip or exit when a file fails. The group step then
 * sends Program Manager its commands over DDE.
 */
#include "install/installer.h"
#include "install/text.h"

#include "install/copy_rules.h"
#include "install/dialogs.h"
#include "install/group_items.h"
#include "install/install_message.h"

#include <platform/dde.h>
#include <platform/dialogs.h>
#include <platform/gdi.h>
#include <platform/global_memory.h>
#include <platform/kernel.h>
#include <platform/user_gui.h>
#include <platform/ver.h>

#include <cstring>
#include <filesystem>

namespace orv::install {

namespace {

constexpr const char* kWindowClass = "Orv_InstallWindow";
constexpr const char* kApplicationName = "Orvane Installation Program 2.1";
constexpr std::size_t kCommandBlockSize = 2048;
constexpr std::size_t kIdFileLimit = 256;

// Set before the window is created and cleared after the loop has ended, because window_proc uses
// it without a null test.
Installer* g_installer = nullptr;

// The identification text of the disk in `dir`: up to 256 bytes, up to the first NUL.
std::string read_disk_id(const std::string& dir, int disk) {
  const std::string path = format_message("%sdisk%i.id", {dir, static_cast<long>(disk)});
  const HFILE file = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_NONE);
  if (file == HFILE_ERROR) return {};
  char text[kIdFileLimit] = {};
  const UINT got = _lread(file, text, sizeof text);
  _lclose(file);
  if (got == static_cast<UINT>(HFILE_ERROR)) return {};
  // The length is bounded by `got`, because a file that fills the buffer leaves no NUL in it.
  return std::string(text, strnlen(text, got));
}

// A folder the user named for the disk, as a DOS directory with a trailing backslash.
std::string as_dos_directory(const std::string& folder) {
  if (folder.empty()) return {};
  const std::string dos = folder.front() == '/' ? orv::dos::to_dos_path(folder) : orv::dos::full_dos_path(folder);
  return dos.empty() ? std::string() : with_backslash(dos);
}

// Destroying the main window leads to WM_DESTROY, which posts the quit message, so a handler that
// gives up ends the program by calling this. A second call finds both handles null and does
// nothing.
void close_all(Installer& in) {
  if (in.progress != nullptr) DestroyWindow(in.progress);
  in.progress = nullptr;
  if (in.window != nullptr && IsWindow(in.window)) DestroyWindow(in.window);
}

void hide_progress(Installer& in) {
  if (in.progress != nullptr) ShowWindow(in.progress, SW_HIDE);
}
void show_progress(Installer& in) {
  if (in.progress != nullptr) ShowWindow(in.progress, SW_SHOW);
}

// Asks for `disk` until its identification file matches; false when the user exits.
bool insert_disk(Installer& in, int disk) {
  const std::string expected = format_message(in.script.disk_name, {static_cast<long>(disk)});
  for (;;) {
    if (equal_ignoring_case(read_disk_id(in.source_dir, disk), expected)) return true;
    hide_progress(in);
    const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(in.source_dir.empty() ? 'A' : in.source_dir[0])));
    // The drive letter is passed as a long, because format_message takes %c from the long
    // alternative.
    const std::vector<MessageArg> args{static_cast<long>(disk), static_cast<long>(drive)};
    // The dialog edits a copy. source_dir changes only after OK and only if the text converts to a
    // DOS directory; otherwise the loop checks the old folder and asks again.
    std::string folder = in.source_dir;
    if (InstallMessage(in.window, 5, 5, kOk | kExit | kHelp, 52, true, &args, &folder) != IDOK) return false;
    if (const std::string dir = as_dos_directory(folder); !dir.empty()) in.source_dir = dir;
    show_progress(in);
  }
}

// After `skipped` the copying goes on and the file's size still counts as progress; `exit` ends
// the whole installation.
enum class CopyOutcome { done, skipped, exit };

// A name that is no plain file name, a platform file of the Windows directory or a source that is
// no regular file could place or read a file outside what the user chose: the copy-error message,
// where Retry looks again.
bool refused(const Installer& in, const FileEntry& entry) {
  const bool windows_dir = entry.destination == kWindowsDirectory || entry.destination == kSystemDirectory;
  return !is_plain_file_name(entry.target) || !is_plain_file_name(entry.source) ||
         (windows_dir && is_platform_file(entry.target)) || source_is_not_regular_file(in.source_dir + entry.source);
}

// First gets past refused(), then tries until the file is copied, skipped or given up. Retry after
// a failed copy starts the second loop afresh, so an existing target is looked at, and possibly
// asked about, once more.
CopyOutcome copy_file(Installer& in, const FileEntry& entry) {
  const std::string dest_dir = in.directory_of(entry);
  while (refused(in, entry)) {
    hide_progress(in);
    const std::vector<MessageArg> args{entry.target};
    const int answer = InstallMessage(in.window, 308, 6, kRetry | kIgnore | kExit, 0, false, &args);
    show_progress(in);
    if (answer == kIdIgnore) return CopyOutcome::skipped;
    if (answer != kIdRetry) return CopyOutcome::exit;
  }
  for (;;) {
    const std::string target = dest_dir + entry.target;
    if (const auto attributes = orv::dos::get_attributes(target); attributes && (*attributes & FA_DIREC) == 0) {
      // With repeat_for_all set no dialog appears and in.overwrite decides for this file as it
      // stands.
      if (!in.repeat_for_all) {
        hide_progress(in);
        OverwriteFiles files;
        files.name = entry.target;
        files.new_size = entry.size;
        files.new_stamp = orv::dos::get_file_time(in.source_dir + entry.source).value_or(orv::dos::DosDateTime{});
        files.old_stamp = orv::dos::get_file_time(target).value_or(orv::dos::DosDateTime{});
        std::error_code ignored;
        // In whole KByte, rounded down, as the script's sizes are: 1500000 bytes give 1464.
        files.old_size = static_cast<std::int64_t>(std::filesystem::file_size(orv::dos::to_host_path(target), ignored) / 1024);
        if (!run_overwrite_dialog(in, files)) return CopyOutcome::exit;
        show_progress(in);
      }
      const auto source_stamp = orv::dos::get_file_time(in.source_dir + entry.source);
      const auto target_stamp = orv::dos::get_file_time(target);
      if (in.overwrite == OverwriteChoice::skip) return CopyOutcome::skipped;
      // Only a source that is strictly older is skipped. With equal stamps, or when either stamp
      // cannot be read, the file is copied.
      if (in.overwrite == OverwriteChoice::newer_only && source_stamp && target_stamp &&
          source_stamp->packed() < target_stamp->packed()) {
        return CopyOutcome::skipped;
      }
      // VerInstallFile does not replace a write-protected file. Only that bit is cleared; the
      // other attributes stay.
      if ((*attributes & FA_RDONLY) != 0) orv::dos::set_attributes(target, *attributes & ~FA_RDONLY);
    }
    char temporary[256] = {};
    // Holds the buffer's size on the way in and is written by the call, so each attempt sets it
    // anew.
    UINT temporary_length = 255;
    // The forced install leaves out the version comparison; whether to replace the file has been
    // settled above by date and by the user's choice.
    const DWORD result = VerInstallFile(VIFF_FORCEINSTALL, entry.source.c_str(), entry.target.c_str(),
                                        in.source_dir.c_str(), dest_dir.c_str(), nullptr, temporary, &temporary_length);
    if (result == 0) {
      make_runnable_if_program(target);
      return CopyOutcome::done;
    }
    const int message = install_failure_message(result);
    std::vector<MessageArg> args{entry.target};
    if (message == 302) args = {static_cast<long>(std::toupper(static_cast<unsigned char>(dest_dir.empty() ? '?' : dest_dir[0])))};
    hide_progress(in);
    const int answer = InstallMessage(in.window, message, 6, kRetry | kIgnore | kExit, 0, false, &args);
    if (answer == kIdIgnore) {
      show_progress(in);
      return CopyOutcome::skipped;
    }
    if (answer != kIdRetry) return CopyOutcome::exit;
    show_progress(in);
  }
}

void on_welcome(Installer& in) {
  if (InstallMessage(in.window, 1, 1, kContinue | kExit | kHelp, 50, true) == kIdContinue) {
    // Posted, not called, so this handler has returned before the copying begins.
    PostMessage(in.window, IM_INSTALL, 0, 0);
  } else {
    close_all(in);
  }
}

void on_install(Installer& in) {
  if (!in.script.group_names.empty()) {
    if (!run_install_groups_dialog(in)) return close_all(in);
  } else {
    // Without groups there is no selection dialog, so in.needed, the whole of the total bar, is
    // the sum of all sizes.
    in.needed = 0;
    for (const FileEntry& e : in.script.files) in.needed += e.size;
  }
  if (!run_directories_dialog(in)) return close_all(in);
  // Reading starts at the first disk; insert_disk may move source_dir for the later ones.
  in.source_dir = in.install_dir;
  in.progress = create_progress_dialog(in);
  ShowWindow(in.progress, SW_SHOW);
  in.overwrite = OverwriteChoice::newer_only;
  in.repeat_for_all = false;
  // No disk has been checked yet, so a first chosen file on disk 1 goes through insert_disk.
  int current_disk = 0;
  std::int64_t disk_total = 0;
  std::int64_t disk_counter = 0;
  std::int64_t total_counter = 0;
  const auto count = static_cast<std::int32_t>(in.script.files.size());
  const auto hints = static_cast<std::int32_t>(in.script.hints.size());
  for (std::int32_t i = 0; i < count; ++i) {
    const FileEntry& entry = in.script.files[static_cast<std::size_t>(i)];
    const int hint = hints > 0 ? hint_index(i, hints, count) : -1;
    if (entry.chosen) {
      if (entry.disk != current_disk) {
        disk_total = 0;
        // The entries are sorted by disk, so the disk's files form one run, and the sum goes from
        // this entry to the end of that run. Entries not chosen are included, because disk_counter
        // counts them too: with sizes 100, 50 (not chosen) and 50, the third file starts at 150 of
        // 200.
        for (std::int32_t j = i; j < count && in.script.files[static_cast<std::size_t>(j)].disk == entry.disk; ++j) {
          disk_total += in.script.files[static_cast<std::size_t>(j)].size;
        }
        disk_counter = 0;
        if (!insert_disk(in, entry.disk)) return close_all(in);
        current_disk = entry.disk;
      }
      update_progress(in, {&entry, hint}, percentage(disk_counter, disk_total), percentage(total_counter, in.needed));
      // The flag is tested after each progress update, so an abort takes effect between files;
      // copy_file does not look at it.
      if (in.abort_requested) return close_all(in);
      if (copy_file(in, entry) == CopyOutcome::exit) return close_all(in);
    }
    disk_counter += entry.size;
    // The total bar counts chosen files only, unlike the disk bar.
    if (entry.chosen) total_counter += entry.size;
    update_progress(in, {nullptr, hint}, percentage(disk_counter, disk_total), percentage(total_counter, in.needed));
    if (in.abort_requested) return close_all(in);
  }
  DestroyWindow(in.progress);
  // The message loop hands in.progress to IsDialogMessage, so it must not keep the destroyed
  // window.
  in.progress = nullptr;
  PostMessage(in.window, IM_GROUP, 0, 0);
}

// Holds the whole conversation in one call: initiate, one execute, terminate. in.last_dde is set
// before each step, because on_dde_ack reads an acknowledgement according to it. Each way out
// posts IM_FINISH, so a declined group or an absent Program Manager does not stop the installation
// from finishing.
void on_group(Installer& in) {
  if (!run_group_dialog(in)) {
    PostMessage(in.window, IM_FINISH, 0, 0);
    return;
  }
  in.last_dde = WM_DDE_INITIATE;
  in.program_manager = nullptr;
  const ATOM service = GlobalAddAtom("PROGMAN");
  const ATOM topic = GlobalAddAtom("PROGMAN");
  // The broadcast must be sent, not posted: the acknowledgement arrives while SendMessage is still
  // waiting, so program_manager is already set when it is tested below.
  SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(in.window), MAKELPARAM(service, topic));
  GlobalDeleteAtom(service);
  GlobalDeleteAtom(topic);
  if (in.program_manager == nullptr) {
    const std::vector<MessageArg> args{in.group_name};
    InstallMessage(in.window, 310, 6, kOk, 0, false, &args);
    PostMessage(in.window, IM_FINISH, 0, 0);
    return;
  }
  const char drive = in.install_dir.empty() ? 'A' : in.install_dir[0];
  std::vector<std::string> items;
  for (const std::string& item : in.script.items) {
    items.push_back(transform_item(item, drive, in.script.files, [&](const FileEntry& e) { return in.directory_of(e); }));
  }
  // The block holds what fits; a longer list is cut at the last whole command.
  std::string commands = group_commands(in.group_name, {});
  for (const std::string& item : items) {
    const std::string next = "[AddItem(" + item + ")]";
    // The 1 is for the closing NUL: after 2000 bytes a command of 47 still fits the 2048, one of
    // 48 ends the list.
    if (commands.size() + next.size() + 1 > kCommandBlockSize) break;
    commands += next;
  }
  // False only when the group's own command is too long for the block; then nothing is executed
  // and the conversation is just ended.
  if (commands.size() + 1 <= kCommandBlockSize) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, kCommandBlockSize);
    if (block != nullptr) {
      if (auto* text = static_cast<char*>(GlobalLock(block))) {
        std::memcpy(text, commands.c_str(), commands.size() + 1);
        GlobalUnlock(block);
        in.last_dde = WM_DDE_EXECUTE;
        SendMessage(in.program_manager, WM_DDE_EXECUTE, reinterpret_cast<WPARAM>(in.window),
                    PackDDElParam(WM_DDE_EXECUTE, 0, reinterpret_cast<UINT_PTR>(block)));
      }
      GlobalFree(block);
    }
  }
  in.last_dde = WM_DDE_TERMINATE;
  if (IsWindow(in.program_manager)) PostMessage(in.program_manager, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(in.window), 0);
  in.program_manager = nullptr;
  PostMessage(in.window, IM_FINISH, 0, 0);
}

// lParam has two forms: the answer to an initiate holds two atoms in its words, the answer to an
// execute a packed value that has to be freed. Taking one for the other would delete unrelated
// atoms or free a value that is no packed one.
void on_dde_ack(Installer& in, WPARAM wParam, LPARAM lParam) {
  if (in.last_dde == WM_DDE_INITIATE) {
    const auto sender = reinterpret_cast<HWND>(wParam);
    // The first program to answer becomes the partner; any further one is told at once that the
    // conversation is over.
    if (in.program_manager == nullptr) {
      in.program_manager = sender;
    } else {
      PostMessage(sender, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(in.window), 0);
    }
    // The answering program made these atoms for the acknowledgement, and the receiver has to
    // delete them.
    GlobalDeleteAtom(LOWORD(static_cast<DWORD>(lParam)));
    GlobalDeleteAtom(HIWORD(static_cast<DWORD>(lParam)));
  } else if (in.last_dde == WM_DDE_EXECUTE || in.last_dde == WM_DDE_TERMINATE) {
    FreeDDElParam(WM_DDE_ACK, lParam);
  }
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Installer* in = g_installer;
  switch (message) {
    case IM_WELCOME:
      on_welcome(*in);
      return 0;
    case IM_INSTALL:
      on_install(*in);
      return 0;
    case IM_GROUP:
      on_group(*in);
      return 0;
    case IM_FINISH:
      InstallMessage(hwnd, 7, 1, kOk, 0, false);
      close_all(*in);
      return 0;
    case WM_DDE_ACK:
      on_dde_ack(*in, wParam, lParam);
      return 0;
    // The partner's own terminate needs no reply, as on_group has ended the conversation from this
    // side.
    case WM_DDE_TERMINATE:
      return 0;
    case WM_DESTROY:
      // Cleared here so that close_all does not destroy the window again, whichever way it went.
      in->window = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace

// A destination that is neither a fixed directory nor an index into script.paths falls back to the
// program directory.
std::string Installer::directory_of(const FileEntry& entry) const {
  switch (entry.destination) {
    case kProgramDirectory:
      return script.program_path;
    case kWindowsDirectory:
      return windows_dir;
    case kSystemDirectory:
      return system_dir;
    default:
      return entry.destination >= 0 && static_cast<std::size_t>(entry.destination) < script.paths.size()
                 ? script.paths[static_cast<std::size_t>(entry.destination)]
                 : script.program_path;
  }
}

int run_install(HINSTANCE instance, const std::string& install_dir) {
  Installer in;
  g_installer = &in;
  in.instance = instance;
  in.install_dir = as_dos_directory(install_dir);
  char dir[256] = {};
  GetWindowsDirectory(dir, sizeof dir);
  in.windows_dir = with_backslash(dir);
  GetSystemDirectory(dir, sizeof dir);
  in.system_dir = with_backslash(dir);
  // The script is still empty here. The pointer stays good because read_script's result is later
  // assigned into this same object.
  set_message_source(instance, &in.script);

  WNDCLASS wc{};
  wc.lpfnWndProc = window_proc;
  wc.hInstance = instance;
  wc.hIcon = install_icon(1);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = CreateSolidBrush(RGB(0, 0, 192));
  wc.lpszClassName = kWindowClass;
  if (RegisterClass(&wc) == 0) return 1;
  in.window = CreateWindow(kWindowClass, kApplicationName, WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                           GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance,
                           nullptr);
  if (in.window == nullptr) return 1;
  // CreateWindow gives an overlapped window a caption even when none is asked for; setting the
  // style again removes it before the window is shown.
  SetWindowLong(in.window, GWL_STYLE, WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
  ShowWindow(in.window, SW_SHOWMAXIMIZED);
  in.script = read_script(in.install_dir + "install.ini");
  if (in.script.files.empty()) {
    // Number 300 comes from the string resources, so the message has its text even though the
    // script could not be read.
    InstallMessage(in.window, 300, 6, kOk, 0, false);
    close_all(in);
  } else {
    if (!in.script.title.empty()) SetWindowText(in.window, in.script.title.c_str());
    PostMessage(in.window, IM_WELCOME, 0, 0);
  }
  MSG msg;
  // GetMessage gives 0 for the quit message and -1 for an error; both end the loop.
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    // The progress dialog is modeless, so its keyboard handling depends on this call.
    if (in.progress != nullptr && IsDialogMessage(in.progress, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  DeleteObject(wc.hbrBackground);
  g_installer = nullptr;
  return 0;
}

}  // namespace orv::install
