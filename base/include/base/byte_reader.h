// Bounded reading of little- and big-endian values from the bytes of a file.
//
// One failure rule for every read: a read that does not fit in the bytes left fails as a whole
// (an empty optional, or false) and leaves the position where it was. Every result must be
// looked at, so running short of input is always the caller's decision, never a silent zero.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace orv::base {

using Bytes = std::span<const std::uint8_t>;

// Unchecked loads, for loops that have checked their bounds once (pixel rows, sample runs).
inline std::uint16_t load_le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint16_t load_be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
inline std::uint32_t load_le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint32_t load_be32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

// Fields at fixed offsets of a block: empty when the block is too short for them.
[[nodiscard]] inline std::optional<std::uint8_t> u8_at(Bytes bytes, std::size_t offset) {
  if (offset >= bytes.size()) return std::nullopt;
  return bytes[offset];
}
[[nodiscard]] inline std::optional<std::uint16_t> le16_at(Bytes bytes, std::size_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < 2) return std::nullopt;
  return load_le16(bytes.data() + offset);
}
[[nodiscard]] inline std::optional<std::uint16_t> be16_at(Bytes bytes, std::size_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < 2) return std::nullopt;
  return load_be16(bytes.data() + offset);
}
[[nodiscard]] inline std::optional<std::uint32_t> le32_at(Bytes bytes, std::size_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < 4) return std::nullopt;
  return load_le32(bytes.data() + offset);
}
[[nodiscard]] inline std::optional<std::uint32_t> be32_at(Bytes bytes, std::size_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < 4) return std::nullopt;
  return load_be32(bytes.data() + offset);
}

class ByteReader {
 public:
  ByteReader() = default;
  // A position past the end is taken as the end.
  explicit ByteReader(Bytes data, std::size_t position = 0)
      : data_(data), position_(std::min(position, data.size())) {}

  std::size_t position() const { return position_; }
  std::size_t size() const { return data_.size(); }
  std::size_t remaining() const { return data_.size() - position_; }
  bool at_end() const { return position_ == data_.size(); }
  Bytes data() const { return data_; }
  // The bytes not yet read.
  Bytes rest() const { return data_.subspan(position_); }

  [[nodiscard]] std::optional<std::uint8_t> u8() {
    if (remaining() < 1) return std::nullopt;
    return data_[position_++];
  }
  [[nodiscard]] std::optional<std::uint8_t> peek_u8() const {
    if (remaining() < 1) return std::nullopt;
    return data_[position_];
  }
  [[nodiscard]] std::optional<std::uint16_t> u16le() { return fixed<2>(load_le16); }
  [[nodiscard]] std::optional<std::uint16_t> u16be() { return fixed<2>(load_be16); }
  [[nodiscard]] std::optional<std::uint32_t> u32le() { return fixed<4>(load_le32); }
  [[nodiscard]] std::optional<std::uint32_t> u32be() { return fixed<4>(load_be32); }
  [[nodiscard]] std::optional<std::int16_t> i16le() {
    const auto value = u16le();
    if (!value) return std::nullopt;
    return static_cast<std::int16_t>(*value);
  }
  [[nodiscard]] std::optional<std::int32_t> i32le() {
    const auto value = u32le();
    if (!value) return std::nullopt;
    return static_cast<std::int32_t>(*value);
  }
  // A MIDI variable-length quantity: 7 bits a byte, most significant first, at most 4 bytes.
  [[nodiscard]] std::optional<std::uint32_t> vlq() {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4 && i < remaining(); ++i) {
      const std::uint8_t byte = data_[position_ + i];
      value = (value << 7) | (byte & 0x7Fu);
      if ((byte & 0x80) == 0) {
        position_ += i + 1;
        return value;
      }
    }
    return std::nullopt;
  }

  // Exactly `count` bytes, or nothing.
  [[nodiscard]] std::optional<Bytes> take(std::size_t count) {
    if (remaining() < count) return std::nullopt;
    const Bytes out = data_.subspan(position_, count);
    position_ += count;
    return out;
  }
  // Up to `count` bytes: fewer at the end of the data, as a short file read gives.
  Bytes take_upto(std::size_t count) {
    const Bytes out = data_.subspan(position_, std::min(count, remaining()));
    position_ += out.size();
    return out;
  }
  // A reader over the next `count` bytes, which this reader then steps over.
  [[nodiscard]] std::optional<ByteReader> sub(std::size_t count) {
    const auto bytes = take(count);
    if (!bytes) return std::nullopt;
    return ByteReader(*bytes);
  }
  [[nodiscard]] bool skip(std::size_t count) {
    if (remaining() < count) return false;
    position_ += count;
    return true;
  }
  [[nodiscard]] bool seek(std::size_t position) {
    if (position > data_.size()) return false;
    position_ = position;
    return true;
  }
  // The bytes of `tag` (a file signature, a chunk name); on a mismatch nothing is consumed.
  [[nodiscard]] bool expect(std::string_view tag) {
    if (remaining() < tag.size()) return false;
    for (std::size_t i = 0; i < tag.size(); ++i) {
      if (data_[position_ + i] != static_cast<std::uint8_t>(tag[i])) return false;
    }
    position_ += tag.size();
    return true;
  }

 private:
  template <std::size_t N, typename Load>
  std::optional<decltype(std::declval<Load>()(nullptr))> fixed(Load load) {
    if (remaining() < N) return std::nullopt;
    const auto value = load(data_.data() + position_);
    position_ += N;
    return value;
  }

  Bytes data_;
  std::size_t position_ = 0;
};

}  // namespace orv::base
