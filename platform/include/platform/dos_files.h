// File services under their old names: handles, reads and writes, directory searches and the
// file operations the suite needs, with the old platform's error conditions.
//
// Every path is a DOS path (see dos_path.h) or a host path starting with "/". Every operation
// sets the calling thread's last file error: FileError::none on success, the condition that
// stopped it otherwise. A write that runs out of disk space is a short write: _lwrite returns
// the count written and reports no error, so that the caller sees the disk is full.
#pragma once

#include <platform/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// ---- _lopen access and sharing modes
inline constexpr int OF_READ = 0x0000;
inline constexpr int OF_WRITE = 0x0001;
inline constexpr int OF_READWRITE = 0x0002;
inline constexpr int OF_SHARE_COMPAT = 0x0000;
inline constexpr int OF_SHARE_EXCLUSIVE = 0x0010;
inline constexpr int OF_SHARE_DENY_WRITE = 0x0020;
inline constexpr int OF_SHARE_DENY_READ = 0x0030;
inline constexpr int OF_SHARE_DENY_NONE = 0x0040;

// ---- File attributes (as a search reports them and as _lcreat takes them)
inline constexpr UINT FA_NORMAL = 0x00;
inline constexpr UINT FA_RDONLY = 0x01;
inline constexpr UINT FA_HIDDEN = 0x02;
inline constexpr UINT FA_SYSTEM = 0x04;
inline constexpr UINT FA_LABEL = 0x08;
inline constexpr UINT FA_DIREC = 0x10;
inline constexpr UINT FA_ARCH = 0x20;
inline constexpr UINT FA_ANYFILE = 0x3F;

// Opens an existing file. Returns HFILE_ERROR on failure. A file with the read-only attribute
// cannot be opened for writing. Sharing modes are enforced between the handles of this process
// (compatibility mode counts as deny-none); OF_SHARE_EXCLUSIVE also locks out other processes
// that lock the file.
HFILE _lopen(LPCSTR path, int mode);
// Creates a file, or empties an existing one, open for reading and writing. `attribute` 1 makes
// the new file read-only (this handle can still write it); hidden and system are ignored.
HFILE _lcreat(LPCSTR path, int attribute);
// Returns the bytes read (0 at the end of the file) or HFILE_ERROR as UINT on a read fault.
UINT _lread(HFILE file, LPVOID buffer, UINT count);
// Returns the bytes written or HFILE_ERROR as UINT. A count of 0 cuts the file at the current
// position, as the old call did.
UINT _lwrite(HFILE file, LPCVOID buffer, UINT count);
// origin 0 from the start, 1 from the current position, 2 from the end; returns the new
// position or HFILE_ERROR.
LONG _llseek(HFILE file, LONG offset, int origin);
// Returns 0, or HFILE_ERROR for a handle that is not open.
HFILE _lclose(HFILE file);

namespace orv::dos {

// The old platform's file conditions, by their old numbers.
enum class FileError : int {
  none = 0,
  file_not_found = 2,
  path_not_found = 3,
  too_many_open_files = 4,
  access_denied = 5,
  invalid_handle = 6,
  invalid_drive = 15,
  current_directory = 16,  // removing a drive's current directory
  not_same_device = 17,    // renaming across drives
  no_more_files = 18,      // a search found nothing (more)
  drive_not_ready = 21,
  write_fault = 29,
  read_fault = 30,
  general_failure = 31,  // anything the host reports that has no old counterpart
  disk_full = 39,        // out of space outside a write (a write reports a short count)
};

// The last file error of the calling thread.
FileError last_error();
// Reads and clears it.
FileError take_last_error();
void clear_last_error();
// Sets it; for layers above (mmio) that map their own failures onto the same conditions.
void set_last_error(FileError error);
// The condition for a host errno, as the operations map it (EIO counts as a read fault).
FileError error_from_errno(int error_number);

// Date and time packed as the old platform keeps them: date = (year - 1980) << 9 | month << 5 |
// day, time = hours << 11 | minutes << 5 | seconds / 2, local time.
struct DosDateTime {
  WORD date = 0;
  WORD time = 0;
  // One number that orders time stamps.
  DWORD packed() const { return (static_cast<DWORD>(date) << 16) | time; }
  friend bool operator==(const DosDateTime&, const DosDateTime&) = default;
};
DosDateTime dos_date_time_from_unix(std::int64_t seconds);
std::int64_t unix_from_dos_date_time(DosDateTime stamp);

bool delete_file(std::string_view path);  // a read-only or directory target is access denied
bool rename_file(std::string_view from, std::string_view to);  // never replaces an existing name
bool make_directory(std::string_view path);
bool remove_directory(std::string_view path);  // must be empty and no drive's current directory

// Attributes: read-only = no write permission for this process's owner/group/other class
// (root included, so the attribute means the same for everyone); hidden = a name starting with
// a dot; archive = any regular file; directory; system is never set. Setting changes only the
// read-only bit (the others follow from the name and the kind of file).
std::optional<UINT> get_attributes(std::string_view path);
bool set_attributes(std::string_view path, UINT attributes);

std::optional<DosDateTime> get_file_time(std::string_view path);
std::optional<DosDateTime> get_file_time(HFILE file);
bool set_file_time(HFILE file, DosDateTime stamp);
// The file's size, or nothing for a handle that is not open.
std::optional<std::uint64_t> file_size(HFILE file);

// Free and total bytes of a drive (letter in either case; 0 for the current drive).
std::optional<std::uint64_t> disk_free(char drive_letter = 0);
std::optional<std::uint64_t> disk_size(char drive_letter = 0);

// ---- Directory searches
//
// find_first takes a path whose last component is a pattern with the old wildcards ("*.MID",
// "SONG?.MID", "*.*", which also matches names without a dot) and a set of FA_* attributes:
// normal files always match; hidden, system and directory entries only when their bit is asked
// for; FA_LABEL alone finds nothing (the host has no volume labels). Names are compared ignoring
// case and delivered in byte order, "." and ".." first for a folder below a drive's root.
// find_first returns nothing (file not found, path not found) when nothing matches; find_next
// returns false (no more files) at the end; find_close releases the search and may be called
// at any point, also on an empty search.
struct FindData {
  std::string name;  // the host name as it is
  UINT attributes = 0;
  DosDateTime stamp{};
  DWORD size = 0;  // bytes, 0xFFFFFFFF for larger files
};

struct FindState;
using FindHandle = FindState*;

FindHandle find_first(std::string_view pattern, UINT attributes, FindData& found);
bool find_next(FindHandle search, FindData& found);
void find_close(FindHandle search);

// The old wildcard rules of find_first, ignoring case.
bool wildcard_match(std::string_view pattern, std::string_view name);

// Copies a file (both paths DOS or host), replacing the target; keeps the source's time stamp.
bool copy_file(std::string_view from, std::string_view to);

}  // namespace orv::dos
