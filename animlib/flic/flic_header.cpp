#include "flic/flic_header.h"

namespace orv::anim {

namespace {

std::uint16_t u16le(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t u32le(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(u16le(bytes, at)) | (static_cast<std::uint32_t>(u16le(bytes, at + 2)) << 16);
}

}  // namespace

std::optional<FlicHeader> parse_flic_header(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kFlicHeaderSize) return std::nullopt;
  FlicHeader header;
  const std::uint16_t magic = u16le(bytes, 4);
  if (magic == kFliMagic) {
    header.kind = FlicKind::kFli;
  } else if (magic == kFlcMagic) {
    header.kind = FlicKind::kFlc;
  } else {
    return std::nullopt;
  }
  header.frames = u16le(bytes, 6);
  header.width = u16le(bytes, 8);
  header.height = u16le(bytes, 10);
  header.speed = u32le(bytes, 16);  // 32 bits for both kinds
  header.first_frame = header.kind == FlicKind::kFli ? kFlicHeaderSize : u32le(bytes, kFirstFrameField);
  return header;
}

std::uint32_t frame_period_ms(const FlicHeader& header) {
  if (header.kind == FlicKind::kFlc) return header.speed;
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(header.speed) * 100 / 7);
}

}  // namespace orv::anim
