// PNG output (through base's writer) and input (through libpng's simplified interface) of
// surfaces: headless screenshots, test references.
#include <base/png_writer.h>
#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "gdi/gdi_internal.h"

namespace orv::gdi {

namespace {

// The surface's rows as 8-bit RGB, one at a time into `row`.
base::PngRow rgb_rows(const Surface& surface, std::vector<std::uint8_t>& row) {
  row.resize(static_cast<std::size_t>(surface.width()) * 3);
  return [&surface, &row](std::uint32_t y) {
    const std::uint32_t* pixels = surface.row(static_cast<int>(y));
    for (int x = 0; x < surface.width(); ++x) {
      row[static_cast<std::size_t>(x) * 3] = static_cast<std::uint8_t>(pixels[x] >> 16);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<std::uint8_t>(pixels[x] >> 8);
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<std::uint8_t>(pixels[x]);
    }
    return row.data();
  };
}

std::uint32_t extent(int n) { return static_cast<std::uint32_t>(n); }

}  // namespace

std::vector<std::uint8_t> encode_png(const Surface& surface) {
  if (surface.width() == 0 || surface.height() == 0) return {};
  std::vector<std::uint8_t> row;
  return base::encode_png(extent(surface.width()), extent(surface.height()), 3, rgb_rows(surface, row));
}

bool write_png(const Surface& surface, const std::string& path) {
  if (surface.width() == 0 || surface.height() == 0) return false;
  std::vector<std::uint8_t> row;
  // Complete under its name or not there at all.
  const auto written = base::write_png(path, extent(surface.width()), extent(surface.height()), 3, rgb_rows(surface, row));
  return written.has_value();
}

std::optional<Surface> decode_png(std::span<const std::uint8_t> png) {
  // The whole picture is allocated before its data is read: keep a lying header cheap.
  constexpr png_uint_32 kMaxSide = 4096;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  Surface surface(static_cast<int>(image.width), static_cast<int>(image.height));
  std::size_t i = 0;
  for (std::uint32_t& p : surface.pixels()) {
    p = xrgb(rgb[i], rgb[i + 1], rgb[i + 2]);
    i += 3;
  }
  return surface;
}

std::optional<Surface> read_png(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return decode_png(bytes);
}

}  // namespace orv::gdi
