// VER: finding where a file belongs and installing it, expanding files compressed in the SZDD
// format of the old "compress" utility.
//
// The host's files carry no version resource, so no version conflict is ever found: VIF_SRCOLD,
// VIF_DIFFLANG, VIF_DIFFCODEPG, VIF_DIFFTYPE and VIF_MISMATCH are never reported, and
// VIFF_FORCEINSTALL, which only overrides them, changes nothing. A failed install never leaves its
// temporary file behind, so VIF_TEMPFILE is never set either.
#pragma once

#include <base/byte_reader.h>
#include <base/expected.h>
#include <platform/types.h>

#include <cstdint>
#include <string>
#include <vector>

// ---- VerFindFile
inline constexpr UINT VFFF_ISSHAREDFILE = 0x0001;

inline constexpr DWORD VFF_CURNEDEST = 0x0001;     // the current copy is not where it should go
inline constexpr DWORD VFF_FILEINUSE = 0x0002;     // the current copy is in use
inline constexpr DWORD VFF_BUFFTOOSMALL = 0x0004;  // a buffer is too small (the lengths say how much)

// Where `file_name` should be installed and where a copy of it is now. A shared file belongs in
// the system directory, another in `app_dir`. The current copy is looked for in the system and
// Windows directories (shared) or in `app_dir`; `cur_dir` is empty when there is none. On entry
// the lengths give the buffers' sizes; on return the lengths used, NUL included (the size needed
// when VFF_BUFFTOOSMALL is set). `win_dir` null means the platform's Windows directory.
DWORD VerFindFile(UINT flags, LPCSTR file_name, LPCSTR win_dir, LPCSTR app_dir, LPSTR cur_dir, UINT* cur_dir_len,
                  LPSTR dest_dir, UINT* dest_dir_len);

// ---- VerInstallFile
inline constexpr UINT VIFF_FORCEINSTALL = 0x0001;
inline constexpr UINT VIFF_DONTDELETEOLD = 0x0002;

inline constexpr DWORD VIF_TEMPFILE = 0x00000001;
inline constexpr DWORD VIF_MISMATCH = 0x00000002;
inline constexpr DWORD VIF_SRCOLD = 0x00000004;
inline constexpr DWORD VIF_DIFFLANG = 0x00000008;
inline constexpr DWORD VIF_DIFFCODEPG = 0x00000010;
inline constexpr DWORD VIF_DIFFTYPE = 0x00000020;
inline constexpr DWORD VIF_WRITEPROT = 0x00000040;         // the existing file is read-only
inline constexpr DWORD VIF_FILEINUSE = 0x00000080;         // the existing file is a running program
inline constexpr DWORD VIF_OUTOFSPACE = 0x00000100;        // the destination's disk is full
inline constexpr DWORD VIF_ACCESSVIOLATION = 0x00000200;   // creating, deleting or renaming was refused
inline constexpr DWORD VIF_SHARINGVIOLATION = 0x00000400;  // the existing file is open and denies writing
inline constexpr DWORD VIF_CANNOTCREATE = 0x00000800;      // the temporary file cannot be made
inline constexpr DWORD VIF_CANNOTDELETE = 0x00001000;
inline constexpr DWORD VIF_CANNOTRENAME = 0x00002000;      // the new file cannot take the target name
inline constexpr DWORD VIF_CANNOTDELETECUR = 0x00004000;   // the copy in `cur_dir` stays (the install worked)
inline constexpr DWORD VIF_OUTOFMEMORY = 0x00008000;
inline constexpr DWORD VIF_CANNOTREADSRC = 0x00010000;     // missing, unreadable or a damaged compressed file
inline constexpr DWORD VIF_CANNOTREADDST = 0x00020000;
inline constexpr DWORD VIF_BUFFTOOSMALL = 0x00040000;

// Installs `src_dir`\`src_name` as `dest_dir`\`dest_name`, expanding it when it is SZDD-compressed
// and copying it otherwise, with the source's time stamp. The file is written under a temporary
// name in `dest_dir` and renamed over the target, so the target is either the old file or the
// whole new one. With a `cur_dir` that differs from `dest_dir`, the copy there is deleted
// afterwards (unless VIFF_DONTDELETEOLD). Returns 0 on success, else the VIF_* bits. `tmp_file`
// and `tmp_file_len` are accepted for the old interface and left alone (see the top).
DWORD VerInstallFile(UINT flags, LPCSTR src_name, LPCSTR dest_name, LPCSTR src_dir, LPCSTR dest_dir, LPCSTR cur_dir,
                     LPSTR tmp_file, UINT* tmp_file_len);

namespace orv::ver {

// The SZDD format: "SZDD" 88 F0 27 33, the method 'A', the last character of the original name
// (or 0), the expanded length (32-bit little-endian), then LZSS data (see szdd.cpp).
inline constexpr std::size_t kSzddHeaderSize = 14;

enum class SzddError {
  not_szdd,       // no SZDD signature: the file is not compressed
  bad_method,     // a method other than 'A'
  truncated,      // the data ends before the expanded length is reached
  out_of_memory,  // the expanded length cannot be held
};
const char* szdd_error_text(SzddError error);

bool is_szdd(base::Bytes file);

// The expanded bytes of an SZDD file. The output never exceeds the header's length, and the work
// is bounded by the input: each input byte yields at most 18 output bytes.
base::Expected<std::vector<std::uint8_t>, SzddError> expand_szdd(base::Bytes file);

// The original name's last character as the header keeps it, or 0 when it is not kept.
char szdd_missing_char(base::Bytes file);

}  // namespace orv::ver
