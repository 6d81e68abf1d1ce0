// GIF pictures: the first image of a GIF87a or GIF89a file with a 256-colour table.
#include "core/dib.h"
#include "readers/readers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace orv::img {

namespace {

constexpr std::size_t kScreenDescriptorBytes = 13;
constexpr std::size_t kImageDescriptorBytes = 9;
constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kImageSeparator = 0x2C;
constexpr std::uint8_t kCommentLabel = 0xFE;
constexpr std::uint8_t kHasColourTable = 0x80;
constexpr std::uint8_t kInterlaced = 0x40;
constexpr std::uint32_t kMaxWidth = 8000;
constexpr unsigned kMaxCodeWidth = 12;
constexpr std::size_t kTableSize = 4096;

std::size_t colour_table_bytes(std::uint8_t flags) { return std::size_t{3} << ((flags & 7) + 1); }

// Skips the sub-blocks of an extension up to its zero length byte.
bool skip_sub_blocks(ByteReader& in) {
  for (;;) {
    auto length = in.u8();
    if (!length) return false;
    if (*length == 0) return true;
    if (!in.take(*length)) return false;
  }
}

// The image data's sub-blocks, concatenated, so that a code spanning two of them needs no special
// case. A file that ends inside the data gives what is there.
std::vector<std::uint8_t> gather_sub_blocks(ByteReader& in) {
  std::vector<std::uint8_t> data;
  data.reserve(in.remaining());
  for (;;) {
    auto length = in.u8();
    if (!length || *length == 0) break;
    Bytes block = in.take_upto(*length);
    data.insert(data.end(), block.begin(), block.end());
    if (block.size() < *length) break;
  }
  return data;
}

// Codes of variable width, least significant bit first.
class CodeReader {
 public:
  explicit CodeReader(std::vector<std::uint8_t>& data) : data_(data), bits_(data.size() * 8) {
    data_.resize(data_.size() + 4, 0);  // lets every read load four bytes
  }
  // False when the data ends before the code does.
  bool read(unsigned width, unsigned& code) {
    if (position_ + width > bits_) return false;
    const std::uint8_t* p = data_.data() + position_ / 8;
    const std::uint32_t word = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    code = (word >> (position_ % 8)) & ((1u << width) - 1);
    position_ += width;
    return true;
  }

 private:
  std::vector<std::uint8_t>& data_;
  std::uint64_t bits_;
  std::uint64_t position_ = 0;
};

// Places decoded pixels row by row, in the interlaced order when asked. Pixels after the last row
// are dropped.
class RowPlacer {
 public:
  RowPlacer(std::uint8_t* block, std::size_t width, std::size_t height, bool interlaced)
      : block_(block), width_(width), height_(height), stride_(static_cast<std::size_t>(round4(width))),
        interlaced_(interlaced) {
    row_ = row_start(0);
  }

  void put(const std::uint8_t* pixels, std::size_t count) {
    while (count > 0 && !done_) {
      const std::size_t n = std::min(count, width_ - column_);
      std::memcpy(row_ + column_, pixels, n);
      pixels += n;
      count -= n;
      column_ += n;
      if (column_ == width_) next_row();
    }
  }

 private:
  std::uint8_t* row_start(std::size_t image_row) const { return block_ + (height_ - 1 - image_row) * stride_; }

  void next_row() {
    static constexpr std::array<std::size_t, 4> kStart{0, 4, 2, 1};
    static constexpr std::array<std::size_t, 4> kStep{8, 8, 4, 2};
    column_ = 0;
    if (!interlaced_) {
      done_ = ++current_ >= height_;
    } else {
      current_ += kStep[pass_];
      // A pass whose first row lies beyond the picture is skipped.
      while (current_ >= height_ && !done_) {
        if (++pass_ >= kStart.size()) {
          done_ = true;
        } else {
          current_ = kStart[pass_];
        }
      }
    }
    if (!done_) row_ = row_start(current_);
  }

  std::uint8_t* block_;
  std::size_t width_;
  std::size_t height_;
  std::size_t stride_;
  bool interlaced_;
  std::size_t current_ = 0;
  std::size_t pass_ = 0;
  std::size_t column_ = 0;
  std::uint8_t* row_ = nullptr;
  bool done_ = false;
};

struct LzwTables {
  std::array<std::uint16_t, kTableSize> prefix;
  std::array<std::uint8_t, kTableSize> suffix;
  std::array<std::uint16_t, kTableSize> length;  // pixels of the code's string
  std::array<std::uint8_t, kTableSize + 1> string;  // one string, written last pixel first
};

ReadResult decode_lzw(unsigned min_code_size, std::vector<std::uint8_t>& data, RowPlacer& out) {
  auto tables = std::make_unique<LzwTables>();
  LzwTables& t = *tables;
  const unsigned clear = 1u << min_code_size;
  const unsigned end = clear + 1;
  for (unsigned i = 0; i < clear; ++i) {
    t.suffix[i] = static_cast<std::uint8_t>(i);
    t.length[i] = 1;
  }
  unsigned width = 0;
  unsigned limit = 0;
  unsigned next_free = 0;
  auto restart = [&] {
    width = min_code_size + 1;
    limit = 1u << width;
    next_free = clear + 2;
  };
  restart();

  CodeReader codes(data);
  bool fresh = true;  // at the start and after a clear code: the next code is a plain pixel
  unsigned old_code = 0;
  std::uint8_t first_pixel = 0;
  for (;;) {
    unsigned code = 0;
    if (!codes.read(width, code)) return ReadResult::error;  // the data ends before the end code
    if (code == end) return ReadResult::ok;
    if (code == clear) {
      restart();
      fresh = true;
      continue;
    }
    if (fresh) {
      // A stream need not begin with a clear code; either way its first code is a pixel.
      if (code > clear) return ReadResult::not_this_format;
      fresh = false;
      old_code = code;
      first_pixel = static_cast<std::uint8_t>(code);
      out.put(&first_pixel, 1);
      continue;
    }
    // Codes beyond the next free entry refer to nothing: the data is corrupt.
    if (code > next_free) return ReadResult::not_this_format;

    // The string of `code`, or for the entry about to be made, the old string and its own first pixel.
    std::size_t length = 0;
    unsigned c = code;
    if (code == next_free) {
      length = t.length[old_code] + 1u;
      t.string[length - 1] = first_pixel;
      c = old_code;
    } else {
      length = t.length[code];
    }
    for (std::size_t i = t.length[c]; i-- > 1;) {
      t.string[i] = t.suffix[c];
      c = t.prefix[c];
    }
    first_pixel = static_cast<std::uint8_t>(c);
    t.string[0] = first_pixel;
    out.put(t.string.data(), length);

    if (next_free >= kTableSize) return ReadResult::not_this_format;  // full, and no clear code came
    t.prefix[next_free] = static_cast<std::uint16_t>(old_code);
    t.suffix[next_free] = first_pixel;
    t.length[next_free] = static_cast<std::uint16_t>(t.length[old_code] + 1);
    old_code = code;
    if (++next_free == limit && width < kMaxCodeWidth) {
      ++width;
      limit <<= 1;
    }
  }
}

ReadResult read_image(ByteReader& in, std::uint8_t screen_flags, Bytes global_table, PictureSink& sink) {
  auto descriptor = in.take(kImageDescriptorBytes);
  if (!descriptor) return ReadResult::not_this_format;
  const std::uint32_t width = le16_at(*descriptor, 4);
  const std::uint32_t height = le16_at(*descriptor, 6);
  const std::uint8_t flags = (*descriptor)[8];
  if (width > kMaxWidth || width == 0 || height == 0) return ReadResult::not_this_format;

  Bytes table = global_table;
  unsigned size_bits = screen_flags & 7;
  if (flags & kHasColourTable) {
    auto local = in.take(colour_table_bytes(flags));
    if (!local) return ReadResult::error;
    table = *local;
    size_bits = flags & 7;
  }

  BITMAPINFO* header = sink.allocate_header();
  if (!header) return ReadResult::no_memory;
  const unsigned bits = size_bits + 1;
  BITMAPINFOHEADER& h = header->bmiHeader;
  set_basic_header(h, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), bits);
  h.biSizeImage = static_cast<DWORD>(round4(width) * height);
  h.biClrUsed = 256;
  for (std::size_t i = 0; i < 256 && i * 3 + 2 < table.size(); ++i) {
    set_colour(header->bmiColors[i], table[i * 3], table[i * 3 + 1], table[i * 3 + 2]);
  }
  if (bits != 8) return ReadResult::not_supported;

  std::uint8_t* pixels = sink.allocate_pixels(h.biSizeImage);
  if (!pixels) return ReadResult::no_memory;

  auto min_code_size = in.u8();
  if (!min_code_size) return ReadResult::error;
  // Codes start one bit wider and may not exceed 12 bits; pixel values must fit a byte.
  if (*min_code_size < 1 || *min_code_size > 8) return ReadResult::not_this_format;
  std::vector<std::uint8_t> data = gather_sub_blocks(in);
  RowPlacer out(pixels, width, height, (flags & kInterlaced) != 0);
  return decode_lzw(*min_code_size, data, out);
}

}  // namespace

ReadResult read_gif(Bytes file, PictureSink& sink) {
  ByteReader in(file);
  auto screen = in.take(kScreenDescriptorBytes);
  if (!screen) return ReadResult::not_this_format;
  const auto* s = screen->data();
  if (std::memcmp(s, "GIF", 3) != 0 || (std::memcmp(s + 3, "87a", 3) != 0 && std::memcmp(s + 3, "89a", 3) != 0)) {
    return ReadResult::not_this_format;
  }
  const std::uint8_t flags = (*screen)[10];  // screen size, background and aspect are not used
  Bytes global_table;
  if (flags & kHasColourTable) {
    auto table = in.take(colour_table_bytes(flags));
    if (!table) return ReadResult::error;
    global_table = *table;
  }

  for (;;) {
    auto introducer = in.u8();
    if (!introducer) return ReadResult::error;
    if (*introducer == kExtensionIntroducer) {
      // Only comments may come before the image: a graphic control extension (transparency,
      // animation) or an application extension means a picture we do not show.
      auto label = in.u8();
      if (!label) return ReadResult::error;
      if (*label != kCommentLabel) return ReadResult::not_this_format;
      if (!skip_sub_blocks(in)) return ReadResult::error;
    } else if (*introducer == kImageSeparator) {
      return read_image(in, flags, global_table, sink);  // only the first image is read
    } else {
      return ReadResult::not_this_format;  // the trailer, or no GIF block at all
    }
  }
}

}  // namespace orv::img
