/*
 * Fills a zeroed array at fixed offsets, leaving the size fields at 4 and 40 untouched, so they
 * read 0 until patched.
 */
#include "core/recording_header.h"

#include <cstring>

#include "core/le_bytes.h"

namespace orv::pcmlib {

std::array<std::uint8_t, kRecordingHeaderBytes> recording_header(const RecordingFormat& format) {
  std::array<std::uint8_t, kRecordingHeaderBytes> h{};
  std::memcpy(h.data(), "RIFF", 4);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  // Length of the format fields at offsets 20 to 35.
  put_le32(h, 16, 16);
  put_le16(h, 20, 1);
  put_le16(h, 22, format.channels);
  put_le32(h, 24, format.samples_per_second);
  put_le32(h, 28, format.bytes_per_second());
  put_le16(h, 32, format.block_align());
  put_le16(h, 34, format.bits);
  std::memcpy(h.data() + 36, "data", 4);
  return h;
}

}  // namespace orv::pcmlib
