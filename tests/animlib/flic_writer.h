// A small FLIC writer for test fixtures: files are assembled from frames of chunks, and the
// chunk encoders produce the compressed forms from plain pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv::testing::flic {

enum class Kind { kFli, kFlc };

// Chunk type numbers of the format.
inline constexpr std::uint16_t kColor256 = 4;
inline constexpr std::uint16_t kDeltaFlc = 7;
inline constexpr std::uint16_t kColor64 = 11;
inline constexpr std::uint16_t kDeltaFli = 12;
inline constexpr std::uint16_t kBlack = 13;
inline constexpr std::uint16_t kByteRun = 15;
inline constexpr std::uint16_t kFliCopy = 16;
inline constexpr std::uint16_t kPostageStamp = 18;

struct Chunk {
  std::uint16_t type = 0;
  std::vector<std::uint8_t> data;
  std::size_t padding = 0;  // zero bytes after the data, counted in the chunk's size
};

struct Frame {
  std::vector<Chunk> chunks;
  std::size_t padding = 0;  // zero bytes after the last chunk, counted in the frame's size
};

struct File {
  Kind kind = Kind::kFlc;
  int width = 0;
  int height = 0;
  std::uint32_t speed = 0;
  std::vector<Frame> frames;      // counted in the header
  std::vector<Frame> extra;       // after them, not counted (a ring frame)
  std::size_t gap_before_first = 0;  // FLC: bytes between the header and frame 0
};

std::vector<std::uint8_t> write(const File& file);

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// A picture as an encoder takes it: width * height colour indices, top line first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
Picture blank(int width, int height, std::uint8_t value = 0);

// One palette packet: skip entries, then the colours; count byte 0 is written for 256 colours.
struct ColorPacket {
  std::uint8_t skip = 0;
  std::vector<Rgb> colors;
};
Chunk color_chunk(std::uint16_t type, const std::vector<ColorPacket>& packets);
// All 256 entries in one packet.
Chunk color256(const std::vector<Rgb>& colors);
// Components 0..63.
Chunk color64(const std::vector<Rgb>& colors);

Chunk byte_run(const Picture& picture);
Chunk fli_copy(const Picture& picture);
Chunk black();
Chunk postage_stamp();
Chunk delta_fli(const Picture& before, const Picture& after);

struct FlcOptions {
  // On odd widths, write the last column with last-pixel words instead of a word that spills
  // one byte past the line.
  bool last_pixel_words = false;
};
Chunk delta_flc(const Picture& before, const Picture& after, FlcOptions options = {});

// Little-endian helpers for hand-built chunk data.
void put_u8(std::vector<std::uint8_t>& out, unsigned value);
void put_u16(std::vector<std::uint8_t>& out, unsigned value);
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value);

}  // namespace orv::testing::flic
