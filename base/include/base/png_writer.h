// PNG files of 8-bit RGB or RGBA rows, written through OutputFile: complete under their name or
// not there at all.
#pragma once

#include <base/expected.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace orv::base {

// `row(y)` gives row y, top first: width * channels bytes (channels 3: RGB, 4: RGBA).
using PngRow = std::function<const std::uint8_t*(std::uint32_t y)>;

[[nodiscard]] Expected<void, std::string> write_png(const std::filesystem::path& path, std::uint32_t width,
                                                    std::uint32_t height, int channels, const PngRow& row);

// The same picture as PNG bytes in memory (empty when libpng refuses it).
std::vector<std::uint8_t> encode_png(std::uint32_t width, std::uint32_t height, int channels, const PngRow& row);

}  // namespace orv::base
