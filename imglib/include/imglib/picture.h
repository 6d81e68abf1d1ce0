// Decoding pictures into plain memory, for the suite's own tools (pdtool): the same readers and
// search order as PIC_READPICTURE, without global memory or message boxes. Nothing here throws.
#pragma once

#include <platform/gdi_types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#define IMGLIB_CXX_API __attribute__((visibility("default")))

namespace orv::imglib {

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
  // A file of a reader's format with a feature that reader does not read: the reader and the
  // feature ("GIF", "a graphic control extension ahead of the image"); both empty otherwise.
  std::string_view declined_by;
  std::string declined;
};

// Decodes a whole picture file's bytes. `picture` holds a picture only when the result is ok.
IMGLIB_CXX_API DecodeOutcome decode_picture(std::span<const std::uint8_t> file, Picture& picture) noexcept;
// Reads the picture file at the host path `path` as PIC_READPICTURE does (through the platform's
// file calls, only the bytes the readers use); error when it cannot be opened or read.
IMGLIB_CXX_API DecodeOutcome read_picture_file(const std::string& path, Picture& picture) noexcept;

// Pictures as plain colour, one row at a time. 8-bit and smaller pixels go through the colour
// table, 16-bit pixels are 5-5-5 words with each 5-bit value widened to 8 bits.
enum class ChannelOrder { rgb, bgr };
// True when the picture's pixel format has a colour form and its block holds all its rows.
IMGLIB_CXX_API bool has_colour_rows(const Picture& picture) noexcept;
// Row `y` (0 is the top row) as width x 3 bytes into `out`; needs has_colour_rows(picture).
IMGLIB_CXX_API void colour_row(const Picture& picture, std::size_t y, ChannelOrder order, std::uint8_t* out) noexcept;

// The whole picture as red, green, blue, top row first; empty when it has no colour form (or the
// memory is not there).
struct RgbPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};
IMGLIB_CXX_API RgbPixels picture_to_rgb(const Picture& picture) noexcept;

// The text that PIC_READPICTURE shows for a failed read ("This image file has an unknown file
// format." ...); empty for ok.
IMGLIB_CXX_API std::string read_result_message(ReadResult result) noexcept;

}  // namespace orv::imglib
