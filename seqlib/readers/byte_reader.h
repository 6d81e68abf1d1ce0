// Checked reads over a file image. Every read names its byte order and fails, rather than
// reading past the bytes present.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace orv::seqlib {

// Walks a byte span from front to back, handing out integers, variable-length quantities,
// sub-spans and tag matches. Each read first compares its size with remaining() and moves the
// position only on success; vlq is the exception, since it consumes byte by byte and leaves the
// position after the last byte it took. The reader borrows the bytes, so they must outlive both it
// and the spans that bytes() returns.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data, std::size_t pos = 0) : data_(data), pos_(pos) {}

  std::size_t pos() const { return pos_; }
  std::size_t size() const { return data_.size(); }
  // The starting position may lie past the end; without this test the unsigned subtraction would
  // wrap to a huge count.
  std::size_t remaining() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
  bool at_end() const { return remaining() == 0; }

  [[nodiscard]] std::optional<std::uint8_t> u8() {
    if (remaining() < 1) return std::nullopt;
    return data_[pos_++];
  }
  [[nodiscard]] std::optional<std::uint8_t> peek() const {
    if (remaining() < 1) return std::nullopt;
    return data_[pos_];
  }
  [[nodiscard]] std::optional<std::uint16_t> u16le() {
    if (remaining() < 2) return std::nullopt;
    const auto v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  [[nodiscard]] std::optional<std::uint16_t> u16be() {
    if (remaining() < 2) return std::nullopt;
    const auto v = static_cast<std::uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
    pos_ += 2;
    return v;
  }
  [[nodiscard]] std::optional<std::uint32_t> u32le() {
    if (remaining() < 4) return std::nullopt;
    // The top byte is widened before its shift because a byte of 0x80 or more shifted by 24 does
    // not fit a signed int; the lower shifts do.
    const std::uint32_t v = data_[pos_] | (data_[pos_ + 1] << 8) | (data_[pos_ + 2] << 16) |
                            (static_cast<std::uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
  }
  [[nodiscard]] std::optional<std::uint32_t> u32be() {
    if (remaining() < 4) return std::nullopt;
    const std::uint32_t v = (static_cast<std::uint32_t>(data_[pos_]) << 24) | (data_[pos_ + 1] << 16) |
                            (data_[pos_ + 2] << 8) | data_[pos_ + 3];
    pos_ += 4;
    return v;
  }
  // A variable-length quantity: 7 bits a byte, most significant first, at most 4 bytes.
  [[nodiscard]] std::optional<std::uint32_t> vlq() {
    // The bytes 81 48 give 1, then (1 << 7) | 0x48 = 200. Four bytes carry 28 bits, so the value
    // cannot overflow; a fourth byte that still has its top bit set is a failure.
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const auto b = u8();
      if (!b) return std::nullopt;
      value = (value << 7) | (*b & 0x7F);
      if ((*b & 0x80) == 0) return value;
    }
    return std::nullopt;
  }
  [[nodiscard]] std::optional<std::span<const std::uint8_t>> bytes(std::size_t count) {
    // Comparing with what remains, instead of adding count to the position, keeps a huge count
    // from wrapping.
    if (remaining() < count) return std::nullopt;
    auto result = data_.subspan(pos_, count);
    pos_ += count;
    return result;
  }
  [[nodiscard]] bool skip(std::size_t count) {
    if (remaining() < count) return false;
    pos_ += count;
    return true;
  }
  [[nodiscard]] bool expect(std::string_view tag) {
    if (remaining() < tag.size()) return false;
    for (std::size_t i = 0; i < tag.size(); ++i) {
      if (data_[pos_ + i] != static_cast<std::uint8_t>(tag[i])) return false;
    }
    // Passed only on a full match, so after a failure another tag can be tried at the same place.
    pos_ += tag.size();
    return true;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_;
};

}  // namespace orv::seqlib
