// DOS paths on the host file system.
//
// The suite speaks DOS paths: a drive letter, backslashes, names compared ignoring case. Each
// drive letter maps onto a host folder. The map comes from the platform profile (ORVANE.INI in
// the Windows directory, section [drives], keys A..Z whose values are host folders, "~/" for the
// home folder; an empty value removes a drive), on top of the defaults C: = the host root "/" and H: = the user's home. The
// environment variable ORVANE_DRIVES ("C=/,H=/home/me,D=/tmp/x") replaces the whole map when set.
//
// Each drive has a current directory (initially its root) and the process has a current drive.
// They are the platform's own state: the host process's working directory is never changed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orv::dos {

// The host path a DOS path names. Case is ignored: each existing component is matched to the
// host name that differs only in case (an exact-case match wins; among several others the
// first in byte order). The part that does not exist is kept as given, so a new file can be
// created. Relative paths and paths without a drive resolve against the current directory of
// the drive and the current drive; "." and ".." are handled; "/" is accepted as a separator.
// A path that starts with "/" is a host path: it is matched the same way, component by
// component, and returned as it is when it exists. A drive that is not mapped gives the empty text.
std::string to_host_path(std::string_view dos_or_host_path);

// The DOS form of a host path: the drive whose folder is the longest prefix (the lowest letter
// on a tie), an upper-case letter, backslashes, the names kept as they are. A relative host path
// is taken relative to the host working directory. The empty text when no drive covers it.
std::string to_dos_path(std::string_view host_path);

// Host path of the platform profile ORVANE.INI in the Windows directory.
std::string platform_profile_path();

// The host folder of a drive letter (either case), or nothing when the letter is not mapped.
std::optional<std::string> drive_folder(char drive_letter);

// The current drive as an upper-case letter.
char current_drive();
// Makes `drive_letter` the current drive; false (path not found) when it is not mapped.
bool set_current_drive(char drive_letter);

// The full DOS path of a drive's current directory ("C:\MUSIC", a root as "C:\"); drive 0 means
// the current drive. Nothing when the drive is not mapped or its folder does not exist.
std::optional<std::string> current_directory(char drive_letter = 0);

// Changes the current directory of the drive the path names and makes that drive current (as
// the old ChDir did). The directory must exist. On failure the last file error says why.
bool set_current_directory(std::string_view dos_path);

// The full DOS form of a path without touching the file system: drive, root, "." and ".."
// resolved, backslashes ("song.mid" -> "C:\MUSIC\song.mid"). Empty for an unmapped drive.
std::string full_dos_path(std::string_view dos_path);

}  // namespace orv::dos
