#include "model/event_block.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>
#include <cstdlib>
#include <cstring>

namespace orv::seqlib::blocks {

namespace {

// The real capacity lives in a header in front of the events. Events are packed, so they need no
// alignment of their own; the header keeps the allocation's.
struct Header {
  std::size_t capacity;  // bytes for events
  std::size_t mapped;    // bytes of the mapping (header included), 0 for a heap block
};
constexpr std::size_t kHeaderBytes = 32;
static_assert(sizeof(Header) <= kHeaderBytes);

// Large blocks are mappings of their own on 2 MB pages where the system offers them: a song of
// millions of events is otherwise dominated by faulting in its memory 4 KB at a time.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kMappedFrom = kHugePage / 2;
constexpr std::size_t kPage = 4096;

std::byte* base_of(TMidiEvent* block) { return reinterpret_cast<std::byte*>(block) - kHeaderBytes; }

Header header_of(TMidiEvent* block) {
  Header h;
  std::memcpy(&h, base_of(block), sizeof h);
  return h;
}

TMidiEvent* finish(std::byte* base, Header h) {
  std::memcpy(base, &h, sizeof h);
  return reinterpret_cast<TMidiEvent*>(base + kHeaderBytes);
}

std::size_t round_up(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// Released mappings kept for the next song: a play list loads and releases song after song, and
// a fresh mapping costs the kernel's zeroing and faulting of every page again.
class MappingCache {
 public:
  // A kept mapping of `bytes` to 2 * `bytes`; nil when none fits.
  std::pair<std::byte*, std::size_t> take(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < count_; ++i) {
      if (kept_[i].second >= bytes && kept_[i].second <= 2 * bytes) {
        const auto found = kept_[i];
        kept_[i] = kept_[--count_];
        total_ -= found.second;
        return found;
      }
    }
    return {nullptr, 0};
  }
  // Keeps the mapping if there is room; false when the caller must unmap it.
  bool keep(std::byte* base, std::size_t bytes) {
    std::lock_guard lock(mutex_);
    if (count_ == kMaxKept || total_ + bytes > kMaxBytes) return false;
    kept_[count_++] = {base, bytes};
    total_ += bytes;
    return true;
  }

 private:
  static constexpr std::size_t kMaxKept = 32;
  static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
  std::mutex mutex_;
  std::array<std::pair<std::byte*, std::size_t>, kMaxKept> kept_{};
  std::size_t count_ = 0;
  std::size_t total_ = 0;
};

MappingCache& cache() {
  static MappingCache* instance = new MappingCache;  // outlives every song, even at exit
  return *instance;
}

// A mapping of at least `bytes`, starting on a 2 MB boundary so that its pages can be huge.
std::byte* map(std::size_t bytes) {
  const std::size_t reserve = bytes + kHugePage;
  void* raw = mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  auto* start = static_cast<std::byte*>(raw);
  auto* aligned = reinterpret_cast<std::byte*>(round_up(reinterpret_cast<std::uintptr_t>(start), kHugePage));
  if (aligned > start) munmap(start, static_cast<std::size_t>(aligned - start));
  const std::size_t tail = static_cast<std::size_t>(start + reserve - (aligned + bytes));
  if (tail > 0) munmap(aligned + bytes, tail);
#ifdef MADV_HUGEPAGE
  madvise(aligned, bytes, MADV_HUGEPAGE);
#endif
  return aligned;
}

void release_base(std::byte* base, const Header& h) {
  if (h.mapped != 0) {
    if (!cache().keep(base, h.mapped)) munmap(base, h.mapped);
  } else {
    std::free(base);
  }
}

TMidiEvent* allocate_capacity(std::size_t capacity) {
  const std::size_t total = kHeaderBytes + std::max<std::size_t>(capacity, 1);
  if (total < kMappedFrom) {
    auto* base = static_cast<std::byte*>(std::malloc(total));
    return base ? finish(base, {capacity, 0}) : nullptr;
  }
  if (auto [kept, size] = cache().take(round_up(total, kPage)); kept != nullptr) {
    return finish(kept, {size - kHeaderBytes, size});
  }
  const std::size_t wanted = round_up(total, kHugePage);
  std::byte* base = map(wanted);
  return base ? finish(base, {wanted - kHeaderBytes, wanted}) : nullptr;
}

}  // namespace

TMidiEvent* allocate(std::uint32_t bytes) { return allocate_capacity(bytes); }

TMidiEvent* reserve(TMidiEvent* block, std::uint32_t bytes) {
  if (block == nullptr) return allocate(bytes);
  const Header h = header_of(block);
  if (bytes <= h.capacity) return block;
  const std::size_t grown = std::max<std::size_t>(bytes, h.capacity * 2);
  if (h.mapped == 0 && kHeaderBytes + grown < kMappedFrom) {
    auto* base = static_cast<std::byte*>(std::realloc(base_of(block), kHeaderBytes + grown));
    return base ? finish(base, {grown, 0}) : nullptr;
  }
  if (h.mapped != 0) {
    // The kernel moves the pages rather than the bytes, and only the new part is fresh memory.
    const std::size_t mapped = round_up(kHeaderBytes + grown, kHugePage);
    void* moved = mremap(base_of(block), h.mapped, mapped, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(moved, mapped, MADV_HUGEPAGE);
#endif
    return finish(static_cast<std::byte*>(moved), {mapped - kHeaderBytes, mapped});
  }
  TMidiEvent* moved = allocate_capacity(grown);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, block, h.capacity);
  release_base(base_of(block), h);
  return moved;
}

TMidiEvent* shrink(TMidiEvent* block, std::uint32_t bytes) {
  if (block == nullptr) return block;
  const Header h = header_of(block);
  if (bytes >= h.capacity) return block;
  if (h.mapped == 0) {
    auto* base = static_cast<std::byte*>(std::realloc(base_of(block), kHeaderBytes + std::max<std::uint32_t>(bytes, 1)));
    return base ? finish(base, {bytes, 0}) : block;  // a failed shrink leaves the larger block, still valid
  }
  // A mapping gives back its whole pages past the end.
  const std::size_t keep = round_up(kHeaderBytes + std::max<std::uint32_t>(bytes, 1), kPage);
  if (keep >= h.mapped) return block;
  munmap(base_of(block) + keep, h.mapped - keep);
  return finish(base_of(block), {keep - kHeaderBytes, keep});
}

void release(TMidiEvent* block) {
  if (block != nullptr) release_base(base_of(block), header_of(block));
}

}  // namespace orv::seqlib::blocks
