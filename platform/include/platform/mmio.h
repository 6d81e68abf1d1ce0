// Multimedia file services: buffered file access under the old mmio names.
#pragma once

#include <platform/types.h>

#include <cstdio>

ORV_DECLARE_HANDLE(HMMIO);
using FOURCC = DWORD;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
  return static_cast<FOURCC>(static_cast<BYTE>(a)) | (static_cast<FOURCC>(static_cast<BYTE>(b)) << 8) |
         (static_cast<FOURCC>(static_cast<BYTE>(c)) << 16) | (static_cast<FOURCC>(static_cast<BYTE>(d)) << 24);
}

inline constexpr DWORD MMIO_READ = 0x00000000;
inline constexpr DWORD MMIO_WRITE = 0x00000001;
inline constexpr DWORD MMIO_READWRITE = 0x00000002;
inline constexpr DWORD MMIO_COMPAT = 0x00000000;
inline constexpr DWORD MMIO_EXCLUSIVE = 0x00000010;
inline constexpr DWORD MMIO_DENYWRITE = 0x00000020;
inline constexpr DWORD MMIO_DENYREAD = 0x00000030;
inline constexpr DWORD MMIO_DENYNONE = 0x00000040;
inline constexpr DWORD MMIO_CREATE = 0x00001000;
inline constexpr DWORD MMIO_PARSE = 0x00000100;
inline constexpr DWORD MMIO_DELETE = 0x00000200;
inline constexpr DWORD MMIO_EXIST = 0x00004000;
inline constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
// mmioClose: leave the underlying file open (accepted; our files are always ours to close).
inline constexpr UINT MMIO_FHOPEN = 0x0010;
// Buffer size used by MMIO_ALLOCBUF when MMIOINFO names none.
inline constexpr LONG MMIO_DEFAULTBUFFER = 8192;

// Reasons for a failure, in MMIOINFO::wErrorRet and as mmioClose/mmioFlush results.
inline constexpr UINT MMIOERR_BASE = 256;
inline constexpr UINT MMIOERR_FILENOTFOUND = MMIOERR_BASE + 1;
inline constexpr UINT MMIOERR_OUTOFMEMORY = MMIOERR_BASE + 2;
inline constexpr UINT MMIOERR_CANNOTOPEN = MMIOERR_BASE + 3;
inline constexpr UINT MMIOERR_CANNOTCLOSE = MMIOERR_BASE + 4;
inline constexpr UINT MMIOERR_CANNOTREAD = MMIOERR_BASE + 5;
inline constexpr UINT MMIOERR_CANNOTWRITE = MMIOERR_BASE + 6;
inline constexpr UINT MMIOERR_CANNOTSEEK = MMIOERR_BASE + 7;
inline constexpr UINT MMIOERR_CANNOTEXPAND = MMIOERR_BASE + 8;
inline constexpr UINT MMIOERR_UNBUFFERED = MMIOERR_BASE + 10;
inline constexpr UINT MMIOERR_PATHNOTFOUND = MMIOERR_BASE + 11;
inline constexpr UINT MMIOERR_ACCESSDENIED = MMIOERR_BASE + 12;
inline constexpr UINT MMIOERR_SHARINGVIOLATION = MMIOERR_BASE + 13;
inline constexpr UINT MMIOERR_TOOMANYOPENFILES = MMIOERR_BASE + 15;
inline constexpr UINT MMIOERR_INVALIDFILE = MMIOERR_BASE + 16;

// mmioSeek takes the origins SEEK_SET, SEEK_CUR and SEEK_END of <cstdio> (0, 1, 2).

inline constexpr FOURCC FOURCC_DOS = mmioFOURCC('D', 'O', 'S', ' ');
inline constexpr FOURCC FOURCC_MEM = mmioFOURCC('M', 'E', 'M', ' ');

struct MMIOINFO {
  DWORD dwFlags = 0;
  FOURCC fccIOProc = 0;
  void* pIOProc = nullptr;
  UINT wErrorRet = 0;
  HTASK htask = nullptr;
  LONG cchBuffer = 0;
  char* pchBuffer = nullptr;
  char* pchNext = nullptr;
  char* pchEndRead = nullptr;
  char* pchEndWrite = nullptr;
  LONG lBufOffset = 0;
  LONG lDiskOffset = 0;
  DWORD adwInfo[3] = {0, 0, 0};
  DWORD dwReserved1 = 0;
  DWORD dwReserved2 = 0;
  HMMIO hmmio = nullptr;
};
using LPMMIOINFO = MMIOINFO*;

// Opens a file named by a DOS path (or a host path starting with "/"). Returns null on failure,
// with the reason (MMIOERR_*) in info->wErrorRet when info is given.
//
// Access: MMIO_READ, MMIO_WRITE or MMIO_READWRITE; MMIO_CREATE creates the file or cuts it to
// length 0. Sharing (MMIO_EXCLUSIVE, MMIO_DENYWRITE, MMIO_DENYREAD, MMIO_DENYNONE, MMIO_COMPAT) is
// enforced between the opens of this process: an open that the sharing of an earlier one forbids,
// or whose own sharing forbids an earlier one, fails with MMIOERR_SHARINGVIOLATION and leaves the
// file untouched. MMIO_ALLOCBUF buffers the file (info->cchBuffer bytes, MMIO_DEFAULTBUFFER when 0).
// MMIO_EXIST and MMIO_DELETE return a non-null value (not a file handle) when the file exists / was
// deleted; MMIO_PARSE is not supported (MMIOERR_CANNOTOPEN).
//
// Memory files: info->fccIOProc = FOURCC_MEM, filename ignored. info->pchBuffer / cchBuffer give
// the caller's memory (read and written in place; its size is the file's size, or 0 with
// MMIO_CREATE); with pchBuffer null, cchBuffer bytes are allocated. adwInfo[0] > 0 lets an
// allocated memory file grow in steps of that many bytes; the caller's memory never grows.
HMMIO mmioOpen(LPSTR filename, LPMMIOINFO info, DWORD flags);
// Returns the bytes read (0 at the end of the file) or -1 on an error.
LONG mmioRead(HMMIO file, char* buffer, LONG count);
// Returns the bytes written or -1 on an error.
LONG mmioWrite(HMMIO file, const char* buffer, LONG count);
// Returns the new position from the file's start, or -1 on an error.
LONG mmioSeek(HMMIO file, LONG offset, int origin);
// Returns 0, or an error code when flushing the buffer failed. The handle is gone either way.
UINT mmioClose(HMMIO file, UINT flags);
// Writes out the buffer of a buffered file. Returns 0 or MMIOERR_CANNOTWRITE.
UINT mmioFlush(HMMIO file, UINT flags);
