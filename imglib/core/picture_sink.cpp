/*
 * Decodes straight into the caller's Picture, whose vector owns the pixels.
 */
#include "core/picture_sink.h"

#include <new>

namespace orv::imglib {

BITMAPINFO* MemorySink::allocate_header() {
  picture_.info = BITMAPINFO{};
  return &picture_.info;
}

std::uint8_t* MemorySink::do_allocate_pixels(std::size_t bytes) {
  try {
    std::vector<std::uint8_t> block(bytes);
    picture_.pixels.swap(block);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return picture_.pixels.data();
}

void MemorySink::release() {
  picture_.info = BITMAPINFO{};
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  std::vector<std::uint8_t>().swap(picture_.pixels);
}

}  // namespace orv::imglib
