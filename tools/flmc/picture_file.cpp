/*
 * Reads palette pictures into one common form, a byte a pixel with the top row first and a
 * 256-entry palette, and writes that form as PNG. read_picture_file loads the whole file and picks
 * a reader mainly from its leading bytes; the readers work on that memory alone. Each refuses an
 * unsuitable depth or size before it allocates pixels, and reports failure as a text with the
 * path. libpng reports errors by a long jump, so both PNG functions set a jump target that frees
 * the libpng structures and turns the jump into an error return.
 */
#include "picture_file.h"

#include <base/byte_reader.h>
#include <base/output_file.h>

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>

namespace orv::flmc {
namespace {

using base::unexpected;
using Result = base::Expected<IndexedPicture, std::string>;

// Far beyond any film picture (a frame is 320 x 200); the check comes before anything is allocated.
constexpr long long kLargestPicture = 4096LL * 4096;

// Widened before multiplying, because the product can exceed an int: 65535 x 65535 already does.
bool too_large(int width, int height) { return static_cast<long long>(width) * height > kLargestPicture; }

std::string too_large_text(const std::filesystem::path& path, int width, int height) {
  return path.string() + " is too large for a film (" + std::to_string(width) + " x " + std::to_string(height) + ")";
}

std::string not_palette(const std::filesystem::path& path, const std::string& why) {
  return path.string() + " is not an 8-bit palette picture (" + why + ")";
}

// --- PNG -----------------------------------------------------------------------------------------

struct MemoryInput {
  base::Bytes bytes;
  std::size_t position = 0;
};

// libpng calls this for each piece it wants. `position` stays within the buffer, so the
// subtraction cannot wrap, and png_error does not return, so the copy runs only when enough bytes
// are left.
void read_data(png_structp png, png_bytep out, png_size_t length) {
  auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
  if (input->bytes.size() - input->position < length) png_error(png, "the file ends early");
  std::memcpy(out, input->bytes.data() + input->position, length);
  input->position += length;
}
// libpng requires that an error handler not return; jumping back to the setjmp point meets that,
// and the message is dropped in favour of the caller's own text.
[[noreturn]] void silent_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void silent_warning(png_structp, png_const_charp) {}

Result read_png(const std::filesystem::path& path, base::Bytes bytes) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, silent_error, silent_warning);
  if (!png) return unexpected("cannot read " + path.string() + ": out of memory");
  png_infop info = png_create_info_struct(png);
  MemoryInput input{bytes, 0};
  IndexedPicture picture;
  std::string refusal;
  std::vector<png_bytep> rows;
  // A libpng error raised further down lands here. The objects above are declared before setjmp so
  // that the jump does not skip their destructors. `refusal` is set just before this function
  // raises an error itself; if it is empty, the file counts as damaged.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return unexpected(refusal.empty() ? "cannot read " + path.string() + ": not a valid PNG file" : refusal);
  }
  png_set_read_fn(png, &input, read_data);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
    refusal = not_palette(path, "a PNG without a palette");
    png_error(png, "refused");
  }
  // Pictures of 1, 2 or 4 bits are unpacked to a byte a pixel, which the row pointers below rely
  // on: they are spaced `width` bytes apart.
  if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
  picture.width = static_cast<int>(png_get_image_width(png, info));
  picture.height = static_cast<int>(png_get_image_height(png, info));
  png_colorp colours = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &colours, &count);
  for (int i = 0; i < count && i < 256; ++i) picture.palette[i] = {colours[i].red, colours[i].green, colours[i].blue};
  if (too_large(picture.width, picture.height)) {
    refusal = too_large_text(path, picture.width, picture.height);
    png_error(png, "refused");
  }
  png_read_update_info(png, info);
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  rows.resize(picture.height);
  for (int y = 0; y < picture.height; ++y) rows[y] = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return picture;
}

// --- BMP -----------------------------------------------------------------------------------------

Result read_bmp(const std::filesystem::path& path, base::Bytes bytes) {
  const auto bad = [&] { return unexpected("cannot read " + path.string() + ": not a valid BMP file"); };
  const auto data_offset = base::le32_at(bytes, 10);
  const auto header_size = base::le32_at(bytes, 14);
  const auto width = base::le32_at(bytes, 18);
  const auto height = base::le32_at(bytes, 22);
  const auto bits = base::le16_at(bytes, 28);
  const auto compression = base::le32_at(bytes, 30);
  const auto used = base::le32_at(bytes, 46);
  if (!data_offset || !header_size || !width || !height || !bits || !compression || !used) return bad();
  if (*bits != 8) return unexpected(not_palette(path, "a BMP of " + std::to_string(*bits) + " bits a pixel"));
  if (*compression != 0) return unexpected(not_palette(path, "a compressed BMP"));
  const auto signed_height = static_cast<std::int32_t>(*height);
  const bool top_down = signed_height < 0;
  IndexedPicture picture;
  picture.width = static_cast<int>(*width);
  picture.height = top_down ? -signed_height : signed_height;
  if (picture.width <= 0 || picture.width > 65535 || picture.height <= 0 || picture.height > 65535) return bad();
  if (too_large(picture.width, picture.height)) return unexpected(too_large_text(path, picture.width, picture.height));
  // A colour count of 0 stands for the full 256, and larger counts are cut to what the palette
  // holds.
  const std::size_t colours = *used == 0 || *used > 256 ? 256 : *used;
  for (std::size_t i = 0; i < colours; ++i) {
    // The palette follows the 14-byte file header and the info header. Its entries are four bytes
    // each: blue, green, red and one that is not read.
    const std::size_t at = 14 + *header_size + 4 * i;
    if (at + 3 > bytes.size()) return bad();
    picture.palette[i] = {bytes[at + 2], bytes[at + 1], bytes[at]};
  }
  // Rows are padded to a multiple of four bytes: a width of 5 gives (5 + 3) & ~3 = 8, and a width
  // of 8 stays 8.
  const std::size_t stride = (static_cast<std::size_t>(picture.width) + 3) & ~std::size_t{3};
  // Dividing the bytes left by the stride makes sure that every row is there in full, padding
  // included, before any is copied.
  if (*data_offset > bytes.size() || (bytes.size() - *data_offset) / stride < static_cast<std::size_t>(picture.height)) {
    return bad();
  }
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    // Rows are stored bottom first unless the height was negative. In a bottom-up file of 200
    // rows, y = 0 takes file row 199 and y = 199 takes row 0.
    const int file_row = top_down ? y : picture.height - 1 - y;
    std::memcpy(picture.pixels.data() + static_cast<std::size_t>(y) * picture.width,
                bytes.data() + *data_offset + file_row * stride, picture.width);
  }
  return picture;
}

// --- PCX -----------------------------------------------------------------------------------------

Result read_pcx(const std::filesystem::path& path, base::Bytes bytes) {
  const auto bad = [&] { return unexpected("cannot read " + path.string() + ": not a valid PCX file"); };
  // The header takes 128 bytes and the palette block 769, a marker byte and 256 x 3 components.
  // The fixed offsets below rely on this check.
  if (bytes.size() < 128 + 769) return bad();
  const auto bits = bytes[3];
  const auto planes = bytes[65];
  if (bits != 8 || planes != 1) {
    return unexpected(not_palette(path, "a PCX of " + std::to_string(planes) + " planes of " + std::to_string(bits) +
                                            " bits"));
  }
  IndexedPicture picture;
  // The header stores the first and last column and row, both inclusive, so columns 0 to 319 give
  // a width of 320.
  picture.width = base::load_le16(&bytes[8]) - base::load_le16(&bytes[4]) + 1;
  picture.height = base::load_le16(&bytes[10]) - base::load_le16(&bytes[6]) + 1;
  const std::size_t line_bytes = base::load_le16(&bytes[66]);
  if (picture.width <= 0 || picture.height <= 0 || line_bytes < static_cast<std::size_t>(picture.width)) return bad();
  if (too_large(picture.width, picture.height)) return unexpected(too_large_text(path, picture.width, picture.height));
  const std::size_t palette_at = bytes.size() - 769;
  if (bytes[palette_at] != 12) return unexpected(not_palette(path, "a PCX without its 256-colour palette"));
  for (int i = 0; i < 256; ++i) {
    picture.palette[i] = {bytes[palette_at + 1 + 3 * i], bytes[palette_at + 2 + 3 * i], bytes[palette_at + 3 + 3 * i]};
  }
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  std::size_t at = 128;
  // A stored line may be longer than the picture is wide, so each is unpacked whole and only its
  // first `width` bytes are copied.
  std::vector<std::uint8_t> line(line_bytes);
  for (int y = 0; y < picture.height; ++y) {
    std::size_t x = 0;
    while (x < line_bytes) {
      if (at >= palette_at) return bad();
      std::uint8_t byte = bytes[at++];
      std::size_t count = 1;
      // With the top two bits set, the low six are a count and the next byte is the colour: 0xC5
      // 0x07 gives five pixels of 7. A count of 0 adds nothing but still consumes two bytes, so
      // the loop stops at the palette at the latest.
      if ((byte & 0xC0) == 0xC0) {
        count = byte & 0x3F;
        if (at >= palette_at) return bad();
        byte = bytes[at++];
      }
      for (; count > 0 && x < line_bytes; --count) line[x++] = byte;
    }
    std::memcpy(picture.pixels.data() + static_cast<std::size_t>(y) * picture.width, line.data(), picture.width);
  }
  return picture;
}

// `extension` must be given in lower case with its dot, as only the path's side is lowered.
bool has_extension(const std::filesystem::path& path, const char* extension) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == extension;
}

}  // namespace

base::Expected<IndexedPicture, std::string> read_picture_file(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return unexpected("cannot read " + path.string() + ": " +
                      (std::filesystem::exists(path, error) ? "not a regular file" : "no such file"));
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that exists but could not be opened has its fail bit set and is caught here.
  if (!in.eof() && in.fail()) return unexpected("cannot read " + path.string() + ": read error");
  const base::Bytes view(bytes);
  if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0) return read_png(path, view);
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return read_bmp(path, view);
  // A single leading byte is weak evidence, so PCX needs the extension as well.
  if (has_extension(path, ".pcx") && !bytes.empty() && bytes[0] == 0x0A) return read_pcx(path, view);
  return unexpected("cannot read " + path.string() + ": not a PNG, BMP or PCX picture");
}

base::Expected<void, std::string> write_picture_png(const std::filesystem::path& path, const IndexedPicture& picture) {
  auto file = base::OutputFile::create(path);
  if (!file) return unexpected(file.error());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, silent_error, silent_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return unexpected("cannot write " + path.string() + ": out of memory");
  }
  // The PNG is built in memory and handed to the file only once it is complete, so an encoding
  // error returns before anything is written or committed.
  std::vector<std::uint8_t> encoded;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return unexpected("cannot write " + path.string() + ": the picture cannot be encoded as PNG");
  }
  png_set_write_fn(
      png, &encoded,
      [](png_structp p, png_bytep data, png_size_t length) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        out->insert(out->end(), data, data + length);
      },
      [](png_structp) {});
  png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = {picture.palette[i].r, picture.palette[i].g, picture.palette[i].b};
  png_set_PLTE(png, info, colours, 256);
  png_write_info(png, info);
  // The caller must supply width x height bytes in `pixels`, since rows are located by the width
  // alone.
  for (int y = 0; y < picture.height; ++y) {
    png_write_row(png, const_cast<png_bytep>(picture.pixels.data() + static_cast<std::size_t>(y) * picture.width));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (!file->write(encoded) || !file->commit()) return unexpected(file->error());
  return {};
}

}  // namespace orv::flmc
