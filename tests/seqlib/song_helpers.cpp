/*
 * Supplies the song tests with byte builders for MIDI files, a self-releasing song record, and
 * readers that turn loaded tracks into comparable values. The builders nest: events are joined by
 * cat, wrapped by smf_track and placed after smf_header. expand loads such an image while a
 * MessageLog captures boxes and beeps, and events_of copies a track for describe to print.
 */
#include "song_helpers.h"

#include <gtest/gtest.h>
#include <platform/user.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace seqtest {

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Splits the value into 7-bit groups, most significant first, and sets the top bit on all but the
// last: 1000 becomes 87 68. The do loop runs at least once, so 0 still gives one byte.
Bytes vlq(std::uint32_t value) {
  Bytes groups;
  do {
    groups.insert(groups.begin(), static_cast<std::uint8_t>(value & 0x7F));
    value >>= 7;
  } while (value != 0);
  for (std::size_t i = 0; i + 1 < groups.size(); ++i) groups[i] |= 0x80;
  return groups;
}

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }
Bytes be32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}
Bytes le16(std::uint16_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }

// The track count is written as given and not checked against what follows, which lets tests
// promise more chunks than they deliver.
Bytes smf_header(std::uint16_t format, std::uint16_t tracks, std::uint16_t division) {
  return cat({text("MThd"), be32(6),
              {static_cast<std::uint8_t>(format >> 8), static_cast<std::uint8_t>(format),
               static_cast<std::uint8_t>(tracks >> 8), static_cast<std::uint8_t>(tracks),
               static_cast<std::uint8_t>(division >> 8), static_cast<std::uint8_t>(division)}});
}

// The end-of-track event isn't added here; callers include it or leave it out on purpose.
Bytes smf_track(const Bytes& events) {
  return cat({text("MTrk"), be32(static_cast<std::uint32_t>(events.size())), events});
}

Bytes end_of_track() { return {0x00, 0xFF, 0x2F, 0x00}; }

Bytes meta(std::uint32_t delta, std::uint8_t type, const Bytes& data) {
  return cat({vlq(delta), {0xFF, type}, vlq(static_cast<std::uint32_t>(data.size())), data});
}

void write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Zeroing makes the track pointers null before any load, so the destructor can pass the record on
// even if nothing was loaded.
Song::Song() { std::memset(&record, 0, sizeof record); }
Song::~Song() { MIDI_DELETEFILE(&record); }

std::vector<TMidiEvent> events_of(const TMidiTrack* track) {
  std::vector<TMidiEvent> all;
  if (track == nullptr || track->Events == nullptr) return all;
  // Used is a byte count that includes the end marker. The copy is shallow: Block pointers still
  // refer to the song's data, so use them only while the Song lives.
  all.resize(track->Used / sizeof(TMidiEvent));
  std::memcpy(all.data(), track->Events, all.size() * sizeof(TMidiEvent));
  return all;
}

TMidiEvent event(std::uint32_t time, std::uint8_t kind, std::uint8_t d1, std::uint8_t d2, std::uint8_t d3,
                 std::uint8_t d4) {
  TMidiEvent e;
  std::memset(&e, 0, sizeof e);
  e.Time = time;
  e.Kind = kind;
  e.Data[0] = d1;
  e.Data[1] = d2;
  e.Data[2] = d3;
  e.Data[3] = d4;
  return e;
}

std::string describe(const TMidiEvent& e) {
  // The end marker is known by its time alone, so this test comes before the kind is looked at.
  if (e.Time == MIDI_ENDTIME) return "end";
  char line[64];
  // These kinds carry a pointer in Block, whose value differs between runs, so a star stands in
  // for it.
  const bool block = e.Kind == 0x01 || (e.Kind >= 0x04 && e.Kind <= 0x07) || e.Kind == 0x54 || e.Kind == 0xF0;
  if (block) {
    std::snprintf(line, sizeof line, "%u %02x *", e.Time, e.Kind);
    return line;
  }
  std::snprintf(line, sizeof line, "%u %02x %u %u", e.Time, e.Kind, e.Data[0], e.Data[1]);
  return line;
}

std::vector<std::string> describe(const TMidiTrack* track) {
  std::vector<std::string> lines;
  for (const auto& e : events_of(track)) lines.push_back(describe(e));
  return lines;
}

std::vector<Box> MessageLog::boxes() const {
  std::vector<Box> boxes;
  for (const auto& box : capture_.boxes()) {
    EXPECT_EQ(box.style, MB_OK | MB_ICONHAND) << box.text;
    boxes.push_back({box.text, box.caption});
  }
  // Each call also verifies the beeps, so an empty result means silence too.
  EXPECT_EQ(capture_.beeps(), std::vector<UINT>(boxes.size(), MB_ICONHAND)) << "one stop beep before each box";
  return boxes;
}

Expanded expand(const Bytes& image, TMidiSong* song) {
  // The log has to exist before the load so that it captures the boxes.
  MessageLog log;
  Expanded result;
  result.ok = MIDI_EXPANDFILE(image.data(), static_cast<DWORD>(image.size()), song, &result.kind, TRUE) != FALSE;
  result.boxes = log.boxes();
  return result;
}

std::string text_of(const TMidiEvent& e) { return e.Block ? static_cast<const char*>(e.Block) : ""; }

Bytes sysex_block_of(const TMidiEvent& e) {
  const auto* b = static_cast<const std::uint8_t*>(e.Block);
  if (b == nullptr) return {};
  // The block starts with a two-byte length, low byte first, which counts the F0: 06 00 is
  // followed by six message bytes.
  const std::size_t length = b[0] | (b[1] << 8);
  return Bytes(b + 2, b + 2 + length);
}

}  // namespace seqtest
