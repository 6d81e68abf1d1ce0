// The data bytes of one chunk as the chunk decoders read them.
//
// Either the whole chunk is in memory (the seek interface reads each chunk into a block of its
// own), or it is streamed through the player's fixed buffer: the first fill takes as much of the
// chunk as fits, and later refills move the unread tail to the buffer's start and top it up,
// never reading past the chunk's end. Decoders ask for a look-ahead before each line; a read
// that still finds too few bytes refills on demand, so a line longer than its look-ahead is
// read correctly instead of running into stale buffer bytes.
#pragma once

#include <base/byte_reader.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "flic/byte_source.h"

namespace orv::animlib {

inline constexpr std::size_t kChunkBufferSize = 65535;

class ChunkReader {
 public:
  explicit ChunkReader(base::Bytes data) : in_(data) {}
  // Streams `length` chunk bytes that follow the source's position through `buffer`.
  ChunkReader(std::span<std::uint8_t> buffer, ByteSource& source, std::uint32_t length)
      : buffer_(buffer), source_(&source), pending_(length) {}

  // The first fill of a streamed chunk; false on a read fault.
  bool start() { return refill(0) || !fault_; }

  // Before a line: at least `count` unread bytes, unless the chunk has no more.
  bool look_ahead(std::size_t count) {
    if (in_.remaining() >= count || pending_ == 0) return true;
    return refill(count) || !fault_;
  }

  // Each read brings more of a streamed chunk in when the buffered part is too short for it.
  bool u8(std::uint8_t& value) { return read(1, value, [](base::ByteReader& in) { return in.u8(); }); }
  bool s8(int& value) {
    std::uint8_t byte = 0;
    if (!u8(byte)) return false;
    value = static_cast<std::int8_t>(byte);
    return true;
  }
  bool u16le(std::uint16_t& value) { return read(2, value, [](base::ByteReader& in) { return in.u16le(); }); }
  // The next `count` bytes, contiguous; null when the chunk has fewer left. `count` must not
  // exceed kChunkBufferSize.
  const std::uint8_t* take(std::size_t count) {
    if (in_.remaining() < count && !refill(count)) return nullptr;
    const auto bytes = in_.take(count);
    return bytes ? bytes->data() : nullptr;
  }

  // True once the source failed; running out of chunk data is not a fault.
  bool fault() const { return fault_; }

 private:
  template <typename T, typename Read>
  bool read(std::size_t size, T& value, Read read_value) {
    if (in_.remaining() < size && !refill(size)) return false;
    const auto got = read_value(in_);
    if (!got) return false;
    value = *got;
    return true;
  }
  // Brings more chunk bytes in; true when at least `need` are then unread.
  bool refill(std::size_t need);

  base::ByteReader in_;  // the chunk bytes in memory (all of them, or the buffered part)
  std::span<std::uint8_t> buffer_;
  ByteSource* source_ = nullptr;
  std::uint32_t pending_ = 0;  // chunk bytes not yet brought into the buffer
  bool fault_ = false;
};

}  // namespace orv::animlib
