// Global memory blocks behind checked handles.
//
// A handle encodes a slot of the block table and the slot's generation, so a freed or made-up
// handle is refused instead of reaching freed memory. The memory itself is malloc'ed; a block's
// capacity may exceed its size so that shrinking a locked block never moves it.
#include <platform/global_memory.h>
#include <platform/testing/kernel_hooks.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

static_assert(sizeof(std::uintptr_t) >= 8, "handles pack a slot and a generation into a pointer");

// From the low end, a handle holds 4 zero bits, 24 bits of slot + 1, and then the generation.
// Storing slot + 1 leaves 0 to mean "no slot".
constexpr std::uintptr_t kSlotBits = 24;
constexpr std::uintptr_t kSlotMask = (std::uintptr_t{1} << kSlotBits) - 1;
constexpr UINT kMaxLocks = GMEM_LOCKCOUNT;

// One slot of the table. capacity is the length of the malloc'ed memory and size the part in use,
// so size <= capacity; both are 0 when memory is null. The generation outlives the block and
// changes at each GlobalFree.
struct Block {
  bool live = false;
  std::uint32_t generation = 1;
  UINT flags = 0;
  void* memory = nullptr;
  DWORD size = 0;
  DWORD capacity = 0;
  UINT locks = 0;
};

// The mutex guards all three containers. free_slots lists the slots without a live block, and
// by_address maps the start of a block's memory to its slot, so code that replaces or frees a
// block's memory must update it in the same step.
struct Table {
  std::mutex mutex;
  std::vector<Block> blocks;
  std::vector<std::size_t> free_slots;
  std::unordered_map<const void*, std::size_t> by_address;
};

Table& table() {
  static Table instance;
  return instance;
}

HGLOBAL make_handle(std::size_t slot, std::uint32_t generation) {
  // Shifted left so the value is never null and never a plausible small integer.
  const std::uintptr_t value = ((static_cast<std::uintptr_t>(generation) << kSlotBits) | (slot + 1)) << 4;
  // Slot 0 with generation 1 becomes ((1 << 24) | 1) << 4 = 0x10000010.
  return reinterpret_cast<HGLOBAL>(value);
}

// The live block a handle names, or null. Caller holds the mutex.
Block* find(Table& t, HGLOBAL handle) {
  const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(handle);
  if ((value & 0xF) != 0) return nullptr;
  const std::uintptr_t slot_plus_one = (value >> 4) & kSlotMask;
  const std::uintptr_t generation = value >> (4 + kSlotBits);
  if (slot_plus_one == 0 || slot_plus_one > t.blocks.size()) return nullptr;
  Block& block = t.blocks[slot_plus_one - 1];
  // A slot in use again has a newer generation, so a handle kept from before GlobalFree does not
  // reach the new block.
  if (!block.live || block.generation != generation) return nullptr;
  // This points into t.blocks and holds only while the mutex is held: a later GlobalAlloc may grow
  // the vector and move its blocks.
  return &block;
}

void* allocate(DWORD size, bool zero) { return zero ? std::calloc(size, 1) : std::malloc(size); }

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD size) {
  void* memory = nullptr;
  // A size of 0 still gets a handle, with no memory behind it: GlobalLock returns null for it and
  // GlobalFlags reports GMEM_DISCARDED.
  if (size > 0) {
    memory = allocate(size, (flags & GMEM_ZEROINIT) != 0);
    if (memory == nullptr) return nullptr;
  }
  auto& t = table();
  std::lock_guard lock(t.mutex);
  std::size_t slot = 0;
  if (!t.free_slots.empty()) {
    slot = t.free_slots.back();
    t.free_slots.pop_back();
  } else {
    // slot + 1 has to fit in 24 bits, so the highest slot is kSlotMask - 1. No block owns the new
    // memory yet, hence the free before returning.
    if (t.blocks.size() >= kSlotMask) {
      std::free(memory);
      return nullptr;
    }
    slot = t.blocks.size();
    t.blocks.emplace_back();
  }
  Block& block = t.blocks[slot];
  block.live = true;
  block.flags = flags & ~(GMEM_ZEROINIT | GMEM_MODIFY);
  block.memory = memory;
  block.size = size;
  block.capacity = size;
  block.locks = 0;
  if (memory != nullptr) t.by_address[memory] = slot;
  return make_handle(slot, block.generation);
}

LPVOID GlobalLock(HGLOBAL handle) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  Block* block = find(t, handle);
  if (block == nullptr || block->memory == nullptr) return nullptr;
  if (block->locks < kMaxLocks) ++block->locks;
  return block->memory;
}

BOOL GlobalUnlock(HGLOBAL handle) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  Block* block = find(t, handle);
  if (block == nullptr || block->locks == 0) return FALSE;
  --block->locks;
  // TRUE means still locked. The unlock that brings the count to 0 returns FALSE, just as a bad
  // handle does.
  return block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, DWORD size, UINT flags) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  Block* block = find(t, handle);
  if (block == nullptr) return nullptr;
  // With GMEM_MODIFY the size is ignored: the two flags are replaced and the memory is not
  // touched.
  if (flags & GMEM_MODIFY) {
    block->flags = (block->flags & ~(GMEM_MOVEABLE | GMEM_DISCARDABLE)) | (flags & (GMEM_MOVEABLE | GMEM_DISCARDABLE));
    return handle;
  }
  if (size == 0) {
    // Emptying a block (the old "discard") needs GMEM_MOVEABLE and no locks.
    if (!(flags & GMEM_MOVEABLE) || block->locks > 0) return nullptr;
    if (block->memory != nullptr) t.by_address.erase(block->memory);
    std::free(block->memory);
    block->memory = nullptr;
    block->size = block->capacity = 0;
    return handle;
  }
  // Within the capacity the memory stays where it is, locked or not. After a block of 100 bytes
  // shrinks to 40, growing it to 80 comes through here, and GMEM_ZEROINIT clears bytes 40 to 79,
  // which may still hold old data.
  if (size <= block->capacity && block->memory != nullptr) {
    if ((flags & GMEM_ZEROINIT) && size > block->size) std::memset(static_cast<char*>(block->memory) + block->size, 0, size - block->size);
    block->size = size;
    return handle;
  }
  // Growing may move the block: not while it is locked, unless the caller allows it.
  if (block->locks > 0 && !(flags & GMEM_MOVEABLE)) return nullptr;
  // For an emptied block the pointer is null and realloc acts as malloc. If it fails, the old
  // memory is untouched and the block stays usable as it was.
  void* memory = std::realloc(block->memory, size);
  if (memory == nullptr) return nullptr;
  if (block->memory != nullptr) t.by_address.erase(block->memory);
  if (flags & GMEM_ZEROINIT) std::memset(static_cast<char*>(memory) + block->size, 0, size - block->size);
  block->memory = memory;
  block->size = size;
  block->capacity = size;
  t.by_address[memory] = static_cast<std::size_t>(block - t.blocks.data());
  return handle;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  Block* block = find(t, handle);
  if (block == nullptr) return handle;
  if (block->memory != nullptr) t.by_address.erase(block->memory);
  std::free(block->memory);
  // Worked out before the reset below, which would put the generation back to 1 and could make old
  // handles match again. It skips 0 when the counter wraps.
  const std::uint32_t next_generation = block->generation + 1 == 0 ? 1 : block->generation + 1;
  *block = Block{};
  block->generation = next_generation;
  t.free_slots.push_back(static_cast<std::size_t>(block - t.blocks.data()));
  return nullptr;
}

DWORD GlobalSize(HGLOBAL handle) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  const Block* block = find(t, handle);
  return block == nullptr ? 0 : block->size;
}

UINT GlobalFlags(HGLOBAL handle) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  const Block* block = find(t, handle);
  if (block == nullptr) return 0;
  UINT result = block->locks & GMEM_LOCKCOUNT;
  if (block->flags & GMEM_DISCARDABLE) result |= GMEM_DISCARDABLE;
  if (block->memory == nullptr) result |= GMEM_DISCARDED;
  return result;
}

HGLOBAL GlobalHandle(LPCVOID address) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  // Start addresses alone are recorded, so a pointer into the middle of a block finds nothing.
  const auto it = t.by_address.find(address);
  if (it == t.by_address.end()) return nullptr;
  return make_handle(it->second, t.blocks[it->second].generation);
}

DWORD GetFreeSpace(UINT /*flags*/) {
  // MemAvailable is what the host can hand out without swapping; older kernels lack it.
  std::uint64_t bytes = 0;
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kib = 0;
  std::string unit;
  while (meminfo >> key >> kib >> unit) {
    if (key == "MemAvailable:") {
      bytes = kib * 1024;
      break;
    }
  }
  if (bytes == 0) {
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long page = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page > 0) bytes = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page);
  }
  // An amount of 4 GiB or more is reported as the largest DWORD rather than as its low 32 bits.
  return static_cast<DWORD>(std::min<std::uint64_t>(bytes, std::numeric_limits<DWORD>::max()));
}

namespace orv {

HGLOBAL global_alloc_bytes(std::size_t bytes) {
  // Checked before the cast, which would drop the high bits and give a block far smaller than the
  // caller asked for.
  if (bytes > std::numeric_limits<DWORD>::max()) return nullptr;
  return GlobalAlloc(GHND, static_cast<DWORD>(bytes));
}

}  // namespace orv

namespace orv::testing_hooks {

GlobalMemoryUse global_memory_in_use() {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  GlobalMemoryUse use;
  for (const Block& block : t.blocks) {
    // Freed slots stay in the vector and are passed over. The bytes counted are sizes, not
    // capacities.
    if (!block.live) continue;
    ++use.blocks;
    use.bytes += block.size;
  }
  return use;
}

}  // namespace orv::testing_hooks
