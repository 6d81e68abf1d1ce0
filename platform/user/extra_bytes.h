// Reads and writes of the extra bytes of windows and classes: little-endian fields of 2, 4 or 8
// bytes, bounds-checked.
#pragma once

#include <base/byte_reader.h>
#include <base/byte_writer.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace orv::user {

// The `width`-byte value at `offset`, sign-extended; nothing when it does not fit.
inline std::optional<std::int64_t> read_extra(const std::vector<std::uint8_t>& bytes, int offset, int width) {
  if (offset < 0) return {};
  const auto at = static_cast<std::size_t>(offset);
  switch (width) {
    case 2:
      if (const auto v = base::le16_at(bytes, at)) return static_cast<std::int16_t>(*v);
      return {};
    case 4:
      if (const auto v = base::le32_at(bytes, at)) return static_cast<std::int32_t>(*v);
      return {};
    case 8: {
      const auto low = base::le32_at(bytes, at);
      const auto high = base::le32_at(bytes, at + 4);
      if (!low || !high) return {};
      return static_cast<std::int64_t>((std::uint64_t{*high} << 32) | *low);
    }
    default: return {};
  }
}

// Stores the low `width` bytes of `value` and returns the previous value (0 when out of range).
inline std::int64_t write_extra(std::vector<std::uint8_t>& bytes, int offset, int width, std::int64_t value) {
  const auto previous = read_extra(bytes, offset, width);
  if (!previous) return 0;
  const auto at = static_cast<std::size_t>(offset);
  const auto bits = static_cast<std::uint64_t>(value);
  // read_extra has checked that the field fits.
  if (width == 2) {
    (void)base::put_le16(bytes, at, static_cast<std::uint16_t>(bits));
  } else {
    (void)base::put_le32(bytes, at, static_cast<std::uint32_t>(bits));
    if (width == 8) (void)base::put_le32(bytes, at + 4, static_cast<std::uint32_t>(bits >> 32));
  }
  return *previous;
}

}  // namespace orv::user
