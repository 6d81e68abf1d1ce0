/*
 * Serves film bytes from a span it does not own, so the memory must outlive the source. The
 * position may be set past the end, where nothing remains.
 */
#include "flic/byte_source.h"

#include <cstring>

namespace orv::animlib {

bool MemorySource::read(std::span<std::uint8_t> out) {
  // Must come before the subtraction: that is unsigned and would wrap for a position that seek()
  // let past the end.
  if (position_ < 0 || position_ > static_cast<std::int64_t>(data_.size())) return false;
  const auto left = data_.size() - static_cast<std::size_t>(position_);
  if (out.size() > left) {
    // A short read leaves the position at the end, as a file read would.
    position_ = static_cast<std::int64_t>(data_.size());
    return false;
  }
  if (!out.empty()) std::memcpy(out.data(), data_.data() + position_, out.size());
  position_ += static_cast<std::int64_t>(out.size());
  return true;
}

bool MemorySource::seek(std::int64_t position) {
  if (position < 0) return false;
  position_ = position;
  return true;
}

std::int64_t MemorySource::remaining() const {
  const auto size = static_cast<std::int64_t>(data_.size());
  return position_ >= size ? 0 : size - position_;
}

}  // namespace orv::animlib
