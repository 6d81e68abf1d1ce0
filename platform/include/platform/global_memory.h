// Global memory under its old names: blocks reached through checked handles.
//
// A handle that was freed or never allocated makes every call fail (null, 0) without touching
// memory. A block stays where it is while it lives, except that GlobalReAlloc may move an
// unlocked block (or a locked one when asked with GMEM_MOVEABLE); pointers from GlobalLock stay
// valid until then. Calls may come from any thread.
#pragma once

#include <platform/types.h>

#include <cstddef>
#include <cstdint>

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_NOCOMPACT = 0x0010;
inline constexpr UINT GMEM_NODISCARD = 0x0020;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_MODIFY = 0x0080;
inline constexpr UINT GMEM_DISCARDABLE = 0x0100;
inline constexpr UINT GMEM_NOT_BANKED = 0x1000;
inline constexpr UINT GMEM_SHARE = 0x2000;
inline constexpr UINT GMEM_DDESHARE = 0x2000;
inline constexpr UINT GMEM_NOTIFY = 0x4000;
inline constexpr UINT GMEM_LOWER = GMEM_NOT_BANKED;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
// GlobalFlags results.
inline constexpr UINT GMEM_DISCARDED = 0x4000;
inline constexpr UINT GMEM_LOCKCOUNT = 0x00FF;

// A block of `size` bytes (zeroed with GMEM_ZEROINIT); null when memory runs out. A size of 0
// gives a handle to an empty (discarded) block that GlobalReAlloc can grow.
HGLOBAL GlobalAlloc(UINT flags, DWORD size);
// The block's address (null for an empty block or a bad handle); counts the lock.
LPVOID GlobalLock(HGLOBAL block);
// TRUE while the block stays locked, FALSE once its lock count is 0 (or for a bad handle).
BOOL GlobalUnlock(HGLOBAL block);
// Resizes the block (new bytes zeroed with GMEM_ZEROINIT) and returns the same handle, or null
// when it cannot (memory, or a locked block that would have to move without GMEM_MOVEABLE).
// Size 0 with GMEM_MOVEABLE empties an unlocked block. With GMEM_MODIFY only the flags change.
HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD size, UINT flags);
// Null on success, the handle itself when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL block);
// The block's size in bytes, 0 for an empty block or a bad handle.
DWORD GlobalSize(HGLOBAL block);
// The lock count, with GMEM_DISCARDABLE and GMEM_DISCARDED (an empty block); 0 for a bad handle.
UINT GlobalFlags(HGLOBAL block);
// The handle of the block that starts at `address`, or null.
HGLOBAL GlobalHandle(LPCVOID address);
// Bytes the host can give without swapping (its available memory), capped at 0xFFFFFFFF. The
// flags of the old call are accepted and ignored.
DWORD GetFreeSpace(UINT flags);

namespace orv {

// GlobalAlloc(GHND, bytes) for sizes counted in size_t: null when `bytes` does not fit the
// block's DWORD size (rather than a block of the truncated size) or memory runs out.
HGLOBAL global_alloc_bytes(std::size_t bytes);

// A block locked for the life of the scope. bytes() is null when the lock failed (a bad handle,
// an empty block), and then nothing is unlocked.
class ScopedGlobalLock {
 public:
  explicit ScopedGlobalLock(HGLOBAL block) : block_(block), bytes_(static_cast<std::uint8_t*>(GlobalLock(block))) {}
  ~ScopedGlobalLock() {
    if (bytes_ != nullptr) GlobalUnlock(block_);
  }
  ScopedGlobalLock(const ScopedGlobalLock&) = delete;
  ScopedGlobalLock& operator=(const ScopedGlobalLock&) = delete;
  std::uint8_t* bytes() const { return bytes_; }

 private:
  HGLOBAL block_;
  std::uint8_t* bytes_;
};

}  // namespace orv
