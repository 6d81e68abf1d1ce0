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

// Opens a file named by a DOS path (or a memory file when info names FOURCC_MEM). Returns null on
// failure, with the reason in info->wErrorRet when info is given.
HMMIO mmioOpen(LPSTR filename, LPMMIOINFO info, DWORD flags);
// Returns the bytes read (0 at the end of the file) or -1 on an error.
LONG mmioRead(HMMIO file, char* buffer, LONG count);
// Returns the bytes written or -1 on an error.
LONG mmioWrite(HMMIO file, const char* buffer, LONG count);
// Returns the new position from the file's start, or -1 on an error.
LONG mmioSeek(HMMIO file, LONG offset, int origin);
// Returns 0, or an error code when flushing the buffer failed.
UINT mmioClose(HMMIO file, UINT flags);
