/*
 * Reads little-endian header fields at fixed offsets and turns the speed into milliseconds. The
 * magic decides the kind, and the kind decides the unit of the speed and where the first frame is
 * found.
 */
#include "flic/flic_header.h"

#include <base/byte_reader.h>

namespace orv::animlib {

std::optional<FlicHeader> parse_flic_header(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kFlicHeaderSize) return std::nullopt;
  const auto magic = base::le16_at(bytes, 4);
  const auto frames = base::le16_at(bytes, 6);
  const auto width = base::le16_at(bytes, 8);
  const auto height = base::le16_at(bytes, 10);
  const auto speed = base::le32_at(bytes, 16);  // 32 bits for both kinds
  const auto first_frame = base::le32_at(bytes, kFirstFrameField);
  if (!magic || !frames || !width || !height || !speed || !first_frame) return std::nullopt;
  FlicHeader header;
  if (*magic == kFliMagic) {
    header.kind = FlicKind::kFli;
  } else if (*magic == kFlcMagic) {
    header.kind = FlicKind::kFlc;
  } else {
    return std::nullopt;
  }
  header.frames = *frames;
  header.width = *width;
  header.height = *height;
  header.speed = *speed;
  // In an FLI the first frame directly follows the header, whatever the offset field holds.
  header.first_frame = header.kind == FlicKind::kFli ? kFlicHeaderSize : *first_frame;
  return header;
}

std::uint32_t frame_period_ms(const FlicHeader& header) {
  if (header.kind == FlicKind::kFlc) return header.speed;
  // Speed 5 gives 500 / 7 = 71 ms, rounded down. The product is formed in 64 bits because a 32-bit
  // speed times 100 can overflow.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(header.speed) * 100 / 7);
}

}  // namespace orv::animlib
