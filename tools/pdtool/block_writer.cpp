/*
 * Escapes text byte by byte and empties the shared buffer into the stream; once a write fails,
 * `ok_` stays false and later blocks are dropped.
 */
#include "block_writer.h"

namespace pdtool {

void BlockWriter::quoted(std::string_view text) {
  put('"');
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      put('\\');
      put(c);
    } else if (b < 0x20 || b > 0x7E) {
      put('\\');
      put('x');
      hex2(b);
    } else {
      put(c);
    }
  }
  put('"');
}

void BlockWriter::drain() {
  if (used_ == 0) return;
  ok_ = ok_ && std::fwrite(buffer_.get(), 1, used_, out_) == used_;
  used_ = 0;
}

}  // namespace pdtool
