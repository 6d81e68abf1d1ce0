/*
 * Refilling moves the unread tail to the front and reads in behind it, which overwrites the bytes
 * of a span given out earlier.
 */
#include "core/buffered_input.h"

#include <cstring>

namespace orv::imglib {

bool BufferedInput::ensure(std::size_t count) {
  if (available() >= count) return true;
  const std::size_t unread = available();
  if (unread > 0 && next_ > 0) std::memmove(buffer_.data(), buffer_.data() + next_, unread);
  next_ = 0;
  end_ = unread;
  // One read is enough, since a source gives fewer bytes only at the end of the file.
  const std::optional<std::size_t> got = source_.read(buffer_.subspan(end_));
  if (!got) return false;
  end_ += *got;
  return true;
}

std::optional<Bytes> BufferedInput::take(std::size_t count) {
  if (!ensure(count) || available() < count) return std::nullopt;
  const Bytes out(data(), count);
  next_ += count;
  return out;
}

}  // namespace orv::imglib
