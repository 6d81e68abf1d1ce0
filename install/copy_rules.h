// The rules of copying that need no window: which names may be written, how a failed install is
// reported, and the progress figures.
#pragma once

#include <platform/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::install {

// A target or source name must be one plain file name: no drive, no directory separator, not
// "." or "..", no control characters. A script from untrusted disks cannot reach outside the
// directories the user chose with anything else.
bool is_plain_file_name(std::string_view name);

// A file the platform itself keeps in the Windows directory (its profile with the drive map,
// Program Manager's profile and group files), which a script must not replace.
bool is_platform_file(std::string_view name);

// A directory the user may install into: a full DOS path ("C:\ORVANE\") with no "." or ".."
// component.
bool is_install_directory(std::string_view directory);

// The source is a symbolic link (or anything but a regular file) on the disk.
bool source_is_not_regular_file(const std::string& dos_path);

// Disks keep no permissions, so an installed program (an ELF file or a script starting "#!")
// gets its execute bits here, where it has read bits. False when it cannot be changed.
bool make_runnable_if_program(const std::string& dos_path);

// The message for a VerInstallFile result other than 0: 302, 304, 306 or 308.
int install_failure_message(DWORD result);

// Round(counter / total * 100), 0 when the total is 0.
int percentage(std::int64_t counter, std::int64_t total);

// The hint shown for entry `index` of `entries`: index * hints / entries, in 32-bit arithmetic.
int hint_index(std::int32_t index, std::int32_t hints, std::int32_t entries);

}  // namespace orv::install
