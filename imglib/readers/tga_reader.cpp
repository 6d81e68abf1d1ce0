// Targa pictures: colour-mapped, true-colour and grey, uncompressed or run-length coded.
#include "core/buffered_input.h"
#include "core/dib.h"
#include "core/working_memory.h"
#include "readers/readers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace orv::imglib {

namespace {

constexpr std::size_t kHeaderBytes = 18;
constexpr std::size_t kBlockSlack = 520;  // the pixel block is this much larger than the picture
constexpr std::uint32_t kMaxWideRowPixels = 5999;  // 32-bit rows go through a 23,998-byte buffer
constexpr std::size_t kWideRowBytes = 24'000;
constexpr std::size_t kRunBufferBytes = 6'000;  // run-length data is read through this buffer

enum ImageType : std::uint8_t {
  kColourMapped = 1,
  kTrueColour = 2,
  kGrey = 3,
  kColourMappedRle = 9,
  kTrueColourRle = 10,
};

constexpr std::uint8_t kDescriptorRightToLeft = 0x10;
constexpr std::uint8_t kDescriptorTopFirst = 0x20;
constexpr std::uint8_t kDescriptorInterleave = 0xC0;

struct TgaHeader {
  std::uint8_t id_length = 0;
  std::uint8_t map_type = 0;
  std::uint8_t image_type = 0;
  std::uint16_t map_first = 0;
  std::uint16_t map_length = 0;
  std::uint8_t map_entry_bits = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t depth = 0;
  std::uint8_t descriptor = 0;
};

// The caller has read all 18 bytes.
TgaHeader parse_header(const std::array<std::uint8_t, kHeaderBytes>& b) {
  TgaHeader h;
  h.id_length = b[0];
  h.map_type = b[1];
  h.image_type = b[2];
  h.map_first = base::load_le16(b.data() + 3);
  h.map_length = base::load_le16(b.data() + 5);
  h.map_entry_bits = b[7];
  h.width = base::load_le16(b.data() + 12);
  h.height = base::load_le16(b.data() + 14);
  h.depth = b[16];
  h.descriptor = b[17];
  return h;
}

// Bytes of one colour-map entry; 15-bit entries are stored like 16-bit ones. 0: not readable.
std::size_t map_entry_bytes(std::uint8_t bits) {
  switch (bits) {
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
  }
}

void store_map(Bytes map, std::size_t entry_bytes, std::size_t first, BITMAPINFO& header) {
  const std::size_t entries = map.size() / entry_bytes;
  for (std::size_t i = 0; i < entries && first + i < 256; ++i) {
    const std::uint8_t* e = map.data() + i * entry_bytes;
    RGBQUAD& out = header.bmiColors[first + i];
    if (entry_bytes == 2) {
      const std::uint16_t w = base::load_le16(e);  // x rrrrr ggggg bbbbb
      set_colour(out, static_cast<std::uint8_t>(((w >> 10) & 0x1F) * 8), static_cast<std::uint8_t>(((w >> 5) & 0x1F) * 8),
                 static_cast<std::uint8_t>((w & 0x1F) * 8));
    } else {
      set_colour(out, e[2], e[1], e[0]);  // blue, green, red (, alpha)
    }
  }
}

// Where each file row goes: from the bottom up, or from the top down when the descriptor says the
// first row is the top one.
class RowOrder {
 public:
  RowOrder(std::uint8_t* block, std::size_t rows, std::size_t stride, bool top_first)
      : block_(block), rows_(rows), stride_(stride), top_first_(top_first) {}
  std::uint8_t* row(std::size_t k) const {
    return block_ + (top_first_ ? rows_ - 1 - k : k) * stride_;
  }
  std::size_t rows() const { return rows_; }

 private:
  std::uint8_t* block_;
  std::size_t rows_;
  std::size_t stride_;
  bool top_first_;
};

// Rows are read straight into the pixel block; 32-bit rows go through a working buffer that keeps
// three bytes of each pixel.
ReadResult read_uncompressed(PictureSource& file, const RowOrder& order, std::size_t width, std::size_t pixel_bytes) {
  std::unique_ptr<std::array<std::uint8_t, kWideRowBytes>> wide;
  if (pixel_bytes == 4) {
    wide = working_memory<std::array<std::uint8_t, kWideRowBytes>>();
    if (!wide) return ReadResult::no_memory;
    if (width > kMaxWideRowPixels) return ReadResult::error;
  }
  const std::size_t row_bytes = width * pixel_bytes;
  for (std::size_t k = 0; k < order.rows(); ++k) {
    std::uint8_t* dst = order.row(k);
    const std::optional<std::size_t> got = file.read({wide ? wide->data() : dst, row_bytes});
    if (!got) return ReadResult::error;
    if (wide) {
      for (std::size_t x = 0; x < *got / 4; ++x) std::memcpy(dst + x * 3, wide->data() + x * 4, 3);
    }
    if (*got < row_bytes) break;  // a short file keeps the rows that were read
  }
  return ReadResult::ok;
}

// Packets run on across row ends: pixels simply fill one row after the other.
ReadResult read_run_length(PictureSource& file, const RowOrder& order, std::size_t width, std::size_t pixel_bytes) {
  const auto buffer = working_memory<std::array<std::uint8_t, kRunBufferBytes>>();
  if (!buffer) return ReadResult::no_memory;
  BufferedInput in(file, *buffer);
  const std::size_t stored_bytes = std::min<std::size_t>(pixel_bytes, 3);  // of 32-bit values, blue green red
  std::size_t k = 0;
  std::size_t x = 0;
  std::uint8_t* row = order.row(0);
  auto advance = [&](std::size_t n) {
    x += n;
    if (x == width) {
      x = 0;
      if (++k < order.rows()) row = order.row(k);
    }
  };
  while (k < order.rows()) {
    // The buffer is refilled when fewer than 2 bytes are left before a packet header, and when
    // fewer than the pixel values and one more byte are left before the values.
    if (!in.ensure(2)) return ReadResult::error;
    auto packet = in.u8();
    if (!packet) return ReadResult::error;
    std::size_t count = (*packet & 0x7F) + 1u;
    const bool run = (*packet & 0x80) != 0;
    const std::size_t value_bytes = (run ? 1 : count) * pixel_bytes;
    if (!in.ensure(value_bytes + 1)) return ReadResult::error;
    auto values = in.take(value_bytes);
    if (!values) return ReadResult::error;
    const std::uint8_t* src = values->data();
    while (count > 0 && k < order.rows()) {
      const std::size_t n = std::min(count, width - x);
      std::uint8_t* dst = row + x * stored_bytes;
      if (run && stored_bytes == 1) {
        std::memset(dst, src[0], n);
      } else if (run) {
        for (std::size_t i = 0; i < n; ++i) std::memcpy(dst + i * stored_bytes, src, stored_bytes);
      } else if (stored_bytes == pixel_bytes) {
        std::memcpy(dst, src, n * pixel_bytes);
      } else {
        for (std::size_t i = 0; i < n; ++i) std::memcpy(dst + i * 3, src + i * 4, 3);
      }
      if (!run) src += n * pixel_bytes;
      count -= n;
      advance(n);
    }
  }
  return ReadResult::ok;
}

}  // namespace

ReadResult read_tga(PictureSource& file, PictureSink& sink) {
  std::array<std::uint8_t, kHeaderBytes> head{};
  const std::optional<std::size_t> got = file.read(head);
  if (!got) return ReadResult::error;
  if (*got < kHeaderBytes) return ReadResult::not_this_format;
  const TgaHeader t = parse_header(head);

  const bool depth_ok = t.depth == 8 || t.depth == 16 || t.depth == 24 || t.depth == 32;
  if ((t.descriptor & kDescriptorRightToLeft) || t.map_type > 2 || !depth_ok || (t.map_type == 2 && t.depth == 16) ||
      (t.descriptor & kDescriptorInterleave)) {
    return ReadResult::not_this_format;
  }
  if (t.width == 0 || t.height == 0) return ReadResult::not_this_format;

  BITMAPINFO* header = sink.allocate_header();
  if (!header) return ReadResult::no_memory;
  const unsigned bits = t.depth == 32 ? 24 : t.depth;
  const std::size_t stride = static_cast<std::size_t>(dib_stride(t.width, bits));
  BITMAPINFOHEADER& h = header->bmiHeader;
  set_basic_header(h, t.width, t.height, bits);
  h.biSizeImage = static_cast<DWORD>(stride * t.height);
  h.biClrUsed = 256;

  // The ID field, then the colour map; the position stays within what the directory entry says.
  std::uint64_t position = kHeaderBytes + t.id_length;

  if (t.map_type == 1) {
    const std::size_t entry_bytes = map_entry_bytes(t.map_entry_bits);
    const std::size_t map_bytes = static_cast<std::size_t>(t.map_length) * entry_bytes;
    switch (t.image_type) {
      case kTrueColour:
      case kGrey:
      case kTrueColourRle:
        // A map of unknown entry size is skipped by whole bytes per entry.
        position += entry_bytes != 0 ? map_bytes : static_cast<std::size_t>(t.map_length) * ((t.map_entry_bits + 7u) / 8);
        break;
      case kColourMapped:
      case kColourMappedRle: {
        if (entry_bytes == 0 || t.map_length > 256) return ReadResult::not_this_format;
        std::array<std::uint8_t, 256 * 4> map{};
        if (!read_exact_at(file, position, std::span(map).first(map_bytes))) return ReadResult::not_this_format;
        store_map(Bytes(map).first(map_bytes), entry_bytes, t.map_first, *header);
        position += map_bytes;
        break;
      }
      default: return ReadResult::not_this_format;
    }
  }

  std::uint8_t* pixels = sink.allocate_pixels(h.biSizeImage + kBlockSlack);
  if (!pixels) return ReadResult::no_memory;
  // Past the end the pixel reads simply find nothing.
  if (!file.seek(std::min(position, file.size()))) return ReadResult::error;
  const RowOrder order(pixels, t.height, stride, (t.descriptor & kDescriptorTopFirst) != 0);
  const std::size_t pixel_bytes = t.depth / 8u;

  switch (t.image_type) {
    case kGrey:
      if (bits == 8) {
        for (std::size_t i = 0; i < 256; ++i) {
          const auto v = static_cast<std::uint8_t>(i);
          set_colour(header->bmiColors[i], v, v, v);
        }
      }
      return read_uncompressed(file, order, t.width, pixel_bytes);
    case kColourMapped:
    case kTrueColour: return read_uncompressed(file, order, t.width, pixel_bytes);
    case kColourMappedRle:
    case kTrueColourRle: return read_run_length(file, order, t.width, pixel_bytes);
    default: return ReadResult::not_this_format;
  }
}

}  // namespace orv::imglib
