// The installer's main window and the installation it runs: a chain of posted messages from the
// welcome through the copying to the program group and the final message.
#pragma once

#include "install/script.h"

#include <platform/dos_files.h>
#include <platform/types.h>
#include <platform/user.h>

#include <string>
#include <vector>

namespace orv::install {

inline constexpr UINT IM_WELCOME = WM_USER + 100;
inline constexpr UINT IM_INSTALL = WM_USER + 101;
inline constexpr UINT IM_GROUP = WM_USER + 102;
inline constexpr UINT IM_FINISH = WM_USER + 103;

enum class OverwriteChoice { overwrite = 108, newer_only = 109, skip = 110 };

struct Installer {
  HINSTANCE instance = nullptr;
  HWND window = nullptr;
  HWND progress = nullptr;
  std::string install_dir;  // the first disk, with a trailing backslash
  std::string source_dir;   // the disk being read
  InstallScript script;
  std::string windows_dir;
  std::string system_dir;
  std::int64_t needed = 0;  // KByte
  OverwriteChoice overwrite = OverwriteChoice::newer_only;
  bool repeat_for_all = false;
  bool abort_requested = false;
  std::string group_name;
  HWND program_manager = nullptr;
  UINT last_dde = 0;

  // The destination directory of an entry, with a trailing backslash.
  std::string directory_of(const FileEntry& entry) const;
};

// Runs install on the disk in `install_dir` (DOS or host path); returns the exit status.
int run_install(HINSTANCE instance, const std::string& install_dir);

}  // namespace orv::install
