// The kernel services of the platform under their old names: profile files, DOS paths and
// files, global memory, the Windows and system directories, drive types, module file names and
// the free system resources.
#pragma once

#include <platform/dos_files.h>
#include <platform/dos_path.h>
#include <platform/global_memory.h>
#include <platform/profile.h>
#include <platform/types.h>

// The Windows directory in DOS form: the user's configuration folder ($XDG_CONFIG_HOME/orvane,
// else ~/.config/orvane; ORVANE_WINDOWS_DIR overrides), created on first use. Returns the
// length copied, or the size needed (NUL included) when the buffer is too small; 0 on failure.
UINT GetWindowsDirectory(LPSTR buffer, UINT size);
// The SYSTEM folder inside the Windows directory, the same way.
UINT GetSystemDirectory(LPSTR buffer, UINT size);
// The DOS path of the program (null instance) or of a library registered with
// orv::kernel::register_module_file; an unknown instance gives the program. Cut to size - 1;
// returns the length copied.
int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size);

inline constexpr UINT DRIVE_CANNOTDETERMINE = 0;
inline constexpr UINT DRIVE_DOESNOTEXIST = 1;
inline constexpr UINT DRIVE_REMOVABLE = 2;
inline constexpr UINT DRIVE_FIXED = 3;
inline constexpr UINT DRIVE_REMOTE = 4;
// drive 0 = A:, 1 = B: ... Decided from the host mount that holds the drive's folder: network
// file systems are remote, and so are CD and DVD file systems (as the old platform reported CD
// drives); media under /media or /run/media or on a removable block device are removable.
// An unmapped letter does not exist; a mapped folder that is missing cannot be determined.
UINT GetDriveType(int drive);

inline constexpr UINT GFSR_SYSTEMRESOURCES = 0;
inline constexpr UINT GFSR_GDIRESOURCES = 1;
inline constexpr UINT GFSR_USERRESOURCES = 2;
// Percentage of free system resources. The host has no such limit; the figure is constant.
UINT GetFreeSystemResources(UINT kind);

namespace orv::kernel {
// Lets GetModuleFileName name a library: `address` is any address inside the library (one of its
// functions); the library's file is found from it.
void register_module_file(HINSTANCE instance, const void* address);
}  // namespace orv::kernel
