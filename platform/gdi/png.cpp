// PNG output and input of surfaces (headless screenshots, test references), through libpng's
// simplified interface.
#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "gdi/gdi_internal.h"

namespace orv::gdi {

std::vector<std::uint8_t> encode_png(const Surface& surface) {
  if (surface.width() == 0 || surface.height() == 0) return {};
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(surface.width()) * static_cast<std::size_t>(surface.height()) * 3);
  std::size_t o = 0;
  for (std::uint32_t p : surface.pixels()) {
    rgb[o++] = static_cast<std::uint8_t>(p >> 16);
    rgb[o++] = static_cast<std::uint8_t>(p >> 8);
    rgb[o++] = static_cast<std::uint8_t>(p);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface.width());
  image.height = static_cast<png_uint_32>(surface.height());
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return {};
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

bool write_png(const Surface& surface, const std::string& path) {
  const std::vector<std::uint8_t> bytes = encode_png(surface);
  if (bytes.empty()) return false;
  // Written beside the target and renamed, so a reader never sees half a file.
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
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
