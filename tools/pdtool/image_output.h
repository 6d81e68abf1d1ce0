// Writing pictures for pdtool: PNG, 24-bit BMP or binary PPM, chosen by the file's extension.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pdtool {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // top row first, 3 bytes per pixel (red, green, blue)
};

// Writes `image` to `path` as .png, .bmp or .ppm (extension compared ignoring case).
// Returns an error text, empty on success.
std::string write_image(const std::string& path, const RgbImage& image);

}  // namespace pdtool
