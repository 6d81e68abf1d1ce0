// Builds RIFF WAVE images for tests: the canonical 44-byte header and the given sound bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv::testing {

std::vector<std::uint8_t> wav_image(std::uint32_t rate_hz, std::uint16_t channels, std::uint16_t bits,
                                    const std::vector<std::uint8_t>& data);
void write_wav_file(const std::string& path, std::uint32_t rate_hz, std::uint16_t channels, std::uint16_t bits,
                    const std::vector<std::uint8_t>& data);
// A byte pattern that shows any reordering or loss: byte i is (i * 7 + seed) mod 251.
std::vector<std::uint8_t> pattern_bytes(std::size_t count, unsigned seed);
std::vector<std::uint8_t> read_file_bytes(const std::string& path);

}  // namespace orv::testing
