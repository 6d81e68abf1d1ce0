// Bounded little-endian reading over the bytes of a file.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace orv::img {

using Bytes = std::span<const std::uint8_t>;

// Field of a header whose length the caller has already checked.
inline std::uint16_t le16_at(Bytes bytes, std::size_t offset) {
  assert(offset + 2 <= bytes.size());
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}
inline std::uint32_t le32_at(Bytes bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(le16_at(bytes, offset)) |
         (static_cast<std::uint32_t>(le16_at(bytes, offset + 2)) << 16);
}

// A cursor over a file's bytes. Every read is checked against the data present: fixed-size reads
// fail as a whole (and leave the position alone), take_upto() returns what is there.
class ByteReader {
 public:
  explicit ByteReader(Bytes data, std::size_t position = 0)
      : data_(data), position_(std::min(position, data.size())) {}

  std::size_t position() const { return position_; }
  std::size_t remaining() const { return data_.size() - position_; }
  std::size_t size() const { return data_.size(); }

  [[nodiscard]] std::optional<std::uint8_t> u8() {
    if (remaining() < 1) return std::nullopt;
    return data_[position_++];
  }
  [[nodiscard]] std::optional<std::uint16_t> u16le() {
    if (remaining() < 2) return std::nullopt;
    auto value = le16_at(data_, position_);
    position_ += 2;
    return value;
  }
  [[nodiscard]] std::optional<std::uint32_t> u32le() {
    if (remaining() < 4) return std::nullopt;
    auto value = le32_at(data_, position_);
    position_ += 4;
    return value;
  }
  // Exactly `count` bytes, or nothing.
  [[nodiscard]] std::optional<Bytes> take(std::size_t count) {
    if (remaining() < count) return std::nullopt;
    Bytes out = data_.subspan(position_, count);
    position_ += count;
    return out;
  }
  // Up to `count` bytes: fewer at the end of the data, as a short file read gives.
  Bytes take_upto(std::size_t count) {
    Bytes out = data_.subspan(position_, std::min(count, remaining()));
    position_ += out.size();
    return out;
  }
  void seek(std::size_t position) { position_ = std::min(position, data_.size()); }
  void skip(std::size_t count) { position_ += std::min(count, remaining()); }

 private:
  Bytes data_;
  std::size_t position_ = 0;
};

}  // namespace orv::img
