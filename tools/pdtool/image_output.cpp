/*
 * Writes a picture as PNG, BMP or PPM, pulling its rows from a callback. The RgbImage overload
 * checks the pixel data, picks the format by extension and wraps the pixels in such a callback;
 * the ImageRows overload then calls the encoder. BMP and PPM share write_rows, which batches rows
 * and commits the file last, while PNG goes to the base library. Results are error texts, and an
 * empty string means success.
 */
#include "image_output.h"

#include <base/byte_writer.h>
#include <base/output_file.h>
#include <base/png_writer.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "interrupt.h"

namespace pdtool {

namespace {

using orv::base::OutputFile;

// Rows are gathered into pieces of about this size before they are written.
constexpr std::size_t kWriteBytes = std::size_t{1} << 20;

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The temporary of an output being written, removed if Ctrl-C ends pdtool before it is complete.
class TrackedTemporary {
 public:
  explicit TrackedTemporary(const std::string& path)
      : temporary_(path == "-" ? std::string() : orv::base::temporary_name(path).string()) {
    if (!temporary_.empty()) track_temporary(temporary_);
  }
  ~TrackedTemporary() {
    if (!temporary_.empty()) untrack_temporary(temporary_);
  }
  // A copy would untrack the name on its destruction while the original still relied on it.
  TrackedTemporary(const TrackedTemporary&) = delete;
  TrackedTemporary& operator=(const TrackedTemporary&) = delete;

 private:
  std::string temporary_;
};

// Writes `rows` rows of `row_bytes` each, in the order `next_row` gives them, after `header`.
std::string write_rows(const std::string& path, orv::base::Bytes header, std::size_t row_bytes, std::uint32_t rows,
                       const std::function<void(std::uint32_t index, std::uint8_t* out)>& next_row) {
  auto file = OutputFile::create(path);
  if (!file) return file.error();
  // Declared after `file`, so on every return the name is untracked before the file object is
  // destroyed.
  const TrackedTemporary temporary(path);
  if (!file->write(header)) return file->error();
  // A width of 640 in PPM has rows of 1920 bytes, giving 546 rows per piece. A row larger than the
  // target size is written on its own.
  const std::size_t rows_per_piece = std::max<std::size_t>(1, kWriteBytes / std::max<std::size_t>(row_bytes, 1));
  // The buffer is reused without clearing, so the padding stays zero only as long as next_row
  // writes no more than the pixels.
  std::vector<std::uint8_t> piece(rows_per_piece * row_bytes, 0);  // row padding stays zero
  for (std::uint32_t first = 0; first < rows; first += static_cast<std::uint32_t>(rows_per_piece)) {
    const std::uint32_t count = std::min<std::uint32_t>(static_cast<std::uint32_t>(rows_per_piece), rows - first);
    for (std::uint32_t i = 0; i < count; ++i) next_row(first + i, piece.data() + i * row_bytes);
    if (!file->write({piece.data(), count * row_bytes})) return file->error();
  }
  if (!file->commit()) return file->error();
  return {};
}

std::string write_ppm(const std::string& path, const ImageRows& image) {
  const std::string header = "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
  return write_rows(path, {reinterpret_cast<const std::uint8_t*>(header.data()), header.size()},
                    std::size_t{image.width} * 3, image.height,
                    [&image](std::uint32_t y, std::uint8_t* out) { image.row(y, false, out); });
}

std::string write_bmp(const std::string& path, const ImageRows& image) {
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and a stride of 16.
  const std::uint32_t stride = (image.width * 3 + 3) / 4 * 4;
  const std::uint32_t pixel_bytes = stride * image.height;
  orv::base::ByteWriter header;
  header.text("BM");
  // File size, reserved field, offset of the pixels, size of the info header, width and height.
  // The pixels start at 54, after a file header of 14 bytes and an info header of 40; a 5x2
  // picture makes a file of 54 + 32 = 86 bytes.
  for (std::uint32_t v : {54 + pixel_bytes, 0u, 54u, 40u, image.width, image.height}) header.u32le(v);
  header.u16le(1);   // planes
  header.u16le(24);  // bits per pixel
  // BI_RGB, the pixel bytes, 72 dpi across and down, no colour table; the height above is
  // positive: bottom row first.
  for (std::uint32_t v : {0u, pixel_bytes, 2835u, 2835u, 0u, 0u}) header.u32le(v);
  return write_rows(path, header.view(), stride, image.height, [&image](std::uint32_t index, std::uint8_t* out) {
    // Index counts rows in file order, so it is turned round: with height 3, index 0 asks for row
    // 2. The true asks for blue, green, red, the order BMP stores.
    image.row(image.height - 1 - index, true, out);
  });
}

std::string write_png(const std::string& path, const ImageRows& image) {
  // One row buffer serves the whole picture, and each call overwrites the row returned before.
  std::vector<std::uint8_t> row(std::size_t{image.width} * 3);
  const auto written = orv::base::write_png(path, image.width, image.height, 3, [&](std::uint32_t y) {
    image.row(y, false, row.data());
    return static_cast<const std::uint8_t*>(row.data());
  });
  return written ? std::string() : written.error();
}

}  // namespace

std::optional<ImageFormat> image_format_named(std::string_view name) {
  const std::string n = lower(name);
  if (n == "png") return ImageFormat::png;
  if (n == "bmp") return ImageFormat::bmp;
  if (n == "ppm") return ImageFormat::ppm;
  return std::nullopt;
}

std::optional<ImageFormat> image_format_of(const std::string& path) {
  const std::string ext = std::filesystem::path(path).extension().string();
  // Refuses a path with no extension or with just a dot; substr(1) then drops the dot, so "a.PNG"
  // is looked up as "PNG".
  if (ext.size() < 2) return std::nullopt;
  return image_format_named(std::string_view(ext).substr(1));
}

std::string write_image(const std::string& path, ImageFormat format, const ImageRows& image) {
  if (image.width == 0 || image.height == 0) return "the picture is empty";
  switch (format) {
    case ImageFormat::png: return write_png(path, image);
    case ImageFormat::bmp: return write_bmp(path, image);
    case ImageFormat::ppm: return write_ppm(path, image);
  }
  return {};
}

std::string write_image(const std::string& path, const RgbImage& image) {
  // The sizes are signed here, so negative ones must be refused before the casts below turn them
  // into huge values.
  if (image.width <= 0 || image.height <= 0) return "the picture is empty";
  // The row callback below copies without further checks; this comparison is what keeps its reads
  // inside image.rgb.
  if (image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3) {
    return "the picture's pixel data does not match its size";
  }
  const auto format = image_format_of(path);
  if (!format) return "cannot tell the picture format of " + path + " (use .png, .bmp or .ppm)";
  const std::size_t row_bytes = static_cast<std::size_t>(image.width) * 3;
  const ImageRows rows{static_cast<std::uint32_t>(image.width), static_cast<std::uint32_t>(image.height),
                       [&image, row_bytes](std::uint32_t y, bool bgr, std::uint8_t* out) {
                         const std::uint8_t* src = image.rgb.data() + y * row_bytes;
                         if (!bgr) {
                           std::memcpy(out, src, row_bytes);
                           return;
                         }
                         // Swaps red and blue while copying: the pixel 10, 20, 30 is written as
                         // 30, 20, 10.
                         for (std::size_t x = 0; x < row_bytes; x += 3) {
                           out[x] = src[x + 2];
                           out[x + 1] = src[x + 1];
                           out[x + 2] = src[x];
                         }
                       }};
  return write_image(path, *format, rows);
}

}  // namespace pdtool
