// Helpers for the picture reader tests: byte builders, decoding, and the peer programs.
#pragma once

#include <imglib/picture.h>

#include "core/picture_source.h"

#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace orv::imglib::test {

using ByteVec = std::vector<std::uint8_t>;

// Little-endian byte building.
struct ByteWriter {
  ByteVec bytes;
  ByteWriter& u8(unsigned v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  ByteWriter& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  ByteWriter& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  ByteWriter& raw(std::initializer_list<std::uint8_t> v) {
    bytes.insert(bytes.end(), v);
    return *this;
  }
  ByteWriter& raw(const ByteVec& v) {
    bytes.insert(bytes.end(), v.begin(), v.end());
    return *this;
  }
  ByteWriter& fill(std::size_t count, std::uint8_t v) {
    bytes.insert(bytes.end(), count, v);
    return *this;
  }
  ByteWriter& text(const char* s) {
    while (*s) u8(static_cast<unsigned char>(*s++));
    return *this;
  }
};

// The RGB value of each pixel, top row first: what a picture shows.
struct Rgb {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  bool operator==(const Rgb&) const = default;
};
Rgb shown(const Picture& picture);

// Index of the pixel at (x, y from the top) of an 8-bit picture.
std::uint8_t index_at(const Picture& picture, int x, int y);

// A GIF whose data holds only literal codes of 9 bits (a clear code every 254 pixels keeps the
// table from growing), so any pixels can be coded without an LZW encoder.
struct GifSpec {
  const char* version = "89a";
  int width = 1;
  int height = 1;
  std::vector<std::uint8_t> pixels;  // in file order (interlaced order when interlaced)
  unsigned global_size_bits = 7;     // 3 x 2^(bits + 1) bytes; 7 = 256 colours
  bool global_table = true;
  bool local_table = false;
  unsigned local_size_bits = 7;
  bool interlaced = false;
  ByteVec before_image;  // extension blocks between the colour table and the image
};
ByteVec make_gif(const GifSpec& spec);
// Colour i of the tables make_gif writes: distinct for every index.
std::uint8_t gif_red(unsigned i);

// A temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

ByteVec read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const ByteVec& bytes);

// Runs a shell command; returns its exit status.
int run(const std::string& command);
// Fails the test (non-fatally returns false) when the peer program is not on PATH.
bool have_program(const std::string& name);
// A binary PPM (P6, maxval 255) as RGB.
Rgb read_ppm(const std::filesystem::path& path);

// A file in memory that notes how it is read: the bytes read in all, and the largest single read.
class RecordingSource final : public PictureSource {
 public:
  explicit RecordingSource(const ByteVec& bytes) : file_(bytes) {}
  std::uint64_t size() const override { return file_.size(); }
  bool seek(std::uint64_t position) override { return file_.seek(position); }
  std::optional<std::size_t> read(std::span<std::uint8_t> buffer) override {
    largest_read_ = std::max(largest_read_, buffer.size());
    const auto got = file_.read(buffer);
    if (got) bytes_read_ += *got;
    return got;
  }
  std::size_t bytes_read() const { return bytes_read_; }
  std::size_t largest_read() const { return largest_read_; }

 private:
  MemorySource file_;
  std::size_t bytes_read_ = 0;
  std::size_t largest_read_ = 0;
};

Picture decode(const ByteVec& file, ReadResult expected = ReadResult::ok, const char* reader = nullptr);

}  // namespace orv::imglib::test
