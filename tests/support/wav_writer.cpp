/*
 * Serialises PCM sound into a WAVE image in memory, writes such images to disk, and supplies test
 * bytes and a whole-file reader for comparing results.
 */
#include "support/wav_writer.h"

#include <fstream>
#include <iterator>

namespace orv::testing {
namespace {

void put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  // Lowest byte first, as RIFF requires: 16 in 4 bytes becomes 10 00 00 00 in hexadecimal.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void tag(std::vector<std::uint8_t>& out, const char* four) { out.insert(out.end(), four, four + 4); }

}  // namespace

std::vector<std::uint8_t> wav_image(std::uint32_t rate_hz, std::uint16_t channels, std::uint16_t bits,
                                    const std::vector<std::uint8_t>& data) {
  // Bytes per sample frame: 2 channels of 16 bits give 2 * 2 = 4.
  const std::uint32_t align = channels * (bits / 8u);
  std::vector<std::uint8_t> out;
  tag(out, "RIFF");
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36.
  put(out, static_cast<std::uint32_t>(36 + data.size()), 4);
  tag(out, "WAVE");
  tag(out, "fmt ");
  put(out, 16, 4);
  put(out, 1, 2);
  put(out, channels, 2);
  put(out, rate_hz, 4);
  put(out, rate_hz * align, 4);
  put(out, align, 2);
  put(out, bits, 2);
  tag(out, "data");
  put(out, static_cast<std::uint32_t>(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

void write_wav_file(const std::string& path, std::uint32_t rate_hz, std::uint16_t channels, std::uint16_t bits,
                    const std::vector<std::uint8_t>& data) {
  const auto image = wav_image(rate_hz, channels, bits, data);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
}

std::vector<std::uint8_t> pattern_bytes(std::size_t count, unsigned seed) {
  std::vector<std::uint8_t> out(count);
  // With seed 0, byte 36 is 252 % 251 = 1; the pattern repeats every 251 bytes, out of step with
  // power-of-two blocks.
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>((i * 7 + seed) % 251);
  return out;
}

std::vector<std::uint8_t> read_file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace orv::testing
