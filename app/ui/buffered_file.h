// A file read or written from its start through a large buffer, with length-prefixed texts. Every
// file operation goes through the Abort/Retry/Ignore loops; the caller sees only Failed().
#pragma once

#include "app/ui/messages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv::pdeck::ui {

class BufferedFile {
 public:
  enum Mode : std::uint8_t { read_mode = 0, write_mode = 1 };
  enum class Form { short_text, long_text };  // 1-byte or 2-byte little-endian length

  // `shown_name`, when given, is the name the file-error messages use instead of `name`.
  BufferedFile(const std::string& name, Mode mode, std::uint16_t buffer_size = 65535,
               const std::string& shown_name = {});
  ~BufferedFile();
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  bool Failed() const { return failed_; }
  // Delivers at most what is left before the end of the file; `delivered` is set first.
  void Read(void* destination, std::uint32_t count, std::uint32_t& delivered);
  void Write(const void* source, std::uint32_t count);
  void WriteString(const std::string& text, Form form);
  // None at the end of the file or after a failure.
  std::optional<std::string> ReadString(Form form);

  // Writes out what the buffer holds; false when that fails.
  bool Flush();

  std::uint32_t Position() const { return position_; }
  std::uint32_t Size() const { return file_size_; }

 private:
  bool failed_ = false;
  std::vector<std::uint8_t> buffer_;
  std::uint16_t filled_ = 0;
  DosFile file_;
  std::uint32_t position_ = 0;
  std::int64_t buffer_start_ = 0;
  std::uint32_t file_size_ = 0;
  Mode mode_;
};

}  // namespace orv::pdeck::ui
