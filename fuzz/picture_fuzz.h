// Shared body of the picture reader fuzz targets: decode everything, then check that the header
// describes a block the pixels fit in.
#pragma once

#include "core/picture_sink.h"
#include "core/picture_source.h"
#include "readers/readers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace orv::imglib::fuzz {

// Small enough that a made-up header costs little, large enough for real pictures.
inline constexpr std::size_t kPixelLimit = std::size_t{8} << 20;

// A pixel block of exactly the size asked (so the sanitizer sees every byte past it), zero-filled
// by calloc, which leaves large blocks untouched until a reader writes them.
class FuzzSink final : public PictureSink {
 public:
  FuzzSink() : PictureSink(kPixelLimit) {}
  BITMAPINFO* allocate_header() override {
    info_ = BITMAPINFO{};
    return &info_;
  }
  void release() override {
    pixels_.reset();
    bytes_ = 0;
  }
  const BITMAPINFO& info() const { return info_; }
  std::size_t bytes() const { return bytes_; }

 protected:
  std::uint8_t* do_allocate_pixels(std::size_t bytes) override {
    pixels_.reset(static_cast<std::uint8_t*>(std::calloc(bytes, 1)));
    bytes_ = pixels_ ? bytes : 0;
    return pixels_.get();
  }

 private:
  struct Free {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  BITMAPINFO info_{};
  std::unique_ptr<std::uint8_t, Free> pixels_;
  std::size_t bytes_ = 0;
};

inline int run_reader(ReadResult (*reader)(PictureSource&, PictureSink&), PictureSource& file) {
  FuzzSink sink;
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
