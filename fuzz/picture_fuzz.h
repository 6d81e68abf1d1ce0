// Shared body of the picture reader fuzz targets: decode everything, then check that the header
// describes a block the pixels fit in.
#pragma once

#include "core/picture_sink.h"
#include "core/picture_source.h"
#include "readers/readers.h"

#include <cstddef>
#include <cstdint>

#include <sanitizer/asan_interface.h>

namespace orv::imglib::fuzz {

// The largest pixel block a target allows: small enough that a made-up header costs little (PCX
// and top-down BMP files turn their whole block over), large enough for real pictures (512 x 512
// at 8 bits). Photo CD blocks are always 1,179,648 bytes.
inline constexpr std::size_t kPixelLimit = std::size_t{256} << 10;
inline constexpr std::size_t kPhotoCdPixelLimit = 768 * 512 * 3;
inline constexpr std::size_t kArenaBytes = kPhotoCdPixelLimit;

// Pixel blocks come from one arena, allocated once and reused, so that an input costs what its
// reader does with it and not the allocation and zeroing of a fresh block. The arena past the
// block asked for is poisoned, so the sanitizer still sees every byte written past the block.
// Its bytes are zero at first and later what earlier inputs left there: readers rely on zeros
// only for the padding they step over, never for where they write.
class FuzzSink final : public PictureSink {
 public:
  explicit FuzzSink(std::size_t pixel_limit) : PictureSink(pixel_limit) {}
  ~FuzzSink() override { release(); }
  BITMAPINFO* allocate_header() override {
    info_ = BITMAPINFO{};
    return &info_;
  }
  void release() override {
    ASAN_POISON_MEMORY_REGION(arena(), bytes_);
    bytes_ = 0;
  }
  const BITMAPINFO& info() const { return info_; }
  std::size_t bytes() const { return bytes_; }

 protected:
  std::uint8_t* do_allocate_pixels(std::size_t bytes) override {
    release();  // a reader that asks again replaces its block
    ASAN_UNPOISON_MEMORY_REGION(arena(), bytes);
    bytes_ = bytes;
    return arena();
  }

 private:
  static std::uint8_t* arena() {
    static std::uint8_t* const memory = [] {
      auto* bytes = new std::uint8_t[kArenaBytes]();
      ASAN_POISON_MEMORY_REGION(bytes, kArenaBytes);
      return bytes;
    }();
    return memory;
  }

  BITMAPINFO info_{};
  std::size_t bytes_ = 0;
};

inline int run_reader(ReadResult (*reader)(PictureSource&, PictureSink&), PictureSource& file,
                      std::size_t pixel_limit = kPixelLimit) {
  FuzzSink sink(pixel_limit);
  if (reader(file, sink) != ReadResult::ok) return 0;
  const BITMAPINFOHEADER& h = sink.info().bmiHeader;
  const std::uint64_t stride = (static_cast<std::uint64_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
  if (h.biWidth <= 0 || h.biHeight <= 0 || stride * static_cast<std::uint64_t>(h.biHeight) > sink.bytes()) {
    __builtin_trap();
  }
  return 0;
}

inline int run_reader(ReadResult (*reader)(PictureSource&, PictureSink&), Bytes file) {
  MemorySource source(file);
  return run_reader(reader, source);
}

}  // namespace orv::imglib::fuzz
