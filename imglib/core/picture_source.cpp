/*
 * Serves a picture from bytes in memory, and builds all-or-nothing reads on the seek and read of
 * any source.
 */
#include "core/picture_source.h"

#include <algorithm>
#include <cstring>

namespace orv::imglib {

bool MemorySource::seek(std::uint64_t position) {
  if (position > bytes_.size()) return false;
  position_ = static_cast<std::size_t>(position);
  return true;
}

std::optional<std::size_t> MemorySource::read(std::span<std::uint8_t> buffer) {
  // seek() refuses positions past the end, so this subtraction cannot wrap; at the end the count
  // is 0, which is not a failure.
  const std::size_t count = std::min(buffer.size(), bytes_.size() - position_);
  if (count > 0) std::memcpy(buffer.data(), bytes_.data() + position_, count);
  position_ += count;
  return count;
}

bool read_exact(PictureSource& source, std::span<std::uint8_t> buffer) {
  const std::optional<std::size_t> got = source.read(buffer);
  // A short read has already moved the position, so a caller that goes on after false must seek
  // first.
  return got && *got == buffer.size();
}

bool read_exact_at(PictureSource& source, std::uint64_t position, std::span<std::uint8_t> buffer) {
  return source.seek(position) && read_exact(source, buffer);
}

}  // namespace orv::imglib
