/*
 * Covers the global memory calls: allocation, lock counting, resizing, flags and freeing. A block
 * is known by its handle, and its bytes are reached through the pointer from GlobalLock, which has
 * to be fetched again after a resize that may move the block. Bad handles must give a failure
 * value without harming live blocks, and the last test uses the handle table from several threads
 * at once.
 */
#include <platform/kernel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// An empty range counts as all zero, so with size 0 the result is true and says nothing about the
// memory.
bool all_zero(const void* memory, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(memory);
  return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

TEST(GlobalMemoryTest, LockCountsAndZeroing) {
  const HGLOBAL block = GlobalAlloc(GHND, 1000);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 1000u);
  auto* first = static_cast<char*>(GlobalLock(block));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(all_zero(first, 1000));
  EXPECT_EQ(GlobalLock(block), first);  // the block does not move while it lives
  // The count sits in the GMEM_LOCKCOUNT bits of the flags; two locks give 2. The unlocks then
  // take it to 1 and to 0, and a further one leaves it at 0 instead of wrapping round.
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);
  EXPECT_EQ(GlobalUnlock(block), TRUE);  // still locked once
  EXPECT_EQ(GlobalUnlock(block), FALSE);
  EXPECT_EQ(GlobalUnlock(block), FALSE);  // not locked at all
  EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);
  EXPECT_EQ(GlobalHandle(first), block);
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemoryTest, ReAllocKeepsDataAndLockedBlocksInPlace) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
  auto* data = static_cast<char*>(GlobalLock(block));
  std::memcpy(data, "0123456789abcdef", 16);
  // Locked: shrinking stays in place, growing needs the caller's leave to move.
  EXPECT_EQ(GlobalReAlloc(block, 8, 0), block);
  EXPECT_EQ(GlobalSize(block), 8u);
  // This extra lock only compares the address and is undone at once, so the block stays locked
  // once for the steps that follow.
  EXPECT_EQ(GlobalLock(block), data);
  GlobalUnlock(block);
  EXPECT_EQ(GlobalReAlloc(block, 1 << 20, 0), nullptr);
  EXPECT_EQ(GlobalSize(block), 8u);
  // The block was allocated with 16 bytes, so 12 still fit after the shrink to 8. Bytes 8 to 11
  // once held "89ab" and have to be cleared, not brought back.
  EXPECT_EQ(GlobalReAlloc(block, 12, GMEM_ZEROINIT), block);  // within its room: no move
  EXPECT_TRUE(all_zero(data + 8, 4));
  // GMEM_MOVEABLE gives leave to move even though the block is locked. The old pointer may be
  // stale from here on, so the test unlocks and locks again before it reads the data.
  EXPECT_EQ(GlobalReAlloc(block, 1 << 20, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
  GlobalUnlock(block);
  data = static_cast<char*>(GlobalLock(block));
  EXPECT_EQ(std::memcmp(data, "01234567", 8), 0);
  EXPECT_TRUE(all_zero(data + 12, (1 << 20) - 12));
  GlobalUnlock(block);
  // Size 0 empties an unlocked movable block; it can grow again.
  EXPECT_EQ(GlobalReAlloc(block, 0, GMEM_MOVEABLE), block);
  EXPECT_EQ(GlobalSize(block), 0u);
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_EQ(GlobalFlags(block) & GMEM_DISCARDED, GMEM_DISCARDED);
  EXPECT_EQ(GlobalReAlloc(block, 4, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
  EXPECT_TRUE(all_zero(GlobalLock(block), 4));
  GlobalUnlock(block);
  // With GMEM_MODIFY only the flags change, so the 0 is not taken as a request to empty the block.
  // The exact match below also shows that the block is neither discarded nor still locked.
  EXPECT_EQ(GlobalReAlloc(block, 0, GMEM_MODIFY | GMEM_DISCARDABLE), block);
  EXPECT_EQ(GlobalFlags(block), GMEM_DISCARDABLE);
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemoryTest, StaleAndMadeUpHandlesFailSafely) {
  const HGLOBAL freed = GlobalAlloc(GMEM_FIXED, 64);
  ASSERT_EQ(GlobalFree(freed), nullptr);
  const HGLOBAL reused = GlobalAlloc(GMEM_FIXED, 64);  // takes the freed slot
  ASSERT_NE(reused, nullptr);
  int on_stack = 0;
  // Besides the stale handle there are null, a tiny number, the address of a local variable and a
  // very high aligned value. They must be rejected without being followed as pointers.
  for (const HGLOBAL bad : {freed, HGLOBAL(nullptr), reinterpret_cast<HGLOBAL>(1), reinterpret_cast<HGLOBAL>(&on_stack),
                            reinterpret_cast<HGLOBAL>(~std::uintptr_t{0} << 4)}) {
    EXPECT_EQ(GlobalLock(bad), nullptr);
    EXPECT_EQ(GlobalUnlock(bad), FALSE);
    EXPECT_EQ(GlobalSize(bad), 0u);
    EXPECT_EQ(GlobalFlags(bad), 0u);
    EXPECT_EQ(GlobalReAlloc(bad, 10, GMEM_MOVEABLE), nullptr);
    // GlobalFree hands back the handle when it fails and null when it succeeds, so for the null
    // handle the result alone cannot tell the two apart.
    EXPECT_EQ(GlobalFree(bad), bad);
  }
  EXPECT_EQ(GlobalHandle(&on_stack), nullptr);
  // The stale handle shares its slot with this block, so an unchanged size shows that neither the
  // resize to 10 nor the free got through to it.
  EXPECT_EQ(GlobalSize(reused), 64u);
  EXPECT_EQ(GlobalFree(reused), nullptr);
}

TEST(GlobalMemoryTest, EmptyBlocks) {
  const HGLOBAL empty = GlobalAlloc(GHND, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(GlobalLock(empty), nullptr);
  // The flags hold nothing but GMEM_DISCARDED, so the lock that returned null was not counted.
  EXPECT_EQ(GlobalFlags(empty), GMEM_DISCARDED);
  EXPECT_EQ(GlobalFree(empty), nullptr);
}

TEST(GlobalMemoryTest, SizeTAllocationRefusesWhatADwordCannotHold) {
  const HGLOBAL block = orv::global_alloc_bytes(24);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 24u);
  EXPECT_TRUE(all_zero(GlobalLock(block), 24));
  GlobalUnlock(block);
  EXPECT_EQ(GlobalFree(block), nullptr);
  // Where size_t is no wider than a DWORD, such a size cannot be expressed and there is nothing to
  // refuse.
  if constexpr (sizeof(std::size_t) > sizeof(DWORD)) {
    // Cut to a DWORD this would be a 16-byte block that the caller then overruns.
    EXPECT_EQ(orv::global_alloc_bytes((std::size_t{1} << 32) + 16), nullptr);
  }
}

TEST(GlobalMemoryTest, ThreadsShareTheTable) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run. Each
    // thread writes its own number and reads it back after locking again, so a block handed to two
    // threads at once could show up as a foreign number.
    threads.emplace_back([t] {
      for (int i = 0; i < 500; ++i) {
        const HGLOBAL block = GlobalAlloc(GHND, static_cast<DWORD>(16 + i));
        auto* data = static_cast<unsigned char*>(GlobalLock(block));
        data[0] = static_cast<unsigned char>(t);
        GlobalUnlock(block);
        ASSERT_EQ(static_cast<unsigned char*>(GlobalLock(block))[0], t);
        GlobalUnlock(block);
        ASSERT_EQ(GlobalFree(block), nullptr);
      }
    });
  }
  for (auto& thread : threads) thread.join();
}

}  // namespace
