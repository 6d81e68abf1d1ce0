// How far each FLM command reaches: the layout of its body after the code and the word W. The
// compiler, the decompiler and anyone walking a film command by command share this one table.
#pragma once

#include <base/byte_reader.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "flm/opcodes.h"

namespace orv::animlib::flm {

inline constexpr std::size_t kCommandHeadBytes = 3;  // the code and W
inline constexpr std::size_t kPictureHeadBytes = 3;  // the encoding byte and L of an embedded picture

enum class Body : std::uint8_t {
  none,               // nothing after W
  fixed,              // a fixed number of bytes; W is not read
  length,             // W bytes
  song,               // W bytes, then the repeat byte
  sample,             // W bytes, or a u32 size and that many bytes when W is 4
  transition,         // a direction or mode byte, then an embedded picture
  picture_palette,    // an embedded picture, then a 768-byte palette
};

struct Layout {
  Body body = Body::none;
  std::uint16_t fixed_bytes = 0;  // for Body::fixed
};

constexpr Layout layout_of(std::uint8_t code) {
  switch (code) {
    case kSetPalette:
    case kFadeIn: return {Body::fixed, kPaletteBytes};
    case kFill:
    case kLabel:
    case kCdPlay: return {Body::fixed, 1};
    case kSpeed:
    case kShake:
    case kWait:
    case kWaitKey: return {Body::fixed, 2};
    case kLoop: return {Body::fixed, 3};
    case kRotateDown:
    case kRotateUp:
    case kSetEntry:
    case kJump:
    case kCall: return {Body::fixed, 4};
    case kBranchKey:
    case kRectangle: return {Body::fixed, 8};
    case kSkip:
    case kPictureRaw:
    case kPicturePixels:
    case kPictureRuns:
    case kFadeFromColour:
    case kFadeToColour:
    case kPictureLiterals:
    case kSkip2:
    case kSkip3: return {Body::length, 0};
    case kSong: return {Body::song, 0};
    case kSample: return {Body::sample, 0};
    case kPush:
    case kWipe:
    case kCover: return {Body::transition, 0};
    case kPictureWithPalette: return {Body::picture_palette, 0};
    default: return {Body::none, 0};
  }
}

// The whole size of the command at `position` (code, W and body), or nothing when the film ends
// inside it.
inline std::optional<std::size_t> command_size(base::Bytes film, std::size_t position) {
  base::ByteReader in(film, position);
  if (in.position() != position || !in.u8()) return std::nullopt;
  const auto code = film[position];
  const auto w = in.u16le();
  if (!w) return std::nullopt;
  const Layout layout = layout_of(code);
  std::size_t body = 0;
  switch (layout.body) {
    case Body::none: break;
    case Body::fixed: body = layout.fixed_bytes; break;
    case Body::length: body = *w; break;
    case Body::song: body = std::size_t{*w} + 1; break;
    case Body::sample: {
      if (*w != 4) {
        body = *w;
        break;
      }
      const auto size = in.u32le();
      if (!size) return std::nullopt;
      body = 4 + std::size_t{*size};
      break;
    }
    case Body::transition:
    case Body::picture_palette: {
      const std::size_t before = layout.body == Body::transition ? 1 : 0;
      if (!in.skip(before) || !in.u8()) return std::nullopt;
      const auto length = in.u16le();
      if (!length) return std::nullopt;
      body = before + kPictureHeadBytes + *length + (layout.body == Body::picture_palette ? kPaletteBytes : 0);
      break;
    }
  }
  if (film.size() - position - kCommandHeadBytes < body) return std::nullopt;
  return kCommandHeadBytes + body;
}

}  // namespace orv::animlib::flm
