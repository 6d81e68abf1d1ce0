// MIDI message numbers and lengths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orv::mm::midi {

inline constexpr std::uint8_t kNoteOff = 0x80;
inline constexpr std::uint8_t kNoteOn = 0x90;
inline constexpr std::uint8_t kKeyPressure = 0xA0;
inline constexpr std::uint8_t kControlChange = 0xB0;
inline constexpr std::uint8_t kProgramChange = 0xC0;
inline constexpr std::uint8_t kChannelPressure = 0xD0;
inline constexpr std::uint8_t kPitchBend = 0xE0;
inline constexpr std::uint8_t kSysEx = 0xF0;
inline constexpr std::uint8_t kSysExEnd = 0xF7;

inline constexpr std::uint8_t kSustainPedal = 64;
inline constexpr std::uint8_t kResetAllControllers = 121;
inline constexpr std::uint8_t kAllNotesOff = 123;

// Bytes of a message with this status byte, including it; 0 for a data byte or system exclusive
// (F0, F7), whose length is not fixed.
constexpr std::size_t short_message_length(std::uint8_t status) {
  if (status < 0x80) return 0;
  if (status < 0xF0) {
    const std::uint8_t kind = status & 0xF0;
    return (kind == kProgramChange || kind == kChannelPressure) ? 2 : 3;
  }
  switch (status) {
    case 0xF1:
    case 0xF3: return 2;
    case 0xF2: return 3;
    case kSysEx:
    case kSysExEnd: return 0;
    default: return 1;  // F4..F6, F8..FF
  }
}

}  // namespace orv::mm::midi
