#include "flm/picture_decoder.h"

#include <algorithm>
#include <cstring>

#include "flm/opcodes.h"

namespace orv::animlib::flm {

namespace {

constexpr std::size_t kLookAheadSlack = 100;
constexpr std::size_t kPairBytes = 2;
constexpr std::size_t kGroupHeadBytes = 4;

// A picture's L bytes as they pass through the chunk buffer. The buffer holds the bytes from
// `cursor_` to `end_`; `unread_` more are still in the film.
class ChunkStream {
 public:
  ChunkStream(std::span<std::uint8_t> buffer, const ReadBytes& read, std::size_t length)
      : buffer_(buffer), read_(read), cursor_(buffer.data()), end_(buffer.data()), unread_(length) {}

  bool failed() const { return failed_; }
  // Bytes of the picture not consumed yet.
  std::size_t left() const { return static_cast<std::size_t>(end_ - cursor_) + unread_; }

  // Makes `look_ahead` bytes (at most a buffer, at most what is left) readable at once: the
  // bytes in the buffer move to its start and more are read behind them.
  bool ensure(std::size_t look_ahead) {
    look_ahead = std::min({look_ahead, buffer_.size(), left()});
    const auto buffered = static_cast<std::size_t>(end_ - cursor_);
    if (buffered >= look_ahead || failed_) return !failed_;
    std::memmove(buffer_.data(), cursor_, buffered);
    cursor_ = buffer_.data();
    end_ = cursor_ + buffered;
    const std::size_t count = std::min(buffer_.size() - buffered, unread_);
    if (!read_(end_, count)) {
      failed_ = true;
      unread_ = 0;
      return false;
    }
    end_ += count;
    unread_ -= count;
    return true;
  }

  // Up to `count` bytes, at least one while any is left; empty at the end or after a failure.
  std::span<const std::uint8_t> take(std::size_t count) {
    if (cursor_ == end_ && !ensure(buffer_.size())) return {};
    const std::size_t n = std::min(count, static_cast<std::size_t>(end_ - cursor_));
    const std::span<const std::uint8_t> bytes(cursor_, n);
    cursor_ += n;
    return bytes;
  }

  bool next(std::uint8_t& byte) {
    const auto bytes = take(1);
    if (bytes.empty()) return false;
    byte = bytes[0];
    return true;
  }
  bool next16(std::uint16_t& value) {
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    if (!next(low) || !next(high)) return false;
    value = static_cast<std::uint16_t>(low | (high << 8));
    return true;
  }

  // Passes over whatever the encoding did not use, so the film resumes after the picture.
  bool skip_rest() {
    while (!take(buffer_.size()).empty()) {
    }
    return !failed_;
  }

 private:
  std::span<std::uint8_t> buffer_;
  const ReadBytes& read_;
  std::uint8_t* cursor_;
  std::uint8_t* end_;
  std::size_t unread_;
  bool failed_ = false;
};

// Clipped writes of picture pixels into the target.
class PictureWriter {
 public:
  explicit PictureWriter(const PictureTarget& target) : t_(target) {}

  long pixels() const { return static_cast<long>(t_.rect.w) * t_.rect.h; }

  // `count` bytes at column x of picture row y.
  void copy(long y, long x, const std::uint8_t* bytes, long count) const {
    std::uint8_t* row = frame_row(y);
    if (row == nullptr) return;
    const long from = std::max(t_.rect.x + x, 0L);
    const long to = std::min(t_.rect.x + x + count, static_cast<long>(t_.width));
    if (from < to) std::memcpy(row + from, bytes + (from - t_.rect.x - x), static_cast<std::size_t>(to - from));
  }
  void fill(long y, long x, std::uint8_t colour, long count) const {
    std::uint8_t* row = frame_row(y);
    if (row == nullptr) return;
    const long from = std::max(t_.rect.x + x, 0L);
    const long to = std::min(t_.rect.x + x + count, static_cast<long>(t_.width));
    if (from < to) std::memset(row + from, colour, static_cast<std::size_t>(to - from));
  }
  // `count` pixels from pixel `index` on (left to right, top to bottom, continuing across rows),
  // stopping at the picture's last pixel.
  void fill_run(long index, std::uint8_t colour, long count) const {
    const long w = t_.rect.w;
    count = std::min(count, pixels() - index);
    while (count > 0) {
      const long x = index % w;
      const long n = std::min(count, w - x);
      fill(index / w, x, colour, n);
      index += n;
      count -= n;
    }
  }

 private:
  std::uint8_t* frame_row(long y) const {
    const long r = t_.rect.y + y;
    if (r < 0 || r >= t_.height) return nullptr;
    return t_.pixels + static_cast<std::size_t>(t_.height - 1 - r) * static_cast<std::size_t>(t_.stride);
  }

  const PictureTarget& t_;
};

// 9: h rows of w bytes, top row first.
void decode_raw(ChunkStream& in, const PictureWriter& out, const PictureRect& rect) {
  const auto w = static_cast<std::size_t>(rect.w);
  for (long y = 0; y < rect.h && in.left() > 0; ++y) {
    if (!in.ensure(w + kLookAheadSlack)) return;
    for (std::size_t x = 0; x < w;) {
      const auto bytes = in.take(w - x);
      if (bytes.empty()) return;
      out.copy(y, static_cast<long>(x), bytes.data(), static_cast<long>(bytes.size()));
      x += bytes.size();
    }
  }
}

// 12: groups of a start offset, a count and (skip, colour) pairs, each skip moving the offset on
// (16-bit, wrapping) before its pixel.
void decode_pixel_list(ChunkStream& in, const PictureWriter& out, const PictureRect& rect,
                       std::size_t buffer_bytes) {
  const std::size_t batch_pairs = (buffer_bytes - std::min(buffer_bytes, kLookAheadSlack)) / 4;
  while (in.left() >= kGroupHeadBytes) {
    std::uint16_t offset = 0;
    std::uint16_t count = 0;
    if (!in.ensure(kGroupHeadBytes) || !in.next16(offset) || !in.next16(count)) return;
    for (std::size_t done = 0; done < count;) {
      const std::size_t batch = std::max<std::size_t>(1, std::min<std::size_t>(count - done, batch_pairs));
      if (!in.ensure(kPairBytes * batch + kLookAheadSlack)) return;
      for (std::size_t i = 0; i < batch; ++i) {
        std::uint8_t skip = 0;
        std::uint8_t colour = 0;
        if (in.left() < kPairBytes || !in.next(skip) || !in.next(colour)) return;
        offset = static_cast<std::uint16_t>(offset + skip);
        out.fill(offset / rect.w, offset % rect.w, colour, 1);
      }
      done += batch;
    }
  }
}

// 15 and 27: runs (and, for 27, literal pixels) left to right and top to bottom, a run going on
// at the start of the next row.
void decode_runs(ChunkStream& in, const PictureWriter& out, const PictureRect& rect, bool literals) {
  const std::size_t look_ahead = 2 * static_cast<std::size_t>(rect.w) + kLookAheadSlack;
  long row = -1;
  for (long index = 0; index < out.pixels();) {
    if (index / rect.w != row) {
      row = index / rect.w;
      if (!in.ensure(look_ahead)) return;
    }
    std::uint8_t first = 0;
    if (!in.next(first)) return;
    long count = 1;
    std::uint8_t colour = first;
    if (!literals) {
      count = first;
      if (!in.next(colour)) return;
    } else if (first > 0x80) {
      count = first - 0x80;
      if (!in.next(colour)) return;
    }
    out.fill_run(index, colour, count);
    index += count;
  }
}

}  // namespace

bool decode_picture(const PictureHeader& header, const PictureTarget& target, std::span<std::uint8_t> buffer,
                    const ReadBytes& read) {
  ChunkStream in(buffer, read, header.length);
  if (header.length == 0) return true;
  if (buffer.empty()) return false;
  const PictureRect& rect = target.rect;
  const bool drawable = rect.w > 0 && rect.h > 0 && target.pixels != nullptr;
  if (drawable && in.ensure(buffer.size())) {
    const PictureWriter out(target);
    switch (header.encoding) {
      case kEncodingRaw: decode_raw(in, out, rect); break;
      case kEncodingPixelList: decode_pixel_list(in, out, rect, buffer.size()); break;
      case kEncodingRuns: decode_runs(in, out, rect, false); break;
      case kEncodingLiterals: decode_runs(in, out, rect, true); break;
      default: break;  // draws nothing; its data is passed over below
    }
  }
  return in.skip_rest();
}

}  // namespace orv::animlib::flm
