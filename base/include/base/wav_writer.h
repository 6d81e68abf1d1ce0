// Plain PCM RIFF WAVE files: the 44-byte header, and a writer that fills in the sizes.
#pragma once

#include <base/expected.h>
#include <base/output_file.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace orv::base {

struct WavFormat {
  std::uint16_t channels = 1;
  std::uint32_t rate_hz = 11025;
  std::uint16_t bits = 8;

  std::uint32_t block_align() const { return static_cast<std::uint32_t>(channels) * ((bits + 7u) / 8u); }
  std::uint32_t bytes_per_second() const { return rate_hz * block_align(); }
};

inline constexpr std::size_t kWavHeaderBytes = 44;

// "RIFF" size "WAVE", a 16-byte "fmt " chunk and the "data" chunk's header for `data_bytes`.
std::array<std::uint8_t, kWavHeaderBytes> wav_header(const WavFormat& format, std::uint32_t data_bytes);

class WavWriter {
 public:
  // replace_when_done: the file appears complete at finish(). in_place: the header's sizes are
  // rewritten at least every second of sound, so a killed writer leaves a file that plays to there.
  [[nodiscard]] static Expected<WavWriter, std::string> create(const std::filesystem::path& path,
                                                              const WavFormat& format,
                                                              OutputFile::Mode mode = OutputFile::Mode::replace_when_done);

  [[nodiscard]] bool write(Bytes sound);
  // Final sizes (an odd data chunk gets its pad byte), then the file takes its name.
  [[nodiscard]] bool finish();

  const std::string& error() const { return limit_error_.empty() ? file_.error() : limit_error_; }
  std::uint32_t data_bytes() const { return data_bytes_; }
  const WavFormat& format() const { return format_; }

 private:
  WavWriter(OutputFile file, const WavFormat& format) : file_(std::move(file)), format_(format) {}
  bool write_sizes();

  OutputFile file_;
  WavFormat format_;
  std::uint32_t data_bytes_ = 0;
  std::uint32_t unsized_bytes_ = 0;  // sound written since the header's sizes were last current
  std::string limit_error_;
};

}  // namespace orv::base
