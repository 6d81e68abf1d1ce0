#include "image_output.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace pdtool {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string lower_extension(const std::string& path) {
  auto slash = path.find_last_of('/');
  auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

std::string open_error(const std::string& path) {
  return "cannot write " + path + ": " + std::strerror(errno);
}

void put_le16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put_le32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put_le16(out, v & 0xFFFF);
  put_le16(out, v >> 16);
}

std::string finish(File& file, const std::string& path) {
  std::FILE* raw = file.release();
  bool failed = std::ferror(raw) != 0;
  if (std::fclose(raw) != 0) failed = true;
  return failed ? "error writing " + path : std::string();
}

std::string write_ppm(const std::string& path, const RgbImage& image) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return open_error(path);
  std::fprintf(file.get(), "P6\n%d %d\n255\n", image.width, image.height);
  std::fwrite(image.rgb.data(), 1, image.rgb.size(), file.get());
  return finish(file, path);
}

std::string write_bmp(const std::string& path, const RgbImage& image) {
  const std::uint32_t width = static_cast<std::uint32_t>(image.width);
  const std::uint32_t height = static_cast<std::uint32_t>(image.height);
  const std::uint32_t stride = (width * 3 + 3) / 4 * 4;
  const std::uint32_t pixel_bytes = stride * height;
  std::vector<std::uint8_t> header;
  header.reserve(54);
  header.push_back('B');
  header.push_back('M');
  put_le32(header, 54 + pixel_bytes);  // file size
  put_le32(header, 0);                 // reserved
  put_le32(header, 54);                // offset of the pixels
  put_le32(header, 40);                // BITMAPINFOHEADER
  put_le32(header, width);
  put_le32(header, height);  // positive: bottom row first
  put_le16(header, 1);
  put_le16(header, 24);
  put_le32(header, 0);  // BI_RGB
  put_le32(header, pixel_bytes);
  put_le32(header, 2835);  // 72 dpi
  put_le32(header, 2835);
  put_le32(header, 0);
  put_le32(header, 0);

  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return open_error(path);
  std::fwrite(header.data(), 1, header.size(), file.get());
  std::vector<std::uint8_t> row(stride, 0);
  for (std::uint32_t y = height; y-- > 0;) {
    const std::uint8_t* src = image.rgb.data() + static_cast<std::size_t>(y) * width * 3;
    for (std::uint32_t x = 0; x < width; ++x) {
      row[x * 3] = src[x * 3 + 2];
      row[x * 3 + 1] = src[x * 3 + 1];
      row[x * 3 + 2] = src[x * 3];
    }
    std::fwrite(row.data(), 1, row.size(), file.get());
  }
  return finish(file, path);
}

std::string write_png(const std::string& path, const RgbImage& image) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return open_error(path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return "out of memory writing " + path;
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    rows[y] = const_cast<png_bytep>(image.rgb.data() + y * static_cast<std::size_t>(image.width) * 3);
  }
  // libpng reports errors by longjmp; nothing with a destructor is created past this point.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "error writing " + path;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return finish(file, path);
}

}  // namespace

std::string write_image(const std::string& path, const RgbImage& image) {
  if (image.width <= 0 || image.height <= 0) return "the picture is empty";
  if (image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3) {
    return "the picture's pixel data does not match its size";
  }
  const std::string ext = lower_extension(path);
  if (ext == "png") return write_png(path, image);
  if (ext == "bmp") return write_bmp(path, image);
  if (ext == "ppm") return write_ppm(path, image);
  return "cannot tell the picture format of " + path + " (use .png, .bmp or .ppm)";
}

}  // namespace pdtool
