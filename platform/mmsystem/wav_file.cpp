#include "mmsystem/wav_file.h"

#include <optional>

namespace orv::mm {
namespace {

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t left() const { return bytes_.size() - pos_; }
  std::size_t pos() const { return pos_; }
  std::optional<std::uint32_t> u32le() {
    if (left() < 4) return std::nullopt;
    const auto* p = bytes_.data() + pos_;
    pos_ += 4;
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  }
  std::optional<std::uint16_t> u16le() {
    if (left() < 2) return std::nullopt;
    const auto* p = bytes_.data() + pos_;
    pos_ += 2;
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
  }
  void skip(std::size_t n) { pos_ += std::min(n, left()); }
  std::span<const std::uint8_t> take(std::size_t n) {
    n = std::min(n, left());
    auto s = bytes_.subspan(pos_, n);
    pos_ += n;
    return s;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

constexpr std::uint32_t fourcc(char a, char b, char c, char d) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(a)) | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b)) << 8) |
         (static_cast<std::uint32_t>(static_cast<std::uint8_t>(c)) << 16) | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(d)) << 24);
}

void put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}
void put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

WavError parse_wav(std::span<const std::uint8_t> image, WavImage& out) {
  Reader r(image);
  const auto riff = r.u32le();
  r.u32le();  // the RIFF size is often wrong in the wild; the chunks themselves are trusted
  const auto wave = r.u32le();
  if (riff != fourcc('R', 'I', 'F', 'F') || wave != fourcc('W', 'A', 'V', 'E')) return WavError::not_riff_wave;
  std::optional<PcmFormat> format;
  while (r.left() >= 8) {
    const std::uint32_t id = *r.u32le();
    const std::uint32_t size = *r.u32le();
    if (id == fourcc('f', 'm', 't', ' ')) {
      Reader f(r.take(size));
      const auto tag = f.u16le();
      const auto channels = f.u16le();
      const auto rate = f.u32le();
      f.u32le();
      f.u16le();
      const auto bits = f.u16le();
      if (!bits) return WavError::bad_format;
      if (*tag != WAVE_FORMAT_PCM) return WavError::not_pcm;
      if (*channels < 1 || *channels > 2 || (*bits != 8 && *bits != 16) || *rate == 0 || *rate > 192000) {
        return WavError::bad_format;
      }
      format = PcmFormat{*rate, *channels, *bits};
    } else if (id == fourcc('d', 'a', 't', 'a')) {
      if (!format) return WavError::no_format;
      auto data = r.take(size);
      // Whole frames only: a torn last frame would shift every later channel.
      out.format = *format;
      out.data = data.first(data.size() - data.size() % format->block_align());
      return WavError::none;
    } else {
      r.skip(size);
    }
    if (size & 1) r.skip(1);  // chunks are padded to even length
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

void write_wav_header(const PcmFormat& format, std::uint32_t data_bytes, std::uint8_t out[44]) {
  put32(out + 0, fourcc('R', 'I', 'F', 'F'));
  put32(out + 4, data_bytes + 36);
  put32(out + 8, fourcc('W', 'A', 'V', 'E'));
  put32(out + 12, fourcc('f', 'm', 't', ' '));
  put32(out + 16, 16);
  put16(out + 20, WAVE_FORMAT_PCM);
  put16(out + 22, format.channels);
  put32(out + 24, format.rate_hz);
  put32(out + 28, format.bytes_per_second());
  put16(out + 32, static_cast<std::uint16_t>(format.block_align()));
  put16(out + 34, format.bits);
  put32(out + 36, fourcc('d', 'a', 't', 'a'));
  put32(out + 40, data_bytes);
}

}  // namespace orv::mm
