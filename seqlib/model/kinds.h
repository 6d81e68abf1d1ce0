// Event kinds of the song model and the layout of their data blocks.
#pragma once

#include <seqlib/seqlib.h>

#include <cstdint>
#include <cstring>

namespace orv::seqlib {

namespace kind {
inline constexpr BYTE kNoteOff = 0x80;
inline constexpr BYTE kNoteOn = 0x90;
inline constexpr BYTE kKeyPressure = 0xA0;
inline constexpr BYTE kControlChange = 0xB0;
inline constexpr BYTE kProgramChange = 0xC0;
inline constexpr BYTE kChannelPressure = 0xD0;
inline constexpr BYTE kPitchBend = 0xE0;
inline constexpr BYTE kSysEx = 0xF0;
inline constexpr BYTE kSongPosition = 0xF2;
inline constexpr BYTE kSongSelect = 0xF3;
inline constexpr BYTE kSysExEscape = 0xF7;
inline constexpr BYTE kMeta = 0xFF;  // in files only
// From here on the values are meta event types. They lie below 0x80, so they share the Kind byte
// with the status values above without clashing.
inline constexpr BYTE kSequenceNumber = 0x00;
inline constexpr BYTE kText = 0x01;
inline constexpr BYTE kCopyright = 0x02;  // in files only
inline constexpr BYTE kTrackName = 0x03;  // in files only
inline constexpr BYTE kInstrumentName = 0x04;
inline constexpr BYTE kLyric = 0x05;
inline constexpr BYTE kMarker = 0x06;
inline constexpr BYTE kCuePoint = 0x07;
inline constexpr BYTE kWavetableName = 0x0E;  // in files only
inline constexpr BYTE kCueEvent = 0x0F;
inline constexpr BYTE kEndOfTrack = 0x2F;  // in files only
inline constexpr BYTE kTempo = 0x51;
inline constexpr BYTE kSmpteOffset = 0x54;
inline constexpr BYTE kTimeSignature = 0x58;
inline constexpr BYTE kKeySignature = 0x59;
}  // namespace kind

inline constexpr std::uint32_t kEventSize = sizeof(TMidiEvent);
// The step in which a track's Allocated moves; add_event adds one as soon as the next event would
// reach the end of the block.
inline constexpr std::uint32_t kBlockStepBytes = MIDI_BLOCKSTEP * kEventSize;
inline constexpr std::size_t kSmpteBytes = 5;

// True for 0x01 and 0x04 to 0x07; 0x02 and 0x03 fall in the gap because they occur in files only.
constexpr bool is_text_kind(BYTE k) { return k == kind::kText || (k >= kind::kInstrumentName && k <= kind::kCuePoint); }
// Decides whether an event's bytes after Kind are a pointer to free or plain data.
// delete_event_data relies on it, so a kind wrongly listed here would have its data bytes freed as
// an address.
constexpr bool owns_block(BYTE k) { return is_text_kind(k) || k == kind::kSmpteOffset || k == kind::kSysEx; }
constexpr bool is_channel_kind(BYTE k) { return k >= 0x80 && k < 0xF0; }

// The time alone marks the end: an end marker's Kind is 0, the same value as kSequenceNumber.
inline bool is_end_marker(const TMidiEvent& e) { return e.Time == MIDI_ENDTIME; }

// An event with every byte zero, pointer included.
inline TMidiEvent blank_event() {
  TMidiEvent e;
  // Events are copied whole as raw bytes, so clearing everything keeps indeterminate bytes out of
  // the song.
  std::memset(&e, 0, sizeof e);
  return e;
}

inline TMidiEvent end_marker() {
  TMidiEvent e = blank_event();
  e.Time = MIDI_ENDTIME;
  return e;
}

// Data shares its bytes with Block, so this is for kinds that own no block.
inline TMidiEvent make_event(std::uint32_t time, BYTE k, BYTE d1 = 0, BYTE d2 = 0, BYTE d3 = 0, BYTE d4 = 0) {
  TMidiEvent e = blank_event();
  e.Time = time;
  e.Kind = k;
  e.Data[0] = d1;
  e.Data[1] = d2;
  e.Data[2] = d3;
  e.Data[3] = d4;
  return e;
}

// Stores the pointer without copying what it points to; for an owning kind, delete_event_data
// later frees that same block, so it must come from the data block builders and belong to one
// event only.
inline TMidiEvent make_block_event(std::uint32_t time, BYTE k, void* block) {
  TMidiEvent e = blank_event();
  e.Time = time;
  e.Kind = k;
  e.Block = block;
  return e;
}

}  // namespace orv::seqlib
