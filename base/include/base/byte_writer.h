// Writing little- and big-endian values: appended to a growing buffer, or stored into a fixed one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace orv::base {

// Stores into a fixed block: false, and nothing written, when the value does not fit.
[[nodiscard]] inline bool put_le16(std::span<std::uint8_t> out, std::size_t offset, std::uint16_t value) {
  // Compared by subtraction because offset + 2 could wrap for a huge offset; the first test keeps
  // the subtraction from going below zero. In a 4-byte block, offset 2 is the last that fits.
  if (offset > out.size() || out.size() - offset < 2) return false;
  out[offset] = static_cast<std::uint8_t>(value);
  out[offset + 1] = static_cast<std::uint8_t>(value >> 8);
  return true;
}
[[nodiscard]] inline bool put_be16(std::span<std::uint8_t> out, std::size_t offset, std::uint16_t value) {
  if (offset > out.size() || out.size() - offset < 2) return false;
  out[offset] = static_cast<std::uint8_t>(value >> 8);
  out[offset + 1] = static_cast<std::uint8_t>(value);
  return true;
}
[[nodiscard]] inline bool put_le32(std::span<std::uint8_t> out, std::size_t offset, std::uint32_t value) {
  if (offset > out.size() || out.size() - offset < 4) return false;
  // Low byte first: 0x12345678 is stored as 78 56 34 12.
  for (std::size_t i = 0; i < 4; ++i) out[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  return true;
}
[[nodiscard]] inline bool put_be32(std::span<std::uint8_t> out, std::size_t offset, std::uint32_t value) {
  if (offset > out.size() || out.size() - offset < 4) return false;
  // The shift runs 24, 16, 8, 0, so 0x12345678 is stored as 12 34 56 78.
  for (std::size_t i = 0; i < 4; ++i) out[offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  return true;
}

// Appends go to the end of bytes_, while the patch calls overwrite bytes already there and cannot
// grow it. To write a size before its content, append a placeholder, append the content, then
// patch the size in.
class ByteWriter {
 public:
  ByteWriter() = default;
  explicit ByteWriter(std::size_t reserve) { bytes_.reserve(reserve); }

  void u8(std::uint8_t value) { bytes_.push_back(value); }
  void u16le(std::uint16_t value) {
    u8(static_cast<std::uint8_t>(value));
    u8(static_cast<std::uint8_t>(value >> 8));
  }
  void u16be(std::uint16_t value) {
    u8(static_cast<std::uint8_t>(value >> 8));
    u8(static_cast<std::uint8_t>(value));
  }
  void u32le(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) u8(static_cast<std::uint8_t>(value >> shift));
  }
  void u32be(std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) u8(static_cast<std::uint8_t>(value >> shift));
  }
  // A MIDI variable-length quantity; values above 0x0FFFFFFF keep their low 28 bits.
  void vlq(std::uint32_t value) {
    value &= 0x0FFFFFFFu;
    // The mask above leaves 28 bits, at most four groups of 7, so count stays within this array.
    std::uint8_t groups[4];
    int count = 0;
    // Groups are collected lowest first and written highest first, with the top bit set on all but
    // the last. 200 gives 0x48 and 0x01, written as 81 48. The body runs at least once, so 0
    // becomes one zero byte.
    do {
      groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
      value >>= 7;
    } while (value != 0);
    while (count-- > 1) u8(static_cast<std::uint8_t>(groups[count] | 0x80));
    u8(groups[0]);
  }
  // data must not be a view of this same writer, as growing bytes_ may move the storage it points
  // to.
  void bytes(std::span<const std::uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
  void text(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  void zeros(std::size_t count) { bytes_.resize(bytes_.size() + count, 0); }

  // Rewrites a value already written (a size field known only at the end).
  [[nodiscard]] bool patch_u16le(std::size_t offset, std::uint16_t value) { return put_le16(bytes_, offset, value); }
  [[nodiscard]] bool patch_u32le(std::size_t offset, std::uint32_t value) { return put_le32(bytes_, offset, value); }
  [[nodiscard]] bool patch_u32be(std::size_t offset, std::uint32_t value) { return put_be32(bytes_, offset, value); }

  std::size_t size() const { return bytes_.size(); }
  // The span holds only until the next append, clear or take, which may move or drop the bytes.
  std::span<const std::uint8_t> view() const { return bytes_; }
  // Callable only on an rvalue, as std::move(writer).take(), since it gives the buffer away.
  std::vector<std::uint8_t> take() && { return std::move(bytes_); }
  void clear() { bytes_.clear(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace orv::base
