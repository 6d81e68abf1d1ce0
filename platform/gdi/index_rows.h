// Rows of 8-bit colour indices turned into XRGB pixels through a 256-entry table.
#pragma once

#include <array>
#include <cstdint>

namespace orv::gdi {

// Looks indices up in an XRGB table (top bytes zero). Processors with byte shuffles over 64 bytes
// look up 64 indices at once from the table split into byte planes; the planes are made on the
// first row wide enough to use them, and belong to the table given then.
class IndexRows {
 public:
  // out[i] = table[in[i]] for i < count. `table` is the same for every call on this object.
  void convert(const std::array<std::uint32_t, 256>& table, const std::uint8_t* in, int count,
               std::uint32_t* out) const;

 private:
  mutable bool planes_made_ = false;
  alignas(64) mutable std::array<std::uint8_t, 3 * 256> planes_{};  // blue, green, red
};

}  // namespace orv::gdi
