// Builders of RIFF WAVE images for the PCMLIB tests, sox fixtures, and a host window that passes
// the wave devices' messages to VOICE_CALLBACK.
#pragma once

#include <platform/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orv::pcmlib::test {

using ByteVec = std::vector<std::uint8_t>;

// One RIFF chunk: id, 32-bit length, body, and a pad byte after an odd body when `pad`.
ByteVec chunk(const char* id, const ByteVec& body, bool pad = true);
// The 16 bytes of a "fmt " chunk for PCM (block align and bytes per second computed).
ByteVec pcm_format(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint16_t tag = 1);
// "RIFF", a size, "WAVE", then the chunks as given.
ByteVec riff(const std::vector<ByteVec>& chunks);
// The 17 bytes of a channel assignment.
ByteVec assignment(bool stereo, std::vector<std::uint8_t> map);

ByteVec le16_samples(const std::vector<std::int16_t>& samples);
std::vector<std::int16_t> samples_of(const ByteVec& le16);

void write_file(const std::string& path, const ByteVec& bytes);
ByteVec read_file(const std::string& path);

// Runs a peer's command line through the shell; fails the test (with the reason) when the tool is
// missing or fails.
void run_peer(const std::string& tool, const std::string& arguments);

// A window whose procedure hands MM_WOM_DONE and MM_WIM_DATA to VOICE_CALLBACK.
HWND make_host_window();
// Delivers the queued messages and advances the manual clock event by event until the stream is
// idle or `limit_ms` of clock time has passed.
void run_until_idle(double limit_ms = 600000);
// Delivers what is queued now.
void deliver_messages();

}  // namespace orv::pcmlib::test
