// Decoding pictures into plain memory, for the suite's own tools (pdtool): the same readers and
// search order as PIC_READPICTURE, without global memory or message boxes.
#pragma once

#include <platform/gdi_types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#define IMGLIB_CXX_API __attribute__((visibility("default")))

namespace orv::img {

enum class ReadResult {
  ok = 0,               // picture read; header and pixel block are valid
  error = 1,            // the file cannot be opened, or a read fails
  not_this_format = 2,  // not this reader's format, or a variant it declines as not its own
  no_memory = 3,        // working or picture memory is not available
  not_supported = 4,    // the format is recognised but the variant is not supported
};

// A picture in plain memory: the header with its colour table, and the pixel rows bottom-up.
struct Picture {
  BITMAPINFO info{};
  std::vector<std::uint8_t> pixels;
};

struct DecodeOutcome {
  ReadResult result = ReadResult::not_this_format;
  std::string_view reader;  // "GIF", "BMP", "CEL", "PCX", "TGA", "PCD": the reader whose result ended the search
};

// Decodes a whole picture file's bytes. `picture` holds a picture only when the result is ok.
IMGLIB_CXX_API DecodeOutcome decode_picture(std::span<const std::uint8_t> file, Picture& picture) noexcept;

// A picture as plain colour: top row first, red, green, blue per pixel. 8-bit and smaller pixels go
// through the colour table, 16-bit pixels are 5-5-5 words with each 5-bit value widened to 8 bits.
struct RgbPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};
IMGLIB_CXX_API RgbPixels picture_to_rgb(const Picture& picture);

// The text that PIC_READPICTURE shows for a failed read ("This image file has an unknown file
// format." ...); empty for ok.
IMGLIB_CXX_API std::string read_result_message(ReadResult result);

}  // namespace orv::img
