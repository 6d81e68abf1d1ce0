// The four picture encodings of FLM films, decoded into bottom-up 8-bit pixels. A picture's data
// is streamed through the player's chunk buffer: one fill, then a look-ahead per row (per group
// of a pixel list), so a picture never needs a block of its own. Every write is clipped to the
// target, whatever the film says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "flm/effects.h"

namespace orv::animlib::flm {

// The encoding byte E and the data length L in front of every picture's data.
struct PictureHeader {
  std::uint8_t encoding = 0;
  std::uint16_t length = 0;
};

// Where a picture goes: rows of `stride` bytes, bottom-up; frame row r starts at
// (height - 1 - r) * stride. Columns from `width` on and rows outside 0..height-1 are clipped.
struct PictureTarget {
  std::uint8_t* pixels = nullptr;
  int width = 0;
  int stride = 0;
  int height = 0;
  PictureRect rect;  // the picture's size and where its top-left corner lands
};

// Reads exactly `count` bytes of the film into `out`; false when they are not all there.
using ReadBytes = std::function<bool(std::uint8_t* out, std::size_t count)>;

// Decodes `header.length` bytes of picture data read through `read`, using `buffer` (the chunk
// buffer) for streaming. All L bytes are consumed, so the film resumes after them; an encoding
// the player does not know draws nothing. False when a read fails (what was drawn stays).
bool decode_picture(const PictureHeader& header, const PictureTarget& target, std::span<std::uint8_t> buffer,
                    const ReadBytes& read);

}  // namespace orv::animlib::flm
