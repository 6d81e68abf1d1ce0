// The data blocks that pointer-carrying events own.
#pragma once

#include <seqlib/seqlib.h>

#include <cstdint>
#include <span>
#include <string_view>

namespace orv::seqlib::data {

// A copy of the text and a NUL; nil when memory is short.
char* new_text(std::string_view text);
// The SMPTE offset's 5 bytes; fewer given are padded with zeros.
std::uint8_t* new_smpte(std::span<const std::uint8_t> bytes);
// 16-bit little-endian length, then the bytes. Nil when memory is short or the message does not
// fit the 16-bit length.
std::uint8_t* new_sysex(std::span<const std::uint8_t> message);
// Same with the 0xF0 status byte put in front of `after_status`.
std::uint8_t* new_sysex_after_status(std::span<const std::uint8_t> after_status);

// The message bytes of a system-exclusive block (empty for nil).
std::span<const std::uint8_t> sysex_bytes(const void* block);

void release(void* block);

}  // namespace orv::seqlib::data
