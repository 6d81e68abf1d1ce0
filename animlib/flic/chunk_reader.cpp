/*
 * Refills the buffer of a streamed chunk, keeping the unread bytes contiguous with the new ones.
 */
#include "flic/chunk_reader.h"

#include <algorithm>
#include <cstring>

namespace orv::animlib {

// Pointers that take() returned earlier are no longer good after this call, because the buffer is
// overwritten.
bool ChunkReader::refill(std::size_t need) {
  if (source_ == nullptr || pending_ == 0 || fault_) return false;
  const base::Bytes unread = in_.rest();
  const std::size_t tail = unread.size();
  if (tail > 0 && unread.data() != buffer_.data()) std::memmove(buffer_.data(), unread.data(), tail);
  const std::size_t room = buffer_.size() - tail;
  const std::size_t count = std::min<std::size_t>(room, pending_);
  if (!source_->read(buffer_.subspan(tail, count))) {
    fault_ = true;
    in_ = base::ByteReader();  // the unread bytes have moved: nothing stale is read after a fault
    return false;
  }
  pending_ -= static_cast<std::uint32_t>(count);
  in_ = base::ByteReader(buffer_.first(tail + count));
  // False without a fault means that the chunk or the buffer ran out; start() and look_ahead() do
  // not treat that as failure.
  return in_.remaining() >= need;
}

}  // namespace orv::animlib
