// A LOGPALETTE of version 0x300 with 256 entries behind its header, all zero at first: the
// block CreatePalette takes and SetPaletteEntries copies from, kept as bytes so that no entry is
// reached by indexing past LOGPALETTE's declared one.
#pragma once

#include <platform/gdi_types.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orv::gdi {

class LogicalPalette {
 public:
  static constexpr WORD kEntries = 256;
  static constexpr WORD kVersion = 0x300;

  LogicalPalette() : bytes_(kEntriesOffset + kEntries * sizeof(PALETTEENTRY), 0) {
    const WORD header[2] = {kVersion, kEntries};
    std::memcpy(bytes_.data(), header, sizeof header);
  }
  const LOGPALETTE* get() const { return reinterpret_cast<const LOGPALETTE*>(bytes_.data()); }
  const PALETTEENTRY* entries() const { return reinterpret_cast<const PALETTEENTRY*>(bytes_.data() + kEntriesOffset); }
  void set(unsigned index, BYTE red, BYTE green, BYTE blue) {
    const PALETTEENTRY entry{red, green, blue, 0};
    std::memcpy(bytes_.data() + kEntriesOffset + index * sizeof(PALETTEENTRY), &entry, sizeof entry);
  }

 private:
  static constexpr std::size_t kEntriesOffset = offsetof(LOGPALETTE, palPalEntry);
  std::vector<std::uint8_t> bytes_;
};

}  // namespace orv::gdi
