// GIF pictures: the first image of a GIF87a or GIF89a file with a 256-colour table.
#include "core/buffered_input.h"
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
constexpr std::size_t kBufferBytes = 8000;  // the file buffer and the code buffer
constexpr std::size_t kFillLimit = kBufferBytes - 255;  // room for one more sub-block

std::size_t colour_table_bytes(std::uint8_t flags) { return std::size_t{3} << ((flags & 7) + 1); }

// Skips the sub-blocks of an extension up to its zero length byte.
bool skip_sub_blocks(BufferedInput& in) {
  for (;;) {
    auto length = in.u8();
    if (!length) return false;
    if (*length == 0) return true;
    if (!in.take(*length)) return false;
  }
}

// Codes of variable width, least significant bit first, taken from the image's sub-blocks
// concatenated in a buffer, so that a code spanning two of them needs no special case. The buffer
// is topped up with more sub-blocks whenever 3 or fewer bytes are left past the code's first byte.
class CodeReader {
 public:
  CodeReader(BufferedInput& in, std::span<std::uint8_t> buffer) : in_(in), buffer_(buffer) {}

  // False when the data ends before the code does, or a read fails.
  bool read(unsigned width, unsigned& code) {
    std::size_t i = position_ / 8;
    if (size_ - i <= 3 && !ended_) {
      std::memmove(buffer_.data(), buffer_.data() + i, size_ - i);
      size_ -= i;
      position_ %= 8;
      i = 0;
      fill();
    }
    if (position_ + width > size_ * 8) return false;
    const std::uint8_t* p = buffer_.data() + i;  // the buffer has 4 bytes of room past its size
    code = (base::load_le32(p) >> (position_ % 8)) & ((1u << width) - 1);
    position_ += width;
    return true;
  }

 private:
  // Appends sub-blocks while the buffer has room for one more; a zero length byte, the end of the
  // file or a failing read end the data.
  void fill() {
    while (!ended_ && size_ <= kFillLimit) {
      auto length = in_.u8();
      if (!length || *length == 0) {
        ended_ = true;
        break;
      }
      if (!in_.ensure(*length)) {
        ended_ = true;
        break;
      }
      const std::size_t n = std::min<std::size_t>(*length, in_.available());
      std::memcpy(buffer_.data() + size_, in_.data(), n);
      in_.consume(n);
      size_ += n;
      if (n < *length) ended_ = true;
    }
    std::memset(buffer_.data() + size_, 0, 4);
  }

  BufferedInput& in_;
  std::span<std::uint8_t> buffer_;  // kBufferBytes + 4
  std::size_t size_ = 0;
  std::size_t position_ = 0;  // in bits
  bool ended_ = false;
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

// The working memory of one image's decoding.
struct GifWork {
  std::array<std::uint8_t, kBufferBytes> file;
  std::array<std::uint8_t, kBufferBytes + 4> codes;
  std::array<std::uint16_t, kTableSize> prefix;
  std::array<std::uint8_t, kTableSize> suffix;
  std::array<std::uint16_t, kTableSize> length;  // pixels of the code's string
  std::array<std::uint8_t, kTableSize + 1> string;  // one string, written last pixel first
};

ReadResult decode_lzw(unsigned min_code_size, CodeReader& codes, GifWork& t, RowPlacer& out) {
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

// Names the extensions that may stand before the image, for the word on a declined file.
std::string extension_name(std::uint8_t label) {
  switch (label) {
    case 0xF9: return "a graphic control extension";
    case 0xFF: return "an application extension";
    case 0x01: return "a plain text extension";
    default: return "an extension of label " + std::to_string(label);
  }
}

ReadResult read_image(BufferedInput& in, GifWork& work, std::uint8_t screen_flags, Bytes global_table,
                      PictureSink& sink) {
  auto descriptor = in.take(kImageDescriptorBytes);
  if (!descriptor) return ReadResult::not_this_format;
  const std::uint32_t width = base::load_le16(descriptor->data() + 4);
  const std::uint32_t height = base::load_le16(descriptor->data() + 6);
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
  if (bits != 8) {
    sink.decline("colour tables of " + std::to_string(1u << bits) + " colours");
    return ReadResult::not_supported;
  }

  std::uint8_t* pixels = sink.allocate_pixels(h.biSizeImage);
  if (!pixels) return ReadResult::no_memory;

  auto min_code_size = in.u8();
  if (!min_code_size) return ReadResult::error;
  // Codes start one bit wider and may not exceed 12 bits; pixel values must fit a byte.
  if (*min_code_size < 1 || *min_code_size > 8) return ReadResult::not_this_format;
  CodeReader codes(in, work.codes);
  RowPlacer out(pixels, width, height, (flags & kInterlaced) != 0);
  return decode_lzw(*min_code_size, codes, work, out);
}

}  // namespace

ReadResult read_gif(PictureSource& file, PictureSink& sink) {
  std::array<std::uint8_t, kScreenDescriptorBytes> screen{};
  const std::optional<std::size_t> got = file.read(screen);
  if (!got) return ReadResult::error;
  if (*got < kScreenDescriptorBytes) return ReadResult::not_this_format;
  base::ByteReader signature(screen);
  if (!signature.expect("GIF") || (!signature.expect("87a") && !signature.expect("89a"))) {
    return ReadResult::not_this_format;
  }
  const std::uint8_t flags = screen[10];  // screen size, background and aspect are not used
  std::array<std::uint8_t, 768> global_bytes{};
  Bytes global_table;
  if (flags & kHasColourTable) {
    const std::span<std::uint8_t> table = std::span(global_bytes).first(colour_table_bytes(flags));
    if (!read_exact(file, table)) return ReadResult::error;
    global_table = table;
  }

  const auto work = working_memory<GifWork>();
  if (!work) return ReadResult::no_memory;
  BufferedInput in(file, work->file);
  for (;;) {
    auto introducer = in.u8();
    if (!introducer) return ReadResult::error;
    if (*introducer == kExtensionIntroducer) {
      // Only comments may come before the image: a graphic control extension (transparency,
      // animation) or an application extension means a picture we do not show.
      auto label = in.u8();
      if (!label) return ReadResult::error;
      if (*label != kCommentLabel) {
        sink.decline(extension_name(*label) + " ahead of the image");
        return ReadResult::not_this_format;
      }
      if (!skip_sub_blocks(in)) return ReadResult::error;
    } else if (*introducer == kImageSeparator) {
      return read_image(in, *work, flags, global_table, sink);  // only the first image is read
    } else {
      return ReadResult::not_this_format;  // the trailer, or no GIF block at all
    }
  }
}

}  // namespace orv::imglib
