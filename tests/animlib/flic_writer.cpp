/*
 * Builds FLI and FLC files byte by byte from pictures. The encoders (byte_run, delta_fli,
 * delta_flc and the simpler ones) each return a Chunk holding only its data; write and write_frame
 * add the headers. Sizes and offsets that are known only later are first written as zeros and then
 * patched in place. Numbers go out low byte first whatever the host's byte order. The delta
 * encoders compare two pictures and need both to have the same size.
 */
#include "animlib/flic_writer.h"

#include <algorithm>
#include <stdexcept>

namespace orv::testing::flic {

void put_u8(std::vector<std::uint8_t>& out, unsigned value) { out.push_back(static_cast<std::uint8_t>(value)); }
void put_u16(std::vector<std::uint8_t>& out, unsigned value) {
  put_u8(out, value & 0xFF);
  put_u8(out, (value >> 8) & 0xFF);
}
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put_u16(out, value & 0xFFFF);
  put_u16(out, value >> 16);
}

namespace {

void put_zeros(std::vector<std::uint8_t>& out, std::size_t count) { out.resize(out.size() + count, 0); }

// Overwrites bytes that already exist, unlike put_u16, which appends; at + 1 must lie inside out.
void set_u16(std::vector<std::uint8_t>& out, std::size_t at, unsigned value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}
void set_u32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  set_u16(out, at, value & 0xFFFF);
  set_u16(out, at + 2, value >> 16);
}

// The size field is reserved first and set at the end, when the length is known. It counts the 16
// header bytes too, so a frame without chunks or padding has size 16.
void write_frame(std::vector<std::uint8_t>& out, const Frame& frame) {
  const std::size_t start = out.size();
  put_u32(out, 0);
  put_u16(out, 0xF1FA);
  put_u16(out, static_cast<unsigned>(frame.chunks.size()));
  put_zeros(out, 8);
  for (const Chunk& chunk : frame.chunks) {
    // The 6 are the chunk's own size and type fields, which the format counts in the size.
    put_u32(out, static_cast<std::uint32_t>(6 + chunk.data.size() + chunk.padding));
    put_u16(out, chunk.type);
    out.insert(out.end(), chunk.data.begin(), chunk.data.end());
    put_zeros(out, chunk.padding);
  }
  put_zeros(out, frame.padding);
  set_u32(out, start, static_cast<std::uint32_t>(out.size() - start));
}

}  // namespace

std::vector<std::uint8_t> write(const File& file) {
  std::vector<std::uint8_t> out;
  put_zeros(out, 128);
  set_u16(out, 4, file.kind == Kind::kFli ? 0xAF11 : 0xAF12);
  set_u16(out, 6, static_cast<unsigned>(file.frames.size()));
  set_u16(out, 8, static_cast<unsigned>(file.width));
  set_u16(out, 10, static_cast<unsigned>(file.height));
  set_u16(out, 12, 8);  // depth, for readers that check it
  set_u32(out, 16, file.speed);
  // Has to come before first is taken, so that the header's offset points past the gap.
  if (file.kind == Kind::kFlc) put_zeros(out, file.gap_before_first);
  std::size_t second = 0;
  const std::size_t first = out.size();
  for (std::size_t i = 0; i < file.frames.size(); ++i) {
    // With fewer than two counted frames, second stays 0.
    if (i == 1) second = out.size();
    write_frame(out, file.frames[i]);
  }
  for (const Frame& frame : file.extra) write_frame(out, frame);
  // Set after the extra frames, so the file size covers them although the frame count at offset 6
  // does not.
  set_u32(out, 0, static_cast<std::uint32_t>(out.size()));
  if (file.kind == Kind::kFlc) {
    set_u32(out, 80, static_cast<std::uint32_t>(first));
    set_u32(out, 84, static_cast<std::uint32_t>(second));
  }
  return out;
}

Picture blank(int width, int height, std::uint8_t value) {
  return Picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, value)};
}

// Writes the packet count, then for each packet skip, count and RGB triples. Component values are
// stored as given, so a kColor64 caller must already have scaled them to 0..63.
Chunk color_chunk(std::uint16_t type, const std::vector<ColorPacket>& packets) {
  Chunk chunk{type, {}, 0};
  put_u16(chunk.data, static_cast<unsigned>(packets.size()));
  for (const ColorPacket& packet : packets) {
    if (packet.colors.empty() || packet.colors.size() > 256) throw std::invalid_argument("1..256 colours");
    put_u8(chunk.data, packet.skip);
    // 256 doesn't fit in a byte, so 0 stands for it; this is why an empty packet is rejected
    // above.
    put_u8(chunk.data, packet.colors.size() == 256 ? 0 : static_cast<unsigned>(packet.colors.size()));
    for (const Rgb& c : packet.colors) {
      put_u8(chunk.data, c.red);
      put_u8(chunk.data, c.green);
      put_u8(chunk.data, c.blue);
    }
  }
  return chunk;
}

Chunk color256(const std::vector<Rgb>& colors) { return color_chunk(kColor256, {{0, colors}}); }
Chunk color64(const std::vector<Rgb>& colors) { return color_chunk(kColor64, {{0, colors}}); }

Chunk byte_run(const Picture& picture) {
  Chunk chunk{kByteRun, {}, 0};
  for (int y = 0; y < picture.height; ++y) {
    std::vector<std::uint8_t> line;
    unsigned packets = 0;
    int x = 0;
    while (x < picture.width) {
      int run = 1;
      while (x + run < picture.width && run < 127 && picture.at(x + run, y) == picture.at(x, y)) ++run;
      if (run >= 3) {
        put_u8(line, static_cast<unsigned>(run));
        put_u8(line, picture.at(x, y));
        x += run;
      } else {
        // Literals up to the next run of three.
        int count = 0;
        while (x + count < picture.width && count < 127) {
          const int at = x + count;
          // This can't hold at the first pixel, because three equal pixels there would have given
          // run >= 3. So count is at least 1 and x always advances.
          if (at + 2 < picture.width && picture.at(at, y) == picture.at(at + 1, y) &&
              picture.at(at, y) == picture.at(at + 2, y)) {
            break;
          }
          ++count;
        }
        put_u8(line, static_cast<unsigned>(-count) & 0xFF);
        for (int i = 0; i < count; ++i) put_u8(line, picture.at(x + i, y));
        x += count;
      }
      ++packets;
    }
    // The count is a single byte, so it stops at 255 while all the packets are still written.
    put_u8(chunk.data, std::min(packets, 255u));
    chunk.data.insert(chunk.data.end(), line.begin(), line.end());
  }
  // Chunks are kept at an even length; the padding byte is counted in the chunk size by
  // write_frame.
  if (chunk.data.size() % 2 != 0) chunk.padding = 1;
  return chunk;
}

Chunk fli_copy(const Picture& picture) {
  Chunk chunk{kFliCopy, picture.pixels, 0};
  if (chunk.data.size() % 2 != 0) chunk.padding = 1;
  return chunk;
}

Chunk black() { return Chunk{kBlack, {}, 0}; }

Chunk postage_stamp() {
  // A tiny stamp of its own: height, width, translation, then a BYTE_RUN-like body.
  Chunk chunk{kPostageStamp, {}, 0};
  put_u16(chunk.data, 2);
  put_u16(chunk.data, 2);
  put_u16(chunk.data, 1);
  // The body is a nested chunk with its own size: 4 bytes of size, 2 of type and 4 of data make
  // 10.
  put_u32(chunk.data, 10);
  put_u16(chunk.data, kByteRun);
  put_u16(chunk.data, 0x0201);
  put_u16(chunk.data, 0x0201);
  return chunk;
}

// Writes the first changed line, the number of lines up to the last changed one, and packets for
// each. An unchanged line in between still takes a byte, a packet count of 0.
Chunk delta_fli(const Picture& before, const Picture& after) {
  Chunk chunk{kDeltaFli, {}, 0};
  auto changed = [&](int y) {
    for (int x = 0; x < after.width; ++x) {
      if (before.at(x, y) != after.at(x, y)) return true;
    }
    return false;
  };
  int first = 0;
  while (first < after.height && !changed(first)) ++first;
  int last = after.height - 1;
  while (last >= first && !changed(last)) --last;
  // Equal pictures leave first at height and last at height - 1. Resetting them writes 0 and 0,
  // and the loop below doesn't run.
  if (first > last) {
    first = 0;
    last = -1;
  }
  put_u16(chunk.data, static_cast<unsigned>(first));
  put_u16(chunk.data, static_cast<unsigned>(last - first + 1));
  for (int y = first; y <= last; ++y) {
    std::vector<std::uint8_t> line;
    unsigned packets = 0;
    int x = 0;
    int skip = 0;
    while (x < after.width) {
      if (before.at(x, y) == after.at(x, y)) {
        ++x;
        ++skip;
        continue;
      }
      // A skip of 300 becomes the packet 255, 0 and then a skip of 45 in the next real packet;
      // exactly 255 still fits in one.
      while (skip > 255) {  // a packet of count 0 only moves on
        put_u8(line, 255);
        put_u8(line, 0);
        skip -= 255;
        ++packets;
      }
      int run = 1;
      while (x + run < after.width && run < 127 && after.at(x + run, y) == after.at(x, y)) ++run;
      put_u8(line, static_cast<unsigned>(skip));
      // The signs are the reverse of byte_run: here a negative count repeats a pixel and a
      // positive one precedes literals.
      if (run >= 3) {
        put_u8(line, static_cast<unsigned>(-run) & 0xFF);
        put_u8(line, after.at(x, y));
      } else {
        // Starts again from 0 to count changed pixels. The pixel at x is known to differ, so the
        // literal packet holds at least one.
        run = 0;
        while (x + run < after.width && run < 127 && before.at(x + run, y) != after.at(x + run, y)) ++run;
        put_u8(line, static_cast<unsigned>(run));
        for (int i = 0; i < run; ++i) put_u8(line, after.at(x + i, y));
      }
      x += run;
      skip = 0;
      ++packets;
    }
    if (packets > 255) throw std::invalid_argument("line needs more than 255 packets");
    put_u8(chunk.data, packets);
    chunk.data.insert(chunk.data.end(), line.begin(), line.end());
  }
  if (chunk.data.size() % 2 != 0) chunk.padding = 1;
  return chunk;
}

// Works on words of two pixels. Unchanged lines are gathered into skip words, and each changed
// line gets an optional last-pixel word, a packet count and its packets. Unchanged lines at the
// bottom are not written.
Chunk delta_flc(const Picture& before, const Picture& after, FlcOptions options) {
  Chunk chunk{kDeltaFlc, {}, 0};
  const int width = after.width;
  const bool odd = width % 2 != 0;
  const bool last_word = odd && options.last_pixel_words;
  // Word columns: pairs (2p, 2p + 1); a spilling last pair writes 0 past the line.
  const int pairs = last_word ? width / 2 : (width + 1) / 2;
  auto pixel = [](const Picture& p, int x, int y) -> unsigned { return x < p.width ? p.at(x, y) : 0; };
  auto pair_changed = [&](int p, int y) {
    return pixel(before, 2 * p, y) != pixel(after, 2 * p, y) ||
           pixel(before, 2 * p + 1, y) != pixel(after, 2 * p + 1, y);
  };
  auto word_of = [&](int p, int y) { return pixel(after, 2 * p, y) | (pixel(after, 2 * p + 1, y) << 8); };

  std::vector<std::uint8_t> body;
  unsigned lines = 0;
  int skipped = 0;
  for (int y = 0; y < after.height; ++y) {
    const bool last_changed = last_word && before.at(width - 1, y) != after.at(width - 1, y);
    bool any = last_changed;
    for (int p = 0; p < pairs && !any; ++p) any = pair_changed(p, y);
    if (!any) {
      ++skipped;
      continue;
    }
    // Line skips are stored as negative words, so 3 skipped lines give 0xFFFD.
    if (skipped > 0) put_u16(body, static_cast<unsigned>(-skipped) & 0xFFFF);
    skipped = 0;
    // The high bit marks a last-pixel word and the low byte is the colour, so colour 5 gives
    // 0x8005. It must precede the packet count.
    if (last_changed) put_u16(body, 0x8000 | after.at(width - 1, y));
    std::vector<std::uint8_t> line;
    unsigned packets = 0;
    int p = 0;
    int skip_pairs = 0;
    while (p < pairs) {
      if (!pair_changed(p, y)) {
        ++p;
        ++skip_pairs;
        continue;
      }
      // Skips are stored in pixels, and 127 pairs (254) is the most an even byte can hold. A skip
      // of 128 pairs becomes 254, 0 and then 2.
      while (skip_pairs > 127) {
        put_u8(line, 254);
        put_u8(line, 0);
        skip_pairs -= 127;
        ++packets;
      }
      put_u8(line, static_cast<unsigned>(2 * skip_pairs));
      int run = 1;
      while (p + run < pairs && run < 127 && word_of(p + run, y) == word_of(p, y)) ++run;
      if (run >= 2) {
        put_u8(line, static_cast<unsigned>(-run) & 0xFF);
        put_u16(line, word_of(p, y));
      } else {
        run = 0;
        while (p + run < pairs && run < 127 && pair_changed(p + run, y)) ++run;
        put_u8(line, static_cast<unsigned>(run));
        for (int i = 0; i < run; ++i) put_u16(line, word_of(p + i, y));
      }
      p += run;
      skip_pairs = 0;
      ++packets;
    }
    put_u16(body, packets);
    body.insert(body.end(), line.begin(), line.end());
    // Counts only lines that carry packets or a last-pixel word, not the skipped ones. The total
    // precedes the lines in the chunk, which is why they are collected in body first.
    ++lines;
  }
  put_u16(chunk.data, lines);
  chunk.data.insert(chunk.data.end(), body.begin(), body.end());
  if (chunk.data.size() % 2 != 0) chunk.padding = 1;
  return chunk;
}

}  // namespace orv::testing::flic
