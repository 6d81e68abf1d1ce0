// Text formatted into a large buffer and written in blocks: a dump of millions of lines spends
// its time formatting, not in the C library's formatting, stream locking or small writes. The
// blocks go to a stdio stream, whose failure pdtool reports once at its end.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <memory>
#include <string_view>


namespace pdtool {

class BlockWriter {
 public:
  explicit BlockWriter(std::FILE* out) : out_(out), buffer_(new char[kBlockBytes]) {}
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  void text(std::string_view text) {
    if (text.size() > kBlockBytes - used_) {
      drain();
      if (text.size() > kBlockBytes) {
        ok_ = ok_ && std::fwrite(text.data(), 1, text.size(), out_) == text.size();
        return;
      }
    }
    std::memcpy(buffer_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void put(char c) {
    room(1);
    buffer_[used_++] = c;
  }
  void number(std::uint64_t value) {
    room(20);
    used_ = static_cast<std::size_t>(std::to_chars(buffer_.get() + used_, buffer_.get() + kBlockBytes, value).ptr -
                                     buffer_.get());
  }
  // Two lower-case hex digits.
  void hex2(std::uint8_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    room(2);
    buffer_[used_++] = kDigits[value >> 4];
    buffer_[used_++] = kDigits[value & 0x0F];
  }
  // A text in double quotes, with \\, \" and \xNN for bytes outside printable ASCII.
  void quoted(std::string_view text);

  // Writes what is buffered; false when a write failed, now or before.
  [[nodiscard]] bool flush() {
    drain();
    return ok_;
  }

 private:
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

  void drain();
  void room(std::size_t bytes) {
    if (kBlockBytes - used_ < bytes) drain();
  }

  std::FILE* out_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool ok_ = true;
};

}  // namespace pdtool
