/*
 * Turns the data of one FLIC chunk into palette entries or pixels. The decoders pull bytes from a
 * ChunkReader and write pixels through FrameCanvas, whose helpers clip columns but not lines, so
 * the decoders keep the line inside the picture themselves. The delta decoders change only what
 * their packets cover, so the canvas must still hold the previous frame, and they add the written
 * area to the caller's rectangle. The full-picture decoders discard that area.
 */
#include "flic/chunk_decoders.h"

namespace orv::animlib {

namespace {

// Look-aheads that a line asks for before it is decoded.
std::size_t delta_look_ahead(const FrameCanvas& frame) { return 2 * static_cast<std::size_t>(frame.width()) + 100; }
// A copied line is exactly one width of bytes, so it asks for less than a packed line: at width
// 320, 420 bytes against 740.
std::size_t copy_look_ahead(const FrameCanvas& frame) { return static_cast<std::size_t>(frame.width()) + 100; }

// DELTA_FLC line words are told apart by their top two bits.
enum class LineWord { kPacketCount = 0, kIgnored = 1, kLastPixel = 2, kLineSkip = 3 };

}  // namespace

void FrameCanvas::fill_words(int y, long x, std::uint8_t low, std::uint8_t high, long words,
                             Rect& touched) const {
  const long count = 2 * words;
  long from = std::max(x, 0L);
  long to = std::min(x + count, static_cast<long>(width_));
  if (from >= to) return;
  std::uint8_t* row = line(y);
  // Equal bytes have no phase, so one memset will do. Otherwise the phase counts from the
  // unclipped x: with x = -1 and two words, column -1 is clipped away and column 0 gets high, not
  // low.
  if (low == high) {
    std::memset(row + from, low, static_cast<std::size_t>(to - from));
  } else {
    // The pair keeps its phase when the run starts at an odd x.
    for (long i = from; i < to; ++i) row[i] = ((i - x) & 1) == 0 ? low : high;
  }
  touched.unite(static_cast<int>(from), y, static_cast<int>(to), y + 1);
}

// The index runs on from packet to packet, so a skip counts from the entry after the last one
// written. Skip 2 with count 3 fills entries 2 to 4; a following skip of 1 then starts at entry 6.
void decode_palette(ChunkReader& in, Palette& palette, int component_shift) {
  std::uint16_t packets = 0;
  if (!in.u16le(packets)) return;
  unsigned index = 0;
  for (unsigned p = 0; p < packets; ++p) {
    std::uint8_t skip = 0;
    std::uint8_t count_byte = 0;
    if (!in.u8(skip) || !in.u8(count_byte)) return;
    index += skip;
    const unsigned count = count_byte == 0 ? 256 : count_byte;
    // The packet is taken whole, so one that is cut short changes none of its entries.
    const std::uint8_t* rgb = in.take(3 * static_cast<std::size_t>(count));
    if (rgb == nullptr) return;
    for (unsigned i = 0; i < count; ++i, ++index) {
      if (index > 255) return;  // cut off at the last entry
      palette[index] = Rgb{static_cast<std::uint8_t>(rgb[3 * i] << component_shift),
                           static_cast<std::uint8_t>(rgb[3 * i + 1] << component_shift),
                           static_cast<std::uint8_t>(rgb[3 * i + 2] << component_shift)};
    }
  }
}

// The line count covers only lines that have a packet count; skipped lines are not part of it.
// Before its packet count, a line may have several other words, which move down or set the last
// pixel.
void decode_delta_flc(ChunkReader& in, const FrameCanvas& frame, Rect& touched) {
  std::uint16_t lines = 0;
  if (!in.u16le(lines)) return;
  const int last_x = frame.width() - 1;
  long y = 0;
  for (unsigned l = 0; l < lines; ++l) {
    if (!in.look_ahead(delta_look_ahead(frame))) return;
    std::uint16_t word = 0;
    for (;;) {
      if (!in.u16le(word)) return;
      const auto kind = static_cast<LineWord>(word >> 14);
      if (kind == LineWord::kPacketCount) break;
      if (kind == LineWord::kLineSkip) {
        // Both top bits are set here, so the signed value is negative and y can only grow: 0xFFFE
        // is -2 and moves down two lines.
        y -= static_cast<std::int16_t>(word);  // a negative count of lines to move down
      } else if (kind == LineWord::kLastPixel) {
        // The film width, not the stride, decides the last pixel.
        if (y < frame.height() && last_x >= 0) {
          const std::uint8_t value = static_cast<std::uint8_t>(word & 0xFF);
          frame.copy(static_cast<int>(y), last_x, &value, 1, touched);
        }
      }
    }
    if (y >= frame.height()) return;
    const int row = static_cast<int>(y);
    long x = 0;
    // The top two bits are zero once the loop ends, so the word itself is the packet count.
    for (unsigned p = 0; p < word; ++p) {
      std::uint8_t skip = 0;
      int count = 0;
      if (!in.u8(skip) || !in.s8(count)) return;
      x += skip;
      if (count > 0) {
        const std::uint8_t* bytes = in.take(2 * static_cast<std::size_t>(count));
        if (bytes == nullptr) return;
        // Counts are in byte pairs: 3 copies six bytes from the chunk, while -3 repeats a single
        // pair over six pixels.
        frame.copy(row, x, bytes, 2L * count, touched);
        // x moves by the full run even when the copy was clipped, so that later skips still start
        // from the right column.
        x += 2L * count;
      } else if (count < 0) {
        const std::uint8_t* pair = in.take(2);
        if (pair == nullptr) return;
        frame.fill_words(row, x, pair[0], pair[1], -count, touched);
        x -= 2L * count;
      }
    }
    ++y;
  }
}

// Unlike in DELTA_FLC, the lines follow one another from a given first line, the packet count is a
// single byte, and run lengths count pixels rather than pairs.
void decode_delta_fli(ChunkReader& in, const FrameCanvas& frame, Rect& touched) {
  std::uint16_t first = 0;
  std::uint16_t lines = 0;
  if (!in.u16le(first) || !in.u16le(lines)) return;
  for (long y = first; y < static_cast<long>(first) + lines; ++y) {
    if (y >= frame.height()) return;
    if (!in.look_ahead(delta_look_ahead(frame))) return;
    std::uint8_t packets = 0;
    if (!in.u8(packets)) return;
    const int row = static_cast<int>(y);
    long x = 0;
    for (unsigned p = 0; p < packets; ++p) {
      std::uint8_t skip = 0;
      int count = 0;
      if (!in.u8(skip) || !in.s8(count)) return;
      x += skip;
      if (count > 0) {
        const std::uint8_t* bytes = in.take(static_cast<std::size_t>(count));
        if (bytes == nullptr) return;
        frame.copy(row, x, bytes, count, touched);
        x += count;
      } else if (count < 0) {
        std::uint8_t value = 0;
        if (!in.u8(value)) return;
        frame.fill(row, x, value, -count, touched);
        // The count is negative, so subtracting it moves x to the right.
        x -= count;
      }
    }
  }
}

// The signs are the reverse of the delta chunks: a negative count copies that many bytes, a
// positive one repeats a single value.
void decode_byte_run(ChunkReader& in, const FrameCanvas& frame) {
  Rect ignored;
  const long width = frame.width();
  for (int y = 0; y < frame.height(); ++y) {
    if (!in.look_ahead(delta_look_ahead(frame))) return;
    std::uint8_t packet_count = 0;  // unreliable in real files: the width decides
    if (!in.u8(packet_count)) return;
    long x = 0;
    // A run past the right edge is clipped and ends the line. A count of 0 leaves x where it is
    // but still uses up two bytes, so the loop ends at the latest with the chunk.
    while (x < width) {
      int count = 0;
      if (!in.s8(count)) return;
      if (count < 0) {
        const std::uint8_t* bytes = in.take(static_cast<std::size_t>(-count));
        if (bytes == nullptr) return;
        frame.copy(y, x, bytes, -count, ignored);
        x -= count;
      } else {
        std::uint8_t value = 0;
        if (!in.u8(value)) return;
        frame.fill(y, x, value, count, ignored);
        x += count;
      }
    }
  }
}

// The chunk's lines are packed without padding, while canvas rows are padded to a multiple of 4,
// so the picture is copied line by line.
void decode_fli_copy(ChunkReader& in, const FrameCanvas& frame) {
  Rect ignored;
  for (int y = 0; y < frame.height(); ++y) {
    if (!in.look_ahead(copy_look_ahead(frame))) return;
    const std::uint8_t* bytes = in.take(static_cast<std::size_t>(frame.width()));
    if (bytes == nullptr) return;
    frame.copy(y, 0, bytes, frame.width(), ignored);
  }
}

}  // namespace orv::animlib
