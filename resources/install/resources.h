// install's resources: its string table and its dialog templates, registered once at start.
#pragma once

#include <platform/types.h>

namespace orv::install::resources {

inline constexpr const char* kModuleName = "INSTALL";

// Dialog numbers. 2 is the message dialog with a field for the folder of the disk asked for.
inline constexpr int kMessageDialog = 1;
inline constexpr int kDiskDialog = 2;
inline constexpr int kProgressDialog = 3;
inline constexpr int kGroupDialog = 4;
inline constexpr int kDirectoriesDialog = 5;
inline constexpr int kInstallGroupsDialog = 6;
inline constexpr int kFileSelectionDialog = 7;
inline constexpr int kOverwriteDialog = 8;

// Registers the strings and dialogs; null when that fails.
HINSTANCE register_resources();

}  // namespace orv::install::resources
