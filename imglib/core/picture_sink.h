// Where a reader puts the picture it decodes: the header and the pixel block.
//
// The library's export gives readers global memory; tests, tools and fuzzers give them plain
// memory. A reader asks for the header first, then for the pixel block; when it fails, the caller
// of the reader calls release(), so a reader never has to undo its own allocations. A reader that
// recognises its format but declines the file tells the sink which feature it does not read.
#pragma once

#include <imglib/picture.h>
#include <platform/gdi_types.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace orv::imglib {

// Largest pixel block a reader asks for; larger pictures are refused as out of memory before
// anything is allocated. 512 MiB holds a 24-bit picture of about 13,000 x 13,000 pixels.
inline constexpr std::size_t kDefaultPixelLimit = std::size_t{512} << 20;

class PictureSink {
 public:
  explicit PictureSink(std::size_t pixel_limit = kDefaultPixelLimit) : pixel_limit_(pixel_limit) {}
  virtual ~PictureSink() = default;
  PictureSink(const PictureSink&) = delete;
  PictureSink& operator=(const PictureSink&) = delete;

  // A zero-filled header, valid until release(); null when its memory is not available.
  virtual BITMAPINFO* allocate_header() = 0;
  // A zero-filled pixel block of `bytes` (> 0), writable until the read ends; null when the
  // memory is not available or the block would exceed the limit. Replaces an earlier block.
  std::uint8_t* allocate_pixels(std::size_t bytes) {
    if (bytes == 0 || bytes > pixel_limit_) return nullptr;
    return do_allocate_pixels(bytes);
  }
  // Frees what was allocated (after a failed read).
  virtual void release() = 0;

  // A file of the reader's format has a feature that the reader does not read ("4 bits per
  // pixel"); the first such word of a search is kept, since later readers do not know the format.
  void decline(std::string_view feature) noexcept {
    if (!declined_.empty()) return;
    try {
      declined_ = feature;
    } catch (const std::bad_alloc&) {
    }  // the read's result says enough without it
  }
  const std::string& declined() const { return declined_; }

 protected:
  virtual std::uint8_t* do_allocate_pixels(std::size_t bytes) = 0;

 private:
  std::size_t pixel_limit_;
  std::string declined_;
};

class MemorySink final : public PictureSink {
 public:
  explicit MemorySink(Picture& picture, std::size_t pixel_limit = kDefaultPixelLimit)
      : PictureSink(pixel_limit), picture_(picture) {}

  BITMAPINFO* allocate_header() override;
  void release() override;

 protected:
  std::uint8_t* do_allocate_pixels(std::size_t bytes) override;

 private:
  Picture& picture_;
};

}  // namespace orv::imglib
