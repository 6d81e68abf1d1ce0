// Frames of an animation written by pdtool: one image file each (PNG, binary PPM or raw RGB by the
// pattern's extension, the frame's number put into the pattern), or all of them as raw RGB into
// one stream (standard output, /dev/null). Rows are produced straight into one reused block and
// written from there, so a frame is never copied whole on its way out.
#pragma once

#include <platform/gdi_types.h>

#include <array>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "io.h"

namespace pdtool {

enum class FrameFormat { png, ppm, raw, stream };

// By the pattern's extension (.png, .ppm, .rgb), or stream for "-" and "/dev/null".
std::optional<FrameFormat> frame_format_of(const std::string& pattern);
// True when `pattern` holds exactly one integer conversion (flags, width and precision allowed)
// and otherwise only text and "%%".
bool valid_frame_pattern(const std::string& pattern);
std::string frame_path(const std::string& pattern, long frame);

// Colour indices to RGB through a colour table. Each entry is stored as 4 bytes, so a pixel is one
// 4-byte copy and the row moves on by 3; rows need one byte to spare at their end (FrameWriter's
// block has it).
class RgbConverter {
 public:
  void set_palette(const RGBQUAD* colors);
  void convert(const std::uint8_t* indices, std::size_t width, std::uint8_t* rgb) const {
    for (std::size_t x = 0; x < width; ++x) std::memcpy(rgb + 3 * x, table_[indices[x]].data(), 4);
  }

 private:
  std::array<std::array<std::uint8_t, 4>, 256> table_{};
};

class FrameWriter {
 public:
  // Row y (0 = top) of the frame as width x 3 bytes of red, green, blue into `out`, which has one
  // byte to spare after them.
  using RowSource = std::function<void(std::size_t y, std::uint8_t* out)>;

  FrameWriter(std::size_t width, std::size_t height, FrameFormat format);

  // The stream every frame goes to, for FrameFormat::stream.
  bool open_stream(const std::string& path);
  bool finish_stream() { return stream_->commit(); }

  // False once the failure is printed.
  bool write(const std::string& path, const RowSource& row);

 private:
  bool write_rows(Output& out, const RowSource& row);

  std::size_t width_;
  std::size_t height_;
  FrameFormat format_;
  std::size_t row_bytes_;
  std::size_t rows_per_block_;
  std::vector<std::uint8_t> block_;
  std::optional<Output> stream_;
};

}  // namespace pdtool
