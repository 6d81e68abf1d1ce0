// PCX pictures: one plane of run-length coded byte rows; 8-bit files end with a 256-colour palette.
#include "core/dib.h"
#include "core/working_memory.h"
#include "readers/readers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace orv::imglib {

namespace {

constexpr std::size_t kHeaderBytes = 128;
constexpr std::size_t kPaletteBytes = 768;
constexpr std::size_t kPaletteTrailerBytes = kPaletteBytes + 1;  // marker byte, then the palette
constexpr std::uint8_t kManufacturer = 10;
constexpr std::uint8_t kRunLength = 1;
constexpr std::size_t kPieceBytes = 50'000;  // the coded data is read in pieces of this size

// Writes decoded bytes row by row: each row is `row_bytes` long and followed by zero padding up to
// a multiple of 4. Bytes past the end of the block are dropped.
class RowWriter {
 public:
  RowWriter(std::uint8_t* block, std::size_t block_bytes, std::size_t row_bytes)
      : out_(block), end_(block + block_bytes), row_bytes_(row_bytes),
        padding_(static_cast<std::size_t>(round4(row_bytes) - row_bytes)) {}

  bool full() const { return out_ >= end_; }

  void put(std::uint8_t value, std::size_t count) {
    while (count > 0 && out_ < end_) {
      const std::size_t n = std::min({count, row_bytes_ - column_, static_cast<std::size_t>(end_ - out_)});
      std::memset(out_, value, n);
      out_ += n;
      column_ += n;
      count -= n;
      if (column_ == row_bytes_) {
        // The padding is zero already; step over it.
        out_ += std::min(padding_, static_cast<std::size_t>(end_ - out_));
        column_ = 0;
      }
    }
  }

 private:
  std::uint8_t* out_;
  std::uint8_t* end_;
  std::size_t row_bytes_;
  std::size_t padding_;
  std::size_t column_ = 0;
};

// Decodes `length` bytes of coded data, read in pieces; a count byte at the end of a piece repeats
// the first byte of the next one. False when a read fails.
bool decode_runs(PictureSource& file, std::uint64_t length, std::span<std::uint8_t> piece, RowWriter& out) {
  constexpr unsigned kNone = 0x100;
  unsigned pending = kNone;  // the count of a run whose value begins the next piece
  while (length > 0 && !out.full()) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length, piece.size()));
    const std::optional<std::size_t> got = file.read(piece.first(want));
    if (!got) return false;
    if (*got == 0) break;  // the file is shorter than its directory entry said
    length -= *got;
    std::size_t i = 0;
    if (pending != kNone) {
      out.put(piece[i++], pending);
      pending = kNone;
    }
    for (; i < *got; ++i) {
      const std::uint8_t b = piece[i];
      if (b < 0xC0) {
        out.put(b, 1);
      } else if (i + 1 < *got) {
        out.put(piece[++i], b & 0x3F);  // a count of 0 writes nothing
      } else {
        pending = b & 0x3Fu;
      }
    }
  }
  return true;  // a count byte that ends the data has nothing to repeat
}

}  // namespace

ReadResult read_pcx(PictureSource& file, PictureSink& sink) {
  // No magic number worth the name: a file too short for the header is no PCX.
  std::array<std::uint8_t, kHeaderBytes> head_bytes{};
  const std::optional<std::size_t> got = file.read(head_bytes);
  if (!got) return ReadResult::error;
  if (*got < kHeaderBytes) return ReadResult::not_this_format;
  const Bytes head(head_bytes);
  if (head[0] != kManufacturer) return ReadResult::not_this_format;
  if (head[2] != kRunLength) return ReadResult::not_this_format;
  if (head[65] != 1) {  // several planes (24-bit and EGA files)
    sink.decline(std::to_string(head[65]) + " colour planes");
    return ReadResult::not_supported;
  }
  if (head[1] != 2 && head[1] != 5) {
    sink.decline("version " + std::to_string(head[1]));
    return ReadResult::not_this_format;
  }

  BITMAPINFO* header = sink.allocate_header();
  if (!header) return ReadResult::no_memory;
  const unsigned bits = head[3];
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8) {
    sink.decline(std::to_string(bits) + " bits per pixel");
    return ReadResult::not_this_format;
  }

  std::int64_t width = 0;
  std::int64_t height = 0;
  const std::uint16_t xmax = base::load_le16(head.data() + 8);
  if (xmax != 0) {
    width = static_cast<std::int64_t>(xmax) - base::load_le16(head.data() + 4) + 1;
    height = static_cast<std::int64_t>(base::load_le16(head.data() + 10)) - base::load_le16(head.data() + 6) + 1;
  } else {
    // Some writers leave the window empty and put the size in the resolution words.
    width = base::load_le16(head.data() + 12);
    height = base::load_le16(head.data() + 14);
  }
  if (width <= 0 || height <= 0) return ReadResult::not_this_format;
  const std::uint16_t bytes_per_line = base::load_le16(head.data() + 66);

  // Rows are decoded bytes_per_line bytes long (the width when the field is 0), then cut to the
  // picture's own row length. For 8 bits a line shorter than the width limits the width.
  const std::size_t line_bytes = bytes_per_line != 0 ? bytes_per_line : static_cast<std::size_t>(width);
  if (bits == 8 && static_cast<std::size_t>(width) > line_bytes) width = static_cast<std::int64_t>(line_bytes);
  const std::size_t decode_stride = static_cast<std::size_t>(round4(line_bytes));
  const std::size_t stride = static_cast<std::size_t>(dib_stride(static_cast<std::uint64_t>(width), bits));
  const std::uint64_t image_bytes = static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(height);
  const std::uint64_t decode_bytes = static_cast<std::uint64_t>(decode_stride) * static_cast<std::uint64_t>(height);
  if (decode_bytes > SIZE_MAX || image_bytes > UINT32_MAX) return ReadResult::no_memory;

  BITMAPINFOHEADER& h = header->bmiHeader;
  set_basic_header(h, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), bits);
  h.biSizeImage = static_cast<DWORD>(image_bytes);

  std::uint8_t* pixels = sink.allocate_pixels(std::max<std::size_t>(static_cast<std::size_t>(decode_bytes),
                                                                   static_cast<std::size_t>(image_bytes)));
  if (!pixels) return ReadResult::no_memory;

  // The coded data runs from the header to the end of the file, or to the palette of 8-bit files.
  const std::uint64_t file_bytes = file.size();
  const std::uint64_t trailer = bits == 8 ? kPaletteTrailerBytes : 0;
  const std::uint64_t data_bytes = file_bytes > kHeaderBytes + trailer ? file_bytes - kHeaderBytes - trailer : 0;
  const auto piece = working_memory<std::array<std::uint8_t, kPieceBytes>>();
  if (!piece) return ReadResult::no_memory;
  RowWriter writer(pixels, static_cast<std::size_t>(decode_bytes), line_bytes);
  if (!decode_runs(file, data_bytes, *piece, writer)) return ReadResult::error;

  if (bits == 8) {
    if (file_bytes <= kPaletteBytes) return ReadResult::error;
    h.biClrUsed = 256;
    // The last 768 bytes of the file; the marker byte before them is not checked.
    const std::span<std::uint8_t> palette = std::span(*piece).first(kPaletteBytes);
    if (!read_exact_at(file, file_bytes - kPaletteBytes, palette)) return ReadResult::error;
    for (std::size_t i = 0; i < 256; ++i) {
      set_colour(header->bmiColors[i], palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]);
    }
  } else if (bits == 1) {
    set_colour(header->bmiColors[1], 255, 255, 255);  // monochrome files are black on white
  } else {
    for (std::size_t i = 0; i < 16; ++i) {  // the header's 16-colour palette
      set_colour(header->bmiColors[i], head[16 + i * 3], head[16 + i * 3 + 1], head[16 + i * 3 + 2]);
    }
  }

  // Cut (or widen) the decoded rows to the picture's row length, then put them bottom row first.
  const std::size_t rows = static_cast<std::size_t>(height);
  if (stride < decode_stride) {
    for (std::size_t row = 1; row < rows; ++row) {
      std::memmove(pixels + row * stride, pixels + row * decode_stride, stride);
    }
  } else if (stride > decode_stride) {
    for (std::size_t row = rows; row-- > 0;) {
      std::memmove(pixels + row * stride, pixels + row * decode_stride, decode_stride);
      std::memset(pixels + row * stride + decode_stride, 0, stride - decode_stride);
    }
  }
  reverse_rows(pixels, rows, stride);
  return ReadResult::ok;
}

}  // namespace orv::imglib
