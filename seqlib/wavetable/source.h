// Where a wavetable file is read from: the file itself through the multimedia file services, or
// an image in memory (tests, the fuzz target). Reads are exact: a short read is a failure.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace orv::seqlib::wavetable {

class Source {
 public:
  virtual ~Source() = default;
  virtual bool read(std::uint8_t* into, std::size_t count) = 0;
  // Moves `count` bytes on without reading them; false past the end of the data.
  virtual bool skip(std::size_t count) = 0;
  virtual bool seek(std::uint32_t offset) = 0;
};

class MemorySource : public Source {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool read(std::uint8_t* into, std::size_t count) override;
  bool skip(std::size_t count) override;
  bool seek(std::uint32_t offset) override;

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// Opened for reading, others may read but none may write.
class FileSource : public Source {
 public:
  explicit FileSource(const std::string& name);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  bool is_open() const { return file_ != nullptr; }
  bool read(std::uint8_t* into, std::size_t count) override;
  bool skip(std::size_t count) override;
  bool seek(std::uint32_t offset) override;

 private:
  void* file_ = nullptr;
  std::int64_t size_ = 0;
  std::int64_t pos_ = 0;
};

}  // namespace orv::seqlib::wavetable
