#include "flic/chunk_reader.h"

#include <algorithm>
#include <cstring>

namespace orv::anim {

bool ChunkReader::refill(std::size_t need) {
  if (source_ == nullptr || pending_ == 0 || fault_) return false;
  const std::size_t tail = available();
  if (tail > 0 && cur_ != buffer_.data()) std::memmove(buffer_.data(), cur_, tail);
  const std::size_t room = buffer_.size() - tail;
  const std::size_t count = std::min<std::size_t>(room, pending_);
  if (!source_->read(buffer_.subspan(tail, count))) {
    fault_ = true;
    return false;
  }
  pending_ -= static_cast<std::uint32_t>(count);
  cur_ = buffer_.data();
  end_ = buffer_.data() + tail + count;
  return available() >= need;
}

}  // namespace orv::anim
