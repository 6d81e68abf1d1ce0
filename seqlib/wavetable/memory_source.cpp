/*
 * Reads from a byte span it does not own; a call that fails leaves the position unchanged.
 */
#include "wavetable/source.h"

#include <cstring>

namespace orv::seqlib::wavetable {

bool MemorySource::read(std::uint8_t* into, std::size_t count) {
  // pos_ never exceeds the size, so this subtraction cannot wrap, while pos_ + count could.
  if (bytes_.size() - pos_ < count) return false;
  if (count > 0) std::memcpy(into, bytes_.data() + pos_, count);
  pos_ += count;
  return true;
}

bool MemorySource::skip(std::size_t count) {
  if (bytes_.size() - pos_ < count) return false;
  pos_ += count;
  return true;
}

bool MemorySource::seek(std::uint32_t offset) {
  if (offset > bytes_.size()) return false;
  pos_ = offset;
  return true;
}

}  // namespace orv::seqlib::wavetable
