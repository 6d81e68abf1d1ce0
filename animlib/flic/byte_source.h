// Where the bytes of a FLIC come from: a file, or a film held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orv::animlib {

// Positions count from the start of the film.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads exactly `out.size()` bytes; false when fewer are there or the read fails.
  virtual bool read(std::span<std::uint8_t> out) = 0;
  virtual bool seek(std::int64_t position) = 0;
  virtual std::int64_t tell() const = 0;
  // Bytes from the current position to the end, when known (-1 otherwise). Lets a reader
  // refuse a declared size larger than the data before it allocates for it.
  virtual std::int64_t remaining() const { return -1; }
};

// A film in memory (also the fixture source of the tests).
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> data) : data_(data) {}
  bool read(std::span<std::uint8_t> out) override;
  bool seek(std::int64_t position) override;
  std::int64_t tell() const override { return position_; }
  std::int64_t remaining() const override;

 private:
  std::span<const std::uint8_t> data_;
  std::int64_t position_ = 0;
};

}  // namespace orv::animlib
