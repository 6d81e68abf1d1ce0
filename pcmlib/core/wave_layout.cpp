#include "core/wave_layout.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/le_bytes.h"

namespace orv::pcmlib {

namespace {

using Id = std::array<std::uint8_t, 4>;

constexpr Id id_of(std::string_view text) { return {std::uint8_t(text[0]), std::uint8_t(text[1]), std::uint8_t(text[2]), std::uint8_t(text[3])}; }

constexpr Id kRiff = id_of("RIFF");
constexpr Id kWave = id_of("WAVE");
constexpr Id kFmt = id_of("fmt ");
constexpr Id kData = id_of("data");
constexpr Id kChni = id_of("chni");
constexpr std::uint16_t kPcmTag = 1;

struct ChunkHeader {
  Fetch fetch = Fetch::short_read;
  Id id{};
  std::uint32_t length = 0;
  std::uint64_t position = 0;  // of the header
  std::uint64_t body() const { return position + 8; }
};

ChunkHeader read_header(WaveSource& source, std::uint64_t position) {
  std::array<std::uint8_t, 8> raw{};
  ChunkHeader header;
  header.position = position;
  header.fetch = source.read_at(position, raw);
  if (header.fetch == Fetch::ok) {
    std::copy_n(raw.begin(), 4, header.id.begin());
    header.length = le32_at(raw, 4);
  }
  return header;
}

// How much a header read at some position looks like a real chunk: 2 for an id that WAVE files
// carry, 1 for any four printable characters, 0 for anything else, -1 when nothing could be read.
int plausibility(const ChunkHeader& header) {
  if (header.fetch != Fetch::ok) return -1;
  static constexpr Id kCommon[] = {kFmt, kData, kChni, id_of("LIST"), id_of("fact"), id_of("JUNK"),
                                   id_of("PAD "), id_of("cue "), id_of("smpl"), id_of("inst"), id_of("bext")};
  if (std::find(std::begin(kCommon), std::end(kCommon), header.id) != std::end(kCommon)) return 2;
  const bool printable = std::all_of(header.id.begin(), header.id.end(), [](std::uint8_t c) { return c >= 0x20 && c <= 0x7E; });
  return printable ? 1 : 0;
}

// The header after a chunk. RIFF pads a chunk of odd length with one byte, which older writers of
// this library's files left out; both layouts exist, so both places are read and the one that
// holds a chunk header wins (the unpadded one when both do).
ChunkHeader next_header(WaveSource& source, const ChunkHeader& chunk) {
  const std::uint64_t end = chunk.body() + chunk.length;
  ChunkHeader unpadded = read_header(source, end);
  if (chunk.length % 2 == 0) return unpadded;
  ChunkHeader padded = read_header(source, end + 1);
  return plausibility(padded) > plausibility(unpadded) ? padded : unpadded;
}

LayoutError error_of(Fetch fetch) {
  return fetch == Fetch::seek_failed ? LayoutError::unknown_format : LayoutError::read_error;
}

}  // namespace

Fetch MemorySource::read_at(std::uint64_t position, std::span<std::uint8_t> out) {
  if (position > bytes_.size() || bytes_.size() - position < out.size()) return Fetch::short_read;
  if (!out.empty()) std::memcpy(out.data(), bytes_.data() + position, out.size());
  return Fetch::ok;
}

LayoutError read_wave_layout(WaveSource& source, std::uint64_t riff_position, WaveLayout& layout) {
  layout = WaveLayout{};
  std::array<std::uint8_t, 12> riff{};
  if (Fetch f = source.read_at(riff_position, riff); f != Fetch::ok) return error_of(f);
  if (!std::equal(kRiff.begin(), kRiff.end(), riff.begin()) || !std::equal(kWave.begin(), kWave.end(), riff.begin() + 8)) {
    return LayoutError::unknown_format;
  }

  ChunkHeader chunk = read_header(source, riff_position + 12);
  // Every step moves at least 8 bytes forward, so the walk ends at the end of the file.
  while (chunk.fetch == Fetch::ok && chunk.id != kFmt) {
    if (chunk.id == kChni) {
      if (chunk.length < kChniBytes) return LayoutError::unknown_format;
      std::array<std::uint8_t, kChniBytes> chni{};
      if (Fetch f = source.read_at(chunk.body(), chni); f != Fetch::ok) return error_of(f);
      layout.chni = chni;
    }
    chunk = next_header(source, chunk);
  }
  if (chunk.fetch != Fetch::ok) return error_of(chunk.fetch);

  // The samples must follow the 16 bytes of the PCM format directly: a longer "fmt " (an
  // extensible format) or a chunk between "fmt " and "data" is not this library's layout.
  if (chunk.length != 16) return LayoutError::unknown_format;
  std::array<std::uint8_t, 16> fmt{};
  if (Fetch f = source.read_at(chunk.body(), fmt); f != Fetch::ok) return error_of(f);
  WaveFormat& format = layout.format;
  format.format_tag = le16_at(fmt, 0);
  format.channels = le16_at(fmt, 2);
  format.samples_per_second = le32_at(fmt, 4);
  format.avg_bytes_per_second = le32_at(fmt, 8);
  format.block_align = le16_at(fmt, 12);
  format.bits_per_sample = le16_at(fmt, 14);
  if (format.format_tag != kPcmTag || format.channels < 1 || format.channels > kMaxChannels ||
      (format.bits_per_sample != 8 && format.bits_per_sample != 16)) {
    return LayoutError::unknown_format;
  }

  const ChunkHeader data = read_header(source, chunk.body() + 16);
  if (data.fetch != Fetch::ok) return error_of(data.fetch);
  if (data.id != kData) return LayoutError::unknown_format;
  layout.data_position = data.body();
  layout.data_length = data.length;
  return LayoutError::none;
}

}  // namespace orv::pcmlib
