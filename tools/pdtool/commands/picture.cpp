// pdtool picture info|convert: the picture readers of IMGLIB from the command line.
#include <imglib/picture.h>

#include <cstdio>
#include <string>

#include "commands.h"
#include "image_output.h"
#include "io.h"
#include "picture_failure.h"

namespace pdtool {

namespace {

using orv::imglib::Picture;

// Reads FILE through the library's readers, which pull from it only what they use. On failure
// prints the path and the library's own message and, for a file that a reader declined for a
// feature it does not read, that feature.
bool load_picture(const std::string& path, Picture& picture, std::string_view& reader, int& exit_code) {
  // A refusal brings its own exit code, which goes back to the caller unchanged, and the file
  // never reaches the readers.
  if (const auto refused = check_input(path)) {
    exit_code = *refused;
    return false;
  }
  const orv::imglib::DecodeOutcome outcome = orv::imglib::read_picture_file(path, picture);
  // The reader's name is set only here, so callers may use it only after a true return; a false
  // return has always set exit_code.
  if (outcome.result == orv::imglib::ReadResult::ok) {
    reader = outcome.reader;
    return true;
  }
  exit_code = fail_file(path, orv::imglib::read_result_message(outcome.result), declined_feature(outcome));
  return false;
}

// Gives the palette size the header implies, with 0 for pictures above 8 bits per pixel. A
// biClrUsed of 0 stands for the full table: 4 bits give 1 << 4 = 16 colours, while 4 bits with
// biClrUsed 10 give 10.
unsigned colour_count(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return 0;
  return h.biClrUsed != 0 ? h.biClrUsed : 1u << h.biBitCount;
}

// Declared ahead because the command objects below take the addresses of both handlers.
int run_info(Args& args);
int run_convert(Args& args);

// run_convert looks the option up by this name, so the two must change together.
constexpr Option kConvertOptions[] = {
    {"format", "FORMAT", "png, bmp or ppm; by default OUT's extension, and ppm for \"-\""},
};

const Command kInfo{"picture", "info", "FILE", "show a picture's reader, size, bits per pixel and colours", {},
                    &run_info};
const Command kConvert{"picture", "convert", "IN OUT",
                       "convert a picture to OUT, a .png, .bmp (24-bit) or .ppm file (\"-\": standard output)",
                       {kConvertOptions}, &run_convert};

int run_info(Args& args) {
  if (args.positional().size() != 1) return usage_error(args, "expected one FILE");
  Picture picture;
  std::string_view reader;
  int exit_code = kExitSuccess;
  if (!load_picture(args.positional()[0], picture, reader, exit_code)) return exit_code;
  const BITMAPINFOHEADER& h = picture.info.bmiHeader;
  // A string_view need not end in a NUL, so its length goes along as the precision, which printf
  // expects as an int.
  std::printf("reader: %.*s\nsize: %d x %d\nbits: %u\ncolours: %u\n", static_cast<int>(reader.size()), reader.data(),
              static_cast<int>(h.biWidth), static_cast<int>(h.biHeight), static_cast<unsigned>(h.biBitCount),
              colour_count(h));
  return kExitSuccess;
}

int run_convert(Args& args) {
  if (args.positional().size() != 2) return usage_error(args, "expected IN and OUT");
  const std::string& in = args.positional()[0];
  const std::string& out = args.positional()[1];
  // The format is settled before the input is opened, so an unusable output name is reported as a
  // usage error without decoding anything. An explicit --format wins over the extension: png with
  // OUT a.bmp writes PNG data into a.bmp.
  std::optional<ImageFormat> format;
  if (const auto named = args.value("format")) {
    format = image_format_named(*named);
    if (!format) return usage_error(args, "--format takes png, bmp or ppm, not '" + *named + "'");
  } else {
    format = out == "-" ? std::optional(ImageFormat::ppm) : image_format_of(out);
    if (!format) return usage_error(args, "cannot tell the picture format of " + out + " (use .png, .bmp or .ppm)");
  }
  Picture picture;
  std::string_view reader;
  int exit_code = kExitSuccess;
  if (!load_picture(in, picture, reader, exit_code)) return exit_code;
  // Asked before write_image is called, so a picture without colour rows fails before any output
  // is begun.
  if (!orv::imglib::has_colour_rows(picture)) return fail_file(in, "the picture's pixel format cannot be converted");
  // Each row goes from the pixel block straight into the writer.
  const ImageRows rows{static_cast<std::uint32_t>(picture.info.bmiHeader.biWidth),
                       static_cast<std::uint32_t>(picture.info.bmiHeader.biHeight),
                       [&picture](std::uint32_t y, bool bgr, std::uint8_t* row) {
                         // The writer states the channel order it wants and owns the row buffer;
                         // the callback only fills it. It holds picture by reference, so rows must
                         // not outlive this function.
                         orv::imglib::colour_row(picture, y,
                                                 bgr ? orv::imglib::ChannelOrder::bgr : orv::imglib::ChannelOrder::rgb,
                                                 row);
                       }};
  // The writer reports failure as text, and an empty string means success.
  const std::string error = write_image(out, *format, rows);
  if (!error.empty()) return fail(error);
  return kExitSuccess;
}

}  // namespace

// The copies must stay below kInfo and kConvert: objects in one file are initialised in order of
// definition.
const Command commands::picture_info = kInfo;
const Command commands::picture_convert = kConvert;

}  // namespace pdtool
