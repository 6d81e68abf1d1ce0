/*
 * Cuts texts and path parts out of larger data and copies them into the song's fixed fields,
 * keeping every access within the given sizes.
 */
#include "readers/reader.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace orv::seqlib {

void set_text(char* field, std::size_t field_size, std::string_view text) {
  if (field_size == 0) return;
  // Leaves at least one byte for the fill below, which supplies the NUL and clears old text.
  const std::size_t n = std::min(text.size(), field_size - 1);
  if (n > 0) std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, field_size - n);
}

std::string_view file_name_part(std::string_view path) {
  const auto cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string_view folder_part(std::string_view path) {
  const auto cut = path.find_last_of("\\/:");
  // For "C:\SONGS\A.ROL" this gives "C:\SONGS\", and file_name_part gives "A.ROL".
  return cut == std::string_view::npos ? std::string_view{} : path.substr(0, cut + 1);
}

std::string_view text_at(std::span<const std::uint8_t> image, std::size_t offset) {
  if (offset >= image.size()) return {};
  const auto* begin = reinterpret_cast<const char*>(image.data()) + offset;
  const std::size_t limit = image.size() - offset;
  const void* nul = std::memchr(begin, 0, limit);
  return {begin, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - begin) : limit};
}

}  // namespace orv::seqlib
