/*
 * Builds and frees the heap blocks that text, SMPTE and system-exclusive events point to. Each
 * block is a plain C allocation that copies its input, so one free serves them all. Both
 * system-exclusive builders go through one helper that writes the length prefix, and the reader
 * relies on that prefix alone.
 */
#include "model/data_block.h"

#include "model/kinds.h"

#include <base/byte_reader.h>
#include <base/byte_writer.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace orv::seqlib::data {

namespace {
constexpr std::size_t kMaxSysEx = 0xFFFF;
}

char* new_text(std::string_view text) {
  auto* block = static_cast<char*>(std::malloc(text.size() + 1));
  if (block == nullptr) return nullptr;
  if (!text.empty()) std::memcpy(block, text.data(), text.size());
  block[text.size()] = '\0';
  return block;
}

std::uint8_t* new_smpte(std::span<const std::uint8_t> bytes) {
  // Zeroed first, so a short input leaves the remaining bytes 0; input past the fifth byte is
  // dropped.
  auto* block = static_cast<std::uint8_t*>(std::calloc(kSmpteBytes, 1));
  if (block != nullptr) std::memcpy(block, bytes.data(), std::min(bytes.size(), kSmpteBytes));
  return block;
}

namespace {
std::uint8_t* sysex_block(std::size_t length) {
  // A longer message would have its length cut by the 16-bit cast below.
  if (length > kMaxSysEx) return nullptr;
  auto* block = static_cast<std::uint8_t*>(std::malloc(2 + length));
  if (block == nullptr) return nullptr;
  (void)base::put_le16({block, 2}, 0, static_cast<std::uint16_t>(length));
  return block;
}
}  // namespace

std::uint8_t* new_sysex(std::span<const std::uint8_t> message) {
  auto* block = sysex_block(message.size());
  if (block != nullptr && !message.empty()) std::memcpy(block + 2, message.data(), message.size());
  return block;
}

std::uint8_t* new_sysex_after_status(std::span<const std::uint8_t> after_status) {
  // The status byte counts towards the length: 3 bytes given store length 4 in a 6-byte block,
  // with 0xF0 at index 2.
  auto* block = sysex_block(after_status.size() + 1);
  if (block == nullptr) return nullptr;
  block[2] = kind::kSysEx;
  if (!after_status.empty()) std::memcpy(block + 3, after_status.data(), after_status.size());
  return block;
}

// The result is a view into the block, valid only until the block is released.
std::span<const std::uint8_t> sysex_bytes(const void* block) {
  if (block == nullptr) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(block);
  return {bytes + 2, base::load_le16(bytes)};
}

void release(void* block) { std::free(block); }

}  // namespace orv::seqlib::data
