// Where a reader takes a picture file's bytes from.
//
// The library's exports read the file through the platform's file calls; tests, tools and fuzz
// targets give bytes in memory. Readers pull exactly what they use: headers into small arrays, pixel
// data straight into the pixel block or through their own fixed working buffers, so the file is
// never held in memory as a whole.
#pragma once

#include <base/byte_reader.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace orv::imglib {

using base::Bytes;

class PictureSource {
 public:
  PictureSource() = default;
  virtual ~PictureSource() = default;
  PictureSource(const PictureSource&) = delete;
  PictureSource& operator=(const PictureSource&) = delete;

  // The file's size, as its directory entry gives it.
  virtual std::uint64_t size() const = 0;
  // Moves the read position to `position` bytes from the start (at most the size).
  [[nodiscard]] virtual bool seek(std::uint64_t position) = 0;
  // Reads up to buffer.size() bytes at the read position: the number read, which is smaller only at
  // the end of the file, or nothing when the read fails.
  [[nodiscard]] virtual std::optional<std::size_t> read(std::span<std::uint8_t> buffer) = 0;
};

// A file's bytes in memory.
class MemorySource final : public PictureSource {
 public:
  explicit MemorySource(Bytes bytes) : bytes_(bytes) {}

  std::uint64_t size() const override { return bytes_.size(); }
  bool seek(std::uint64_t position) override;
  std::optional<std::size_t> read(std::span<std::uint8_t> buffer) override;

 private:
  Bytes bytes_;
  std::size_t position_ = 0;
};

// Reads exactly buffer.size() bytes: false when the file ends sooner or the read fails.
[[nodiscard]] bool read_exact(PictureSource& source, std::span<std::uint8_t> buffer);
// Reads `buffer.size()` bytes from `position`: false when they are not all there or a read fails.
[[nodiscard]] bool read_exact_at(PictureSource& source, std::uint64_t position, std::span<std::uint8_t> buffer);

}  // namespace orv::imglib
