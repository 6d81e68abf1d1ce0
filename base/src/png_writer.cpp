#include <base/output_file.h>
#include <base/png_writer.h>

#include <png.h>

#include <csetjmp>

namespace orv::base {
namespace {

// libpng's write callbacks, gathering its output into one of two sinks.
struct Sink {
  OutputFile* file = nullptr;
  std::vector<std::uint8_t>* memory = nullptr;
};

void write_data(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (sink->memory) {
    sink->memory->insert(sink->memory->end(), data, data + length);
  } else if (!sink->file->write(Bytes(data, length))) {
    png_error(png, "write failed");
  }
}
void flush_data(png_structp) {}
// Failures come back as results; libpng must not print them.
[[noreturn]] void silent_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void silent_warning(png_structp, png_const_charp) {}

// Encodes row by row, so no second copy of the picture is made. False when libpng gives up.
bool encode(Sink& sink, std::uint32_t width, std::uint32_t height, int channels, const PngRow& row) {
  if (width == 0 || height == 0 || (channels != 3 && channels != 4)) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, silent_error, silent_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, write_data, flush_data);
  // Fast filters and level: outputs are screenshots and conversions, read far more than kept.
  png_set_compression_level(png, 3);
  png_set_filter(png, 0, PNG_FILTER_SUB | PNG_FILTER_UP);
  png_set_IHDR(png, info, width, height, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(row(y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> encode_png(std::uint32_t width, std::uint32_t height, int channels, const PngRow& row) {
  std::vector<std::uint8_t> out;
  Sink sink{nullptr, &out};
  if (!encode(sink, width, height, channels, row)) return {};
  return out;
}

Expected<void, std::string> write_png(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                                      int channels, const PngRow& row) {
  auto file = OutputFile::create(path);
  if (!file) return unexpected(file.error());
  Sink sink{&*file, nullptr};
  if (!encode(sink, width, height, channels, row)) {
    if (!file->error().empty()) return unexpected(file->error());
    return unexpected("cannot write " + path.string() + ": the picture cannot be encoded as PNG");
  }
  if (!file->commit()) return unexpected(file->error());
  return {};
}

}  // namespace orv::base
