#include "mmsystem/wav_file.h"

#include <base/byte_reader.h>

#include <optional>

namespace orv::mm {

// Reads chunk by chunk, taking what is there of a chunk cut short.
WavError parse_wav(std::span<const std::uint8_t> image, WavImage& out) {
  base::ByteReader r(image);
  const bool riff = r.expect("RIFF");
  // The RIFF size is often wrong in the wild; the chunks themselves are trusted.
  if (!riff || !r.skip(4) || !r.expect("WAVE")) return WavError::not_riff_wave;
  std::optional<PcmFormat> format;
  while (r.remaining() >= 8) {
    const bool is_format = r.expect("fmt ");
    const bool is_data = !is_format && r.expect("data");
    if (!is_format && !is_data && !r.skip(4)) break;
    const std::uint32_t size = r.u32le().value_or(0);
    if (is_format) {
      base::ByteReader f(r.take_upto(size));
      const auto tag = f.u16le();
      const auto channels = f.u16le();
      const auto rate = f.u32le();
      const bool rest = f.skip(6);  // bytes per second and block align: derived from the others
      const auto bits = f.u16le();
      if (!tag || !channels || !rate || !rest || !bits) return WavError::bad_format;
      if (*tag != WAVE_FORMAT_PCM) return WavError::not_pcm;
      if (*channels < 1 || *channels > 2 || (*bits != 8 && *bits != 16) || *rate == 0 || *rate > 192000) {
        return WavError::bad_format;
      }
      format = PcmFormat{*rate, *channels, *bits};
    } else if (is_data) {
      if (!format) return WavError::no_format;
      const auto data = r.take_upto(size);
      // Whole frames only: a torn last frame would shift every later channel.
      out.format = *format;
      out.data = data.first(data.size() - data.size() % format->block_align());
      return WavError::none;
    } else {
      (void)r.take_upto(size);
    }
    if (size & 1) (void)r.take_upto(1);  // chunks are padded to even length
  }
  return format ? WavError::no_data : WavError::no_format;
}

const char* describe(WavError error) {
  switch (error) {
    case WavError::none: return "no error";
    case WavError::not_riff_wave: return "not a RIFF WAVE file";
    case WavError::no_format: return "no \"fmt \" chunk before the sound data";
    case WavError::not_pcm: return "not PCM";
    case WavError::bad_format: return "unsupported PCM format";
    case WavError::no_data: return "no \"data\" chunk";
  }
  return "?";
}

}  // namespace orv::mm
