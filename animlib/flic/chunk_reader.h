// The data bytes of one chunk as the chunk decoders read them.
//
// Either the whole chunk is in memory (the seek interface reads each chunk into a block of its
// own), or it is streamed through the player's fixed buffer: the first fill takes as much of the
// chunk as fits, and later refills move the unread tail to the buffer's start and top it up,
// never reading past the chunk's end. Decoders ask for a look-ahead before each line; a read
// that still finds too few bytes refills on demand, so a line longer than its look-ahead is
// read correctly instead of running into stale buffer bytes.
#pragma once

#include "flic/byte_source.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace orv::anim {

inline constexpr std::size_t kChunkBufferSize = 65535;

class ChunkReader {
 public:
  explicit ChunkReader(std::span<const std::uint8_t> data)
      : cur_(data.data()), end_(data.data() + data.size()) {}
  // Streams `length` chunk bytes that follow the source's position through `buffer`.
  ChunkReader(std::span<std::uint8_t> buffer, ByteSource& source, std::uint32_t length)
      : buffer_(buffer), source_(&source), pending_(length) {}

  // The first fill of a streamed chunk; false on a read fault.
  bool start() { return refill(0) || !fault_; }

  // Before a line: at least `count` unread bytes, unless the chunk has no more.
  bool look_ahead(std::size_t count) {
    if (available() >= count || pending_ == 0) return true;
    return refill(count) || !fault_;
  }

  bool u8(std::uint8_t& value) {
    if (cur_ == end_ && !refill(1)) return false;
    value = *cur_++;
    return true;
  }
  bool s8(int& value) {
    std::uint8_t byte = 0;
    if (!u8(byte)) return false;
    value = static_cast<std::int8_t>(byte);
    return true;
  }
  bool u16le(std::uint16_t& value) {
    if (available() < 2 && !refill(2)) return false;
    value = static_cast<std::uint16_t>(cur_[0] | (cur_[1] << 8));
    cur_ += 2;
    return true;
  }
  // The next `count` bytes, contiguous; null when the chunk has fewer left. `count` must not
  // exceed kChunkBufferSize.
  const std::uint8_t* take(std::size_t count) {
    if (available() < count && !refill(count)) return nullptr;
    const std::uint8_t* bytes = cur_;
    cur_ += count;
    return bytes;
  }

  // True once the source failed; running out of chunk data is not a fault.
  bool fault() const { return fault_; }

 private:
  std::size_t available() const { return static_cast<std::size_t>(end_ - cur_); }
  // Brings more chunk bytes in; true when at least `need` are then unread.
  bool refill(std::size_t need);

  const std::uint8_t* cur_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::span<std::uint8_t> buffer_;
  ByteSource* source_ = nullptr;
  std::uint32_t pending_ = 0;  // chunk bytes not yet brought into the buffer
  bool fault_ = false;
};

}  // namespace orv::anim
