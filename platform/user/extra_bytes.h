// Reads and writes of the extra bytes of windows and classes: little-endian, bounds-checked.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace orv::user {

// The `width`-byte value at `offset`, sign-extended; nothing when it does not fit.
inline std::optional<std::int64_t> read_extra(const std::vector<std::uint8_t>& bytes, int offset, int width) {
  if (offset < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(width) > bytes.size()) return {};
  std::uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes[static_cast<std::size_t>(offset + i)];
  int unused_bits = 64 - 8 * width;
  if (unused_bits > 0) return static_cast<std::int64_t>(value << unused_bits) >> unused_bits;
  return static_cast<std::int64_t>(value);
}

// Stores the low `width` bytes of `value` and returns the previous value (0 when out of range).
inline std::int64_t write_extra(std::vector<std::uint8_t>& bytes, int offset, int width, std::int64_t value) {
  auto previous = read_extra(bytes, offset, width);
  if (!previous) return 0;
  auto bits = static_cast<std::uint64_t>(value);
  for (int i = 0; i < width; ++i) bytes[static_cast<std::size_t>(offset + i)] = static_cast<std::uint8_t>(bits >> (8 * i));
  return *previous;
}

}  // namespace orv::user
