// Song files through the platform's multimedia file services.
#pragma once

#include <platform/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orv::seqlib::files {

enum class LoadError { none, cannot_open, cannot_read, no_memory };

// A file's bytes in a global memory block, locked while the image lives.
struct Image {
  Image() = default;
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  HGLOBAL block = nullptr;
  std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  std::span<const std::uint8_t> view() const { return {bytes, size}; }
};

// Reads a whole file, opened for reading with other writers denied.
LoadError load(const char* name, Image& image);

// Up to `length` bytes at `offset`; nothing when the file cannot be opened.
std::optional<std::vector<std::uint8_t>> read_part(const std::string& name, std::uint32_t offset,
                                                   std::uint32_t length);

// A file created for writing (replacing an existing one), denying other writers.
class Writer {
 public:
  explicit Writer(const char* name);
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  bool is_open() const { return file_ != nullptr; }
  bool write(std::span<const std::uint8_t> bytes);
  // Closes the file; false when what was still buffered could not be written.
  bool close();

 private:
  void* file_ = nullptr;
};

}  // namespace orv::seqlib::files
