// What every song reader shares: its outcome and the helpers that put texts into the song.
#pragma once

#include <seqlib/seqlib.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace orv::seqlib {

enum class ReadResult {
  ok,
  corrupt,  // the file's structure is broken: the corrupt-file message, and no song
};

// Copies text into a fixed field, cut to the field's size less the NUL.
void set_text(char* field, std::size_t field_size, std::string_view text);

template <std::size_t N>
void set_text(char (&field)[N], std::string_view text) {
  set_text(field, N, text);
}

// The name of a file without its folder (DOS or host separators).
std::string_view file_name_part(std::string_view path);
// The folder of a file, with its closing separator; empty when the name has none.
std::string_view folder_part(std::string_view path);

// A NUL-terminated text inside an image, cut at the image's end when it has no NUL.
std::string_view text_at(std::span<const std::uint8_t> image, std::size_t offset);

}  // namespace orv::seqlib
