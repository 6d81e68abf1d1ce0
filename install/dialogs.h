// The installer's dialogs: progress (modeless), install groups with their file selection,
// directories, overwrite and the program group's name.
#pragma once

#include "install/installer.h"

namespace orv::install {

// The progress dialog; `abort_requested` is set once the user confirms its Abort.
HWND create_progress_dialog(Installer& installer);
struct ProgressFile {
  const FileEntry* entry = nullptr;  // null: no file data
  int hint = -1;
};
void update_progress(Installer& installer, const ProgressFile& file, int disk_percent, int total_percent);
// Hands every pending message on, through the progress dialog's keyboard interface.
void pump_messages(Installer& installer);

// Dialog 6: true on OK; the chosen flags of the entries and the needed size are set.
bool run_install_groups_dialog(Installer& installer);
// Dialog 5: true on OK; the program and additional directories are set (and exist).
bool run_directories_dialog(Installer& installer);

struct OverwriteFiles {
  std::string name;
  std::int64_t new_size = 0;  // KByte
  orv::dos::DosDateTime new_stamp{};
  std::int64_t old_size = 0;
  orv::dos::DosDateTime old_stamp{};
};
// Dialog 8: true on OK, with the choice and the repeat flag stored in the installer.
bool run_overwrite_dialog(Installer& installer, const OverwriteFiles& files);

// Dialog 4: true on OK with the group name stored.
bool run_group_dialog(Installer& installer);

}  // namespace orv::install
