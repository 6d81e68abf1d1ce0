// What the suite's own tools (pdtool) need beside the VOICE_* exports: a description of a wave
// file as PCMLIB would play it, and the texts of its failures.
#pragma once

#include <platform/types.h>

#include <array>
#include <cstdint>
#include <string>

#define PCMLIB_CXX_API __attribute__((visibility("default")))

namespace orv::pcmlib {

struct WaveDescription {
  std::uint16_t channels = 0;
  std::uint32_t samples_per_second = 0;
  std::uint16_t bits = 0;
  std::uint64_t data_position = 0;  // of the first sound byte in the file
  std::uint32_t data_length = 0;
  bool has_chni = false;
  // The assignment playback uses without a caller's map.
  bool stereo = false;
  std::array<std::uint8_t, 16> map{};
  std::uint16_t mode = 0;  // 1 unchanged, 2 mixed
  std::uint8_t left_count = 0;
  std::uint8_t right_count = 0;
  // For a file refused as an unknown format: what PCMLIB does not read in it, e.g.
  // "a \"LIST\" chunk between \"fmt \" and \"data\"" (empty when there is nothing more to say).
  std::string refusal;
};

// Reads the layout of the RIFF WAVE data at `file_offset` of `file_name`. Returns 0, or the
// number of the failure's text in PCMLIB's string table (its caption is the next number).
PCMLIB_CXX_API UINT describe_wave(LPCSTR file_name, std::uint32_t file_offset, WaveDescription& description) noexcept;

// The text number of the last start (VOICE_DOUTPUT, VOICE_DINPUT) that failed with a message,
// whether or not it was shown; 0 after a start that succeeded or failed without one.
PCMLIB_CXX_API UINT last_failure() noexcept;

// Why the last recording lost sound: "cannot write NAME: REASON" for its first failed write (a
// full disk, a device that refuses), whether it failed at the start or on the way. Empty while
// every write succeeded; a new start clears it.
PCMLIB_CXX_API std::string recording_error() noexcept;

// Text `id` of PCMLIB's string table, or null.
PCMLIB_CXX_API const char* message_text(UINT id) noexcept;

}  // namespace orv::pcmlib
