// Finding the sound inside RIFF WAVE data: the format, an optional channel assignment ("chni")
// and where the samples are. The data may start anywhere in a larger file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace orv::pcmlib {

enum class Fetch {
  ok,
  short_read,   // fewer bytes than asked: the end of the file, or a read fault
  seek_failed,  // the position cannot be reached
};

// Where the layout reader gets its bytes: a file, or memory in tests and fuzzing.
class WaveSource {
 public:
  virtual ~WaveSource() = default;
  // Fills all of `out` from `position` (counted from the start of the file).
  virtual Fetch read_at(std::uint64_t position, std::span<std::uint8_t> out) = 0;
};

// A source over bytes in memory; positions past the end read short.
class MemorySource final : public WaveSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  Fetch read_at(std::uint64_t position, std::span<std::uint8_t> out) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// The 16 bytes of a "fmt " chunk.
struct WaveFormat {
  std::uint16_t format_tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t samples_per_second = 0;
  std::uint32_t avg_bytes_per_second = 0;
  std::uint16_t block_align = 0;
  std::uint16_t bits_per_sample = 0;

  // Bytes of one frame of the file's samples (one sample of every channel).
  std::uint32_t frame_bytes() const { return static_cast<std::uint32_t>(channels) * (bits_per_sample == 16 ? 2u : 1u); }
};

inline constexpr std::size_t kChniBytes = 17;  // Stereo, then the map of file channels 0..15
inline constexpr std::uint16_t kMaxChannels = 16;

struct WaveLayout {
  WaveFormat format;
  std::optional<std::array<std::uint8_t, kChniBytes>> chni;
  std::uint64_t data_position = 0;  // the first sound byte, from the start of the file
  std::uint32_t data_length = 0;
  // After an unknown_format refusal: the feature the library does not read, as the tools name it
  // ("a \"LIST\" chunk between \"fmt \" and \"data\""); empty for other failures.
  std::string refusal;
};

enum class LayoutError {
  none,
  read_error,      // a header could not be read
  unknown_format,  // not RIFF WAVE, chunks out of order, not 8/16-bit PCM of 1..16 channels, a seek failed
};

// Reads the RIFF WAVE structure that starts with "RIFF" at `riff_position`: chunks before "fmt "
// are skipped by their length (a 17-byte "chni" among them is kept); "fmt " must have 16 bytes of
// PCM format; "data" must follow it directly.
LayoutError read_wave_layout(WaveSource& source, std::uint64_t riff_position, WaveLayout& layout);

}  // namespace orv::pcmlib
