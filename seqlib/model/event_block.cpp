#include "model/event_block.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace orv::seqlib::blocks {

namespace {

// The real capacity lives in a header in front of the events. Events are packed, so the events
// need no alignment of their own; the header keeps the allocation's.
struct Header {
  std::size_t capacity;
};
constexpr std::size_t kHeaderBytes = 16;
static_assert(sizeof(Header) <= kHeaderBytes);

std::byte* base_of(TMidiEvent* block) { return reinterpret_cast<std::byte*>(block) - kHeaderBytes; }
std::size_t capacity_of(TMidiEvent* block) {
  Header h;
  std::memcpy(&h, base_of(block), sizeof h);
  return h.capacity;
}

TMidiEvent* with_capacity(std::byte* base, std::size_t capacity) {
  const Header h{capacity};
  std::memcpy(base, &h, sizeof h);
  return reinterpret_cast<TMidiEvent*>(base + kHeaderBytes);
}

}  // namespace

TMidiEvent* allocate(std::uint32_t bytes) {
  auto* base = static_cast<std::byte*>(std::malloc(kHeaderBytes + std::max<std::size_t>(bytes, 1)));
  return base ? with_capacity(base, bytes) : nullptr;
}

TMidiEvent* reserve(TMidiEvent* block, std::uint32_t bytes) {
  if (block == nullptr) return allocate(bytes);
  const std::size_t capacity = capacity_of(block);
  if (bytes <= capacity) return block;
  const std::size_t grown = std::max<std::size_t>(bytes, capacity * 2);
  auto* base = static_cast<std::byte*>(std::realloc(base_of(block), kHeaderBytes + grown));
  if (base == nullptr) return nullptr;
  return with_capacity(base, grown);
}

TMidiEvent* shrink(TMidiEvent* block, std::uint32_t bytes) {
  if (block == nullptr || bytes >= capacity_of(block)) return block;
  auto* base = static_cast<std::byte*>(std::realloc(base_of(block), kHeaderBytes + std::max<std::size_t>(bytes, 1)));
  if (base == nullptr) return block;  // a failed shrink leaves the larger block, still valid
  return with_capacity(base, bytes);
}

void release(TMidiEvent* block) {
  if (block != nullptr) std::free(base_of(block));
}

}  // namespace orv::seqlib::blocks
