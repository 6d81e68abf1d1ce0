#include "core/wave_layout.h"

#include <base/byte_reader.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>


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
  if (header.fetch != Fetch::ok) return header;
  base::ByteReader in(raw);
  const auto id = in.take(4);
  const auto length = in.u32le();
  if (!id || !length) {
    header.fetch = Fetch::short_read;
    return header;
  }
  std::copy(id->begin(), id->end(), header.id.begin());
  header.length = *length;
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

std::string quoted(const Id& id) {
  std::string text = "\"";
  for (std::uint8_t c : id) text += c >= 0x20 && c <= 0x7E ? static_cast<char>(c) : '?';
  return text + "\"";
}

// Refuses the layout, saying what the library does not read.
LayoutError refuse(WaveLayout& layout, std::string feature) {
  layout.refusal = std::move(feature);
  return LayoutError::unknown_format;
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
    return refuse(layout, "no RIFF WAVE signature");
  }

  ChunkHeader chunk = read_header(source, riff_position + 12);
  // Every step moves at least 8 bytes forward, so the walk ends at the end of the file.
  while (chunk.fetch == Fetch::ok && chunk.id != kFmt) {
    if (chunk.id == kChni) {
      if (chunk.length < kChniBytes) {
        return refuse(layout, "a \"chni\" chunk of " + std::to_string(chunk.length) + " bytes (17 are read)");
      }
      std::array<std::uint8_t, kChniBytes> chni{};
      if (Fetch f = source.read_at(chunk.body(), chni); f != Fetch::ok) return error_of(f);
      layout.chni = chni;
    }
    chunk = next_header(source, chunk);
  }
  if (chunk.fetch != Fetch::ok) return error_of(chunk.fetch);

  // The samples must follow the 16 bytes of the PCM format directly: a longer "fmt " (an
  // extensible format) or a chunk between "fmt " and "data" is not this library's layout.
  if (chunk.length != 16) {
    return refuse(layout,
                  "a \"fmt \" chunk of " + std::to_string(chunk.length) + " bytes (only the 16-byte PCM format is read)");
  }
  std::array<std::uint8_t, 16> fmt{};
  if (Fetch f = source.read_at(chunk.body(), fmt); f != Fetch::ok) return error_of(f);
  base::ByteReader in(fmt);
  const auto tag = in.u16le();
  const auto channels = in.u16le();
  const auto rate = in.u32le();
  const auto bytes_per_second = in.u32le();
  const auto block_align = in.u16le();
  const auto bits = in.u16le();
  if (!tag || !channels || !rate || !bytes_per_second || !block_align || !bits) return LayoutError::read_error;
  WaveFormat& format = layout.format;
  format.format_tag = *tag;
  format.channels = *channels;
  format.samples_per_second = *rate;
  format.avg_bytes_per_second = *bytes_per_second;
  format.block_align = *block_align;
  format.bits_per_sample = *bits;
  if (format.format_tag != kPcmTag) {
    return refuse(layout, "format tag " + std::to_string(format.format_tag) + " (only 1, PCM, is read)");
  }
  if (format.channels < 1 || format.channels > kMaxChannels) {
    return refuse(layout, std::to_string(format.channels) + " channels (1 to 16 are read)");
  }
  if (format.bits_per_sample != 8 && format.bits_per_sample != 16) {
    return refuse(layout, std::to_string(format.bits_per_sample) + " bits a sample (8 and 16 are read)");
  }

  const ChunkHeader data = read_header(source, chunk.body() + 16);
  if (data.fetch != Fetch::ok) return error_of(data.fetch);
  if (data.id != kData) return refuse(layout, "a " + quoted(data.id) + " chunk between \"fmt \" and \"data\"");
  layout.data_position = data.body();
  layout.data_length = data.length;
  return LayoutError::none;
}

}  // namespace orv::pcmlib
