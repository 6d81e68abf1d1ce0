/*
 * Builds picture files for the tests, decodes them and turns the results into plain pixels that
 * can be compared. A GIF made from chosen indexes goes through the decoder, then either its stored
 * indexes or its colours, top row first, are checked. Files that have to reach another program go
 * into a temporary folder, that program runs through the shell, and its PPM output is read back
 * into the same pixel form. Failed reads mostly show up as empty results, which then differ from
 * the expected picture.
 */
#include "fixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <cctype>

namespace orv::imglib::test {

Rgb shown(const Picture& picture) {
  RgbPixels p = picture_to_rgb(picture);
  return {p.width, p.height, std::move(p.rgb)};
}

// Rows are stored bottom first and padded to multiples of 4 bytes, so y is flipped. In a 5 x 2
// picture the stride is 8, and (4, 0) is byte (2 - 1 - 0) * 8 + 4 = 12. An offset past the pixel
// block throws, but an x inside the padding does not.
std::uint8_t index_at(const Picture& picture, int x, int y) {
  const auto& h = picture.info.bmiHeader;
  const std::size_t stride = (static_cast<std::size_t>(h.biWidth) + 3) / 4 * 4;
  return picture.pixels.at((static_cast<std::size_t>(h.biHeight) - 1 - static_cast<std::size_t>(y)) * stride +
                           static_cast<std::size_t>(x));
}

// The cast keeps the value modulo 256; as 7 is odd, no two indexes below 256 share a red value.
// Index 200 gives 1403, stored as 123.
std::uint8_t gif_red(unsigned i) { return static_cast<std::uint8_t>(i * 7 + 3); }

// The number of pixels is not checked against width and height, so a test can supply too many on
// purpose.
ByteVec make_gif(const GifSpec& spec) {
  auto table = [](ByteWriter& w, unsigned bits) {
    for (unsigned i = 0; i < (2u << bits); ++i) w.u8(gif_red(i)).u8(i).u8(255 - i);
  };
  ByteWriter w;
  w.text("GIF").text(spec.version).u16(static_cast<unsigned>(spec.width)).u16(static_cast<unsigned>(spec.height));
  w.u8((spec.global_table ? 0x80 : 0) | 0x70 | spec.global_size_bits).u8(0).u8(0);
  if (spec.global_table) table(w, spec.global_size_bits);
  w.raw(spec.before_image);
  w.u8(0x2C).u16(0).u16(0).u16(static_cast<unsigned>(spec.width)).u16(static_cast<unsigned>(spec.height));
  w.u8((spec.local_table ? 0x80 : 0) | (spec.interlaced ? 0x40 : 0) | spec.local_size_bits);
  if (spec.local_table) table(w, spec.local_size_bits);

  // Codes: 9 bits each, least significant bit first.
  std::vector<unsigned> codes{256};
  unsigned since_clear = 0;
  for (std::uint8_t p : spec.pixels) {
    // The first literal after a clear adds no table entry, so 254 literals fill 258 to 510. One
    // more would fill 511 and make the decoder expect codes of 10 bits.
    if (since_clear == 254) {
      codes.push_back(256);
      since_clear = 0;
    }
    codes.push_back(p);
    ++since_clear;
  }
  codes.push_back(257);
  ByteVec data;
  std::uint32_t acc = 0;
  unsigned bits = 0;
  for (unsigned c : codes) {
    acc |= c << bits;
    bits += 9;
    while (bits >= 8) {
      data.push_back(static_cast<std::uint8_t>(acc));
      acc >>= 8;
      bits -= 8;
    }
  }
  // The last code rarely ends on a byte boundary: one pixel gives three codes, 27 bits, so 3 bits
  // go into a fourth byte padded with zeros.
  if (bits > 0) data.push_back(static_cast<std::uint8_t>(acc));
  w.u8(8);
  // A sub-block's length is one byte, so 300 bytes of data become blocks of 255 and 45.
  for (std::size_t i = 0; i < data.size(); i += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - i);
    w.u8(static_cast<unsigned>(n));
    w.bytes.insert(w.bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                   data.begin() + static_cast<std::ptrdiff_t>(i + n));
  }
  w.u8(0).u8(0x3B);
  return w.bytes;
}

TempDir::TempDir() {
  // mkdtemp overwrites the X's in place, so the pattern has to be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "imglib-test-XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  if (!made) throw std::runtime_error("cannot make a temporary folder");
  path_ = made;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

ByteVec read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return ByteVec(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& path, const ByteVec& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int run(const std::string& command) {
  // Only the command's complaints are kept, and shown when it fails, so a failing peer says why.
  FILE* pipe = ::popen(("( " + command + " ) 2>&1 >/dev/null").c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string said;
  char buffer[512];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) said.append(buffer, n);
  const int status = ::pclose(pipe);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code != 0 && !said.empty()) std::fprintf(stderr, "%s: %s", command.c_str(), said.c_str());
  return code;
}

bool have_program(const std::string& name) {
  const bool found = run("command -v " + name) == 0;
  EXPECT_TRUE(found) << name << " is not installed (scripts/install-deps.sh installs it)";
  return found;
}

Rgb read_ppm(const std::filesystem::path& path) {
  const ByteVec bytes = read_file(path);
  // Header: "P6", width, height, maxval, separated by whitespace and "#" comments, then one
  // whitespace byte before the pixels.
  std::size_t pos = 0;
  // Stops on the whitespace after a token without consuming it, which the pixel offset below
  // relies on.
  auto token = [&]() {
    std::string t;
    while (pos < bytes.size()) {
      if (bytes[pos] == '#') {
        while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
      } else if (std::isspace(bytes[pos])) {
        if (!t.empty()) break;
        ++pos;
      } else {
        t += static_cast<char>(bytes[pos++]);
      }
    }
    return t;
  };
  const std::string magic = token();
  const int width = std::atoi(token().c_str());
  const int height = std::atoi(token().c_str());
  const int maxval = std::atoi(token().c_str());
  if (magic != "P6" || maxval != 255 || width <= 0 || height <= 0) return {};
  // Exactly one byte is skipped, since pixel bytes may themselves look like whitespace or "#". For
  // "P6\n5 3\n255\n" pos is 10 and the pixels start at 11.
  const std::size_t start = pos + 1;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
  if (bytes.size() < start + count) return {};
  Rgb out{width, height, {}};
  out.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                 bytes.begin() + static_cast<std::ptrdiff_t>(start + count));
  return out;
}

Picture decode(const ByteVec& file, ReadResult expected, const char* reader) {
  Picture picture;
  const DecodeOutcome outcome = decode_picture(file, picture);
  EXPECT_EQ(outcome.result, expected);
  if (reader) {
    EXPECT_EQ(outcome.reader, reader);
  }
  return picture;
}

}  // namespace orv::imglib::test
