/*
 * Writes animation frames as PNG, PPM or raw RGB files, or one after another into a single open
 * stream. frame_path relies on a pattern that valid_frame_pattern has accepted. For the stream
 * format, open_stream must succeed before the first write, and finish_stream commits at the end.
 * Each route has the caller's row callback fill block_, which is sized once and reused, so a
 * writer handles one frame at a time.
 */
#include "frame_writer.h"

#include <base/png_writer.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "cli.h"

namespace pdtool {

namespace {

// Rows are converted into a buffer of about this size and written together.
constexpr std::size_t kWriteBlockBytes = std::size_t{1} << 20;

}  // namespace

std::optional<FrameFormat> frame_format_of(const std::string& pattern) {
  if (pattern == "-" || pattern == "/dev/null") return FrameFormat::stream;
  std::string extension = std::filesystem::path(pattern).extension().string();
  // The cast to unsigned char is needed because tolower is undefined for negative values; ".PNG"
  // is then matched like ".png".
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".png") return FrameFormat::png;
  if (extension == ".ppm") return FrameFormat::ppm;
  if (extension == ".rgb") return FrameFormat::raw;
  return std::nullopt;
}

// The pattern becomes a printf format with a single int argument, so a second conversion or a "%s"
// would read an argument that is not there. In "a%%_%04d.png" the "%%" is skipped, 0 passes as a
// flag, 4 as the width and d counts as the one conversion. Length modifiers and "*" are refused.
bool valid_frame_pattern(const std::string& pattern) {
  int conversions = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    if (++i < pattern.size() && pattern[i] == '%') continue;
    while (i < pattern.size() && std::string_view("-+ 0#").find(pattern[i]) != std::string_view::npos) ++i;
    while (i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i]))) ++i;
    if (i < pattern.size() && pattern[i] == '.') {
      ++i;
      while (i < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i]))) ++i;
    }
    if (i >= pattern.size() || std::string_view("diuxXo").find(pattern[i]) == std::string_view::npos) return false;
    ++conversions;
  }
  return conversions == 1;
}

std::string frame_path(const std::string& pattern, long frame) {
  // The first call only measures. Pattern "f%04d.png" with frame 7 needs 9 characters, so 10 bytes
  // are reserved for the terminator, which is cut off again below.
  const int size = std::snprintf(nullptr, 0, pattern.c_str(), static_cast<int>(frame));
  std::string path(static_cast<std::size_t>(size > 0 ? size : 0) + 1, '\0');
  std::snprintf(path.data(), path.size(), pattern.c_str(), static_cast<int>(frame));
  path.resize(path.size() - 1);
  return path;
}

// Reads as many entries as table_ holds, 256, so `colors` must have them all. The fourth byte is
// filler that the next pixel's copy overwrites.
void RgbConverter::set_palette(const RGBQUAD* colors) {
  for (std::size_t i = 0; i < table_.size(); ++i)
    table_[i] = {colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 0};
}

// Members are initialised in the order of their declaration, and the later ones use the earlier. A
// 640x480 frame has rows of 1920 bytes, 546 of which fit a block, so block_ gets 480 * 1920 + 1
// bytes. The inner maxima avoid a division by zero and an empty block.
FrameWriter::FrameWriter(std::size_t width, std::size_t height, FrameFormat format)
    : width_(width),
      height_(height),
      format_(format),
      row_bytes_(3 * width),
      rows_per_block_(std::max<std::size_t>(1, kWriteBlockBytes / std::max<std::size_t>(row_bytes_, 1))),
      block_(std::min(rows_per_block_, std::max<std::size_t>(height, 1)) * row_bytes_ + 1) {}

bool FrameWriter::open_stream(const std::string& path) {
  auto created = Output::create(path, Output::Mode::in_place);
  if (!created) return false;
  stream_.emplace(std::move(*created));
  return true;
}

bool FrameWriter::write(const std::string& path, const RowSource& row) {
  // The path is ignored here, and stream_ must already hold an output.
  if (format_ == FrameFormat::stream) return write_rows(*stream_, row);
  if (format_ == FrameFormat::png) {
    const auto written = orv::base::write_png(path, static_cast<std::uint32_t>(width_),
                                              static_cast<std::uint32_t>(height_), 3, [&](std::uint32_t y) {
                                                // PNG takes one row at a time, so the start of
                                                // block_ serves as the row buffer.
                                                row(y, block_.data());
                                                return block_.data();
                                              });
    if (!written) fail(written.error());
    return written.has_value();
  }
  auto out = Output::create(path);
  if (!out) return false;
  if (format_ == FrameFormat::ppm) {
    const std::string header = "P6\n" + std::to_string(width_) + " " + std::to_string(height_) + "\n255\n";
    if (!out->write({reinterpret_cast<const std::uint8_t*>(header.data()), header.size()})) return false;
  }
  return write_rows(*out, row) && out->commit();
}

bool FrameWriter::write_rows(Output& out, const RowSource& row) {
  for (std::size_t y = 0; y < height_;) {
    const std::size_t rows = std::min(rows_per_block_, height_ - y);
    // Rows must be filled in ascending order: the spare byte after a row is the first byte of the
    // next, which then overwrites it. After the last row of a full block, the extra byte of block_
    // takes it.
    for (std::size_t r = 0; r < rows; ++r) row(y + r, &block_[r * row_bytes_]);
    if (!out.write({block_.data(), rows * row_bytes_})) return false;
    y += rows;
  }
  return true;
}

}  // namespace pdtool
