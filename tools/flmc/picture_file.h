// 8-bit palette pictures as the film compiler reads and the decompiler writes them: PNG (palette
// type), BMP (8 bits a pixel, uncompressed) and PCX (one 8-bit plane with its 256-colour palette).
#pragma once

#include <base/expected.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orv::flmc {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // top row first, width bytes a row
  std::array<Rgb, 256> palette{};    // 8-bit components; entries past the file's own are black
};

// "cannot read PATH: REASON" or "PATH is not an 8-bit palette picture (...)" on failure.
[[nodiscard]] base::Expected<IndexedPicture, std::string> read_picture_file(const std::filesystem::path& path);

// A palette PNG of all 256 entries; complete under its name or not there at all.
[[nodiscard]] base::Expected<void, std::string> write_picture_png(const std::filesystem::path& path,
                                                                  const IndexedPicture& picture);

}  // namespace orv::flmc
