// Building song images byte by byte and looking into songs, for the seqlib tests.
//
// The song records are packed, so their wider fields may sit at odd addresses; assertions take
// them as values (+song->Tempo), since gtest would bind a reference to the field.
#pragma once

#include <seqlib/seqlib.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "support/message_box_capture.h"

namespace seqtest {

using Bytes = std::vector<std::uint8_t>;

Bytes cat(std::initializer_list<Bytes> parts);
Bytes vlq(std::uint32_t value);
Bytes text(std::string_view s);
Bytes be32(std::uint32_t v);
Bytes le16(std::uint16_t v);

// "MThd" with length 6.
Bytes smf_header(std::uint16_t format, std::uint16_t tracks, std::uint16_t division);
// "MTrk", the length of `events`, the events.
Bytes smf_track(const Bytes& events);
// Delta 0 and FF 2F 00.
Bytes end_of_track();
Bytes meta(std::uint32_t delta, std::uint8_t type, const Bytes& data);

// Writes a song image to a host file.
void write_file(const std::string& path, const Bytes& bytes);

// A zeroed song that releases its tracks when it goes.
struct Song {
  TMidiSong record;
  Song();
  ~Song();
  Song(const Song&) = delete;
  Song& operator=(const Song&) = delete;
  TMidiSong* operator->() { return &record; }
  TMidiSong* get() { return &record; }
};

std::vector<TMidiEvent> events_of(const TMidiTrack* track);
TMidiEvent event(std::uint32_t time, std::uint8_t kind, std::uint8_t d1 = 0, std::uint8_t d2 = 0, std::uint8_t d3 = 0,
                 std::uint8_t d4 = 0);
// Time, kind and the two first data bytes: enough to compare channel messages.
std::string describe(const TMidiEvent& e);
std::vector<std::string> describe(const TMidiTrack* track);

// A message box as the user sees it.
struct Box {
  std::string text;
  std::string caption;
  bool operator==(const Box&) const = default;
};
inline const Box kNoMemoryBox{"Insufficient memory for opening Midi file.", "Insufficient Memory"};
inline const Box kUnknownBox{"The Midi file has an unknown file format.", "Unknown File Format"};
inline const Box kCorruptBox{"An error occured within Midi file. This file is corrupt.", "Error Within Midi File"};
inline const Box kReadErrorBox{"An I/O error occured reading music file!", "File Error"};
inline const Box kWriteErrorBox{"An I/O error occured reading Midi file!", "File Error"};

// Captures the message boxes while alive.
class MessageLog {
 public:
  // The boxes so far; each must be a stop box after a stop beep (a test failure otherwise).
  std::vector<Box> boxes() const;

 private:
  orv::testing::MessageBoxCapture capture_;
};

// Reads an image with errors shown, capturing the boxes.
struct Expanded {
  bool ok = false;
  BYTE kind = 0xEE;
  std::vector<Box> boxes;
};
Expanded expand(const Bytes& image, TMidiSong* song);

std::string text_of(const TMidiEvent& e);
Bytes sysex_block_of(const TMidiEvent& e);

}  // namespace seqtest
