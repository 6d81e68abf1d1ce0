// Little-endian fields of RIFF data, read from spans whose length the caller has checked.
#pragma once

#include <cassert>
#include <cstdint>
#include <span>

namespace orv::pcmlib {

using Bytes = std::span<const std::uint8_t>;

// Reads and writes little-endian values byte by byte, so host byte order and alignment don't
// matter. The 32-bit functions use two 16-bit calls, low half first, whose asserts check the
// bounds; NDEBUG removes them.
inline std::uint16_t le16_at(Bytes bytes, std::size_t offset) {
  assert(offset + 2 <= bytes.size());
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}
// Bytes 44 AC 00 00 (hex) give 0xAC44, which is 44100.
inline std::uint32_t le32_at(Bytes bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(le16_at(bytes, offset)) | (static_cast<std::uint32_t>(le16_at(bytes, offset + 2)) << 16);
}
inline void put_le16(std::span<std::uint8_t> out, std::size_t offset, std::uint16_t value) {
  assert(offset + 2 <= out.size());
  out[offset] = static_cast<std::uint8_t>(value & 0xFF);
  out[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}
inline void put_le32(std::span<std::uint8_t> out, std::size_t offset, std::uint32_t value) {
  put_le16(out, offset, static_cast<std::uint16_t>(value & 0xFFFF));
  put_le16(out, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace orv::pcmlib
