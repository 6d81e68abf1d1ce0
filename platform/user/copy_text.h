#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

namespace orv::user {

// The old platform's text copy: cut to size - 1, always NUL-terminated, returns the length copied.
inline int copy_text(std::string_view text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  auto length = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

}  // namespace orv::user
