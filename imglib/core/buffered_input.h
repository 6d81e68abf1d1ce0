// A fixed working buffer that a reader takes a file's bytes from, refilled from the source when
// the reader asks for more than it holds. The buffer is the reader's own (its size is part of the
// format's reading rules), so the working memory stays the same whatever the picture's size.
#pragma once

#include "core/picture_source.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace orv::imglib {

class BufferedInput {
 public:
  BufferedInput(PictureSource& source, std::span<std::uint8_t> buffer) : source_(source), buffer_(buffer) {}

  // Makes at least `count` (at most the buffer's size) unread bytes available: when fewer are
  // there, the unread bytes move to the front and the rest of the buffer is filled from the file.
  // At the end of the file fewer may be available; false only when a read fails.
  [[nodiscard]] bool ensure(std::size_t count);

  std::size_t available() const { return end_ - next_; }
  const std::uint8_t* data() const { return buffer_.data() + next_; }
  // Steps over `count` bytes of the available ones.
  void consume(std::size_t count) { next_ += count; }

  // The next byte; nothing at the end of the file or when a read fails.
  [[nodiscard]] std::optional<std::uint8_t> u8() {
    if (next_ == end_ && (!ensure(1) || next_ == end_)) return std::nullopt;
    return buffer_[next_++];
  }
  // Exactly `count` bytes (at most the buffer's size), valid until the next call; nothing when the
  // file ends sooner or a read fails.
  [[nodiscard]] std::optional<Bytes> take(std::size_t count);

 private:
  PictureSource& source_;
  std::span<std::uint8_t> buffer_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
};

}  // namespace orv::imglib
