// Writing pictures for pdtool: PNG, 24-bit BMP or binary PPM, one row at a time, so a picture is
// never copied whole on its way out. Every file is written through base's OutputFile: it appears
// complete under its name or not at all (Ctrl-C removes the unfinished temporary); the path "-" is
// standard output. The writers return the failure's text ("cannot write PATH: REASON") for the
// caller to print.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pdtool {

enum class ImageFormat { png, bmp, ppm };

// The format named by `name` ("png", "bmp", "ppm", ignoring case), or by the extension of `path`.
std::optional<ImageFormat> image_format_named(std::string_view name);
std::optional<ImageFormat> image_format_of(const std::string& path);

// The picture as the writers take it: row y (0 is the top row) as width x 3 bytes, red green blue,
// or blue green red when `bgr` is set, written into `out`.
struct ImageRows {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::function<void(std::uint32_t y, bool bgr, std::uint8_t* out)> row;
};

// Returns an error text naming the path and the reason, empty on success.
std::string write_image(const std::string& path, ImageFormat format, const ImageRows& image);

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // top row first, 3 bytes per pixel (red, green, blue)
};

// Writes `image` to `path` as .png, .bmp or .ppm (extension compared ignoring case).
std::string write_image(const std::string& path, const RgbImage& image);

}  // namespace pdtool
