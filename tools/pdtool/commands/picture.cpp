// pdtool picture info|convert: the picture readers of IMGLIB from the command line.
#include <imglib/picture.h>

#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "io.h"
#include "image_output.h"

namespace pdtool {

namespace {

// Reads and decodes FILE; on failure prints the library's own message and returns false.
bool load_picture(const std::string& path, orv::img::Picture& picture, std::string_view& reader, int& exit_code) {
  const auto bytes = read_input(path);
  if (!bytes) {
    exit_code = kExitFailure;
    return false;
  }
  const auto outcome = orv::img::decode_picture(*bytes, picture);
  const orv::img::ReadResult result = outcome.result;
  reader = outcome.reader;
  if (result == orv::img::ReadResult::ok) return true;
  exit_code = fail_file(path, orv::img::read_result_message(result));
  return false;
}

unsigned colour_count(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return 0;
  return h.biClrUsed != 0 ? h.biClrUsed : 1u << h.biBitCount;
}

const Command kInfo{
    "picture", "info", "FILE", "show a picture's reader, size, bits per pixel and colours", {},
    [](Args& args) {
      if (args.positional().size() != 1) return usage_error(kInfo, "expected one FILE");
      orv::img::Picture picture;
      std::string_view reader;
      int exit_code = 0;
      if (!load_picture(args.positional()[0], picture, reader, exit_code)) return exit_code;
      const BITMAPINFOHEADER& h = picture.info.bmiHeader;
      std::printf("reader: %.*s\nsize: %d x %d\nbits: %u\ncolours: %u\n", static_cast<int>(reader.size()),
                  reader.data(), static_cast<int>(h.biWidth), static_cast<int>(h.biHeight),
                  static_cast<unsigned>(h.biBitCount), colour_count(h));
      return 0;
    }};

const Command kConvert{
    "picture", "convert", "IN OUT", "convert a picture to OUT, a .png, .bmp (24-bit) or .ppm file", {},
    [](Args& args) {
      if (args.positional().size() != 2) return usage_error(kConvert, "expected IN and OUT");
      orv::img::Picture picture;
      std::string_view reader;
      int exit_code = 0;
      if (!load_picture(args.positional()[0], picture, reader, exit_code)) return exit_code;
      orv::img::RgbPixels pixels = orv::img::picture_to_rgb(picture);
      if (pixels.width == 0) return fail(args.positional()[0] + ": the picture's pixel format cannot be converted");
      RgbImage image{pixels.width, pixels.height, std::move(pixels.rgb)};
      const std::string error = write_image(args.positional()[1], image);
      if (!error.empty()) return fail(error);
      return 0;
    }};

}  // namespace

const Command commands::picture_info = kInfo;
const Command commands::picture_convert = kConvert;

}  // namespace pdtool
