#include "writer/smf_writer.h"

#include "model/data_block.h"
#include "model/kinds.h"

#include <base/byte_writer.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace orv::seqlib {

namespace {

// Text lengths are written in one byte, which readers take as a variable-length quantity only
// below 128: longer texts are cut to 127 characters so every reader gets the same text.
constexpr std::size_t kMaxTextLength = 127;
constexpr std::uint32_t kMicrosPerMinute = 60000000;
constexpr std::uint32_t kDefaultMicrosPerQuarter = 500000;

class ChunkBuilder {
 public:
  ChunkBuilder() {
    out_.text("MTrk");
    out_.u32be(0);  // the length, known at the end
  }

  void delta(std::uint32_t value) { out_.vlq(value); }
  void byte(std::uint8_t b) { out_.u8(b); }
  void append(std::span<const std::uint8_t> b) { out_.bytes(b); }

  // A channel message, its status left out when it repeats the last one written.
  void channel_message(std::uint8_t status, std::uint8_t d1, std::optional<std::uint8_t> d2) {
    if (status != running_status_) byte(status);
    running_status_ = status;
    byte(d1);
    if (d2) byte(*d2);
  }
  // Meta, system-exclusive and system messages all make the next channel message carry its status.
  void status_breaking(std::uint8_t b) {
    byte(b);
    running_status_ = 0;
  }
  void meta(std::uint8_t type, std::span<const std::uint8_t> data) {
    status_breaking(kind::kMeta);
    byte(type);
    delta(static_cast<std::uint32_t>(data.size()));
    append(data);
  }
  void text_meta(std::uint8_t type, std::string_view text) {
    text = text.substr(0, std::min(text.size(), kMaxTextLength));
    meta(type, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  }

  std::vector<std::uint8_t> finish() {
    delta(0);
    meta(kind::kEndOfTrack, {});
    (void)out_.patch_u32be(4, static_cast<std::uint32_t>(out_.size() - 8));
    return std::move(out_).take();
  }

 private:
  base::ByteWriter out_;
  std::uint8_t running_status_ = 0;
};

std::string_view field_text(const char* field, std::size_t size) {
  return {field, strnlen(field, size)};
}

void song_header_events(const TMidiSong& song, ChunkBuilder& out) {
  const auto title = field_text(song.Title, sizeof song.Title);
  const auto notice = field_text(song.Notice, sizeof song.Notice);
  const auto wavetable = field_text(song.WavetableName, sizeof song.WavetableName);
  if (!title.empty()) {
    out.delta(0);
    out.text_meta(kind::kTrackName, title);
  }
  if (!notice.empty()) {
    out.delta(0);
    out.text_meta(kind::kCopyright, notice);
  }
  if (!wavetable.empty()) {
    out.delta(0);
    out.text_meta(kind::kWavetableName, wavetable);
  }
  // A tempo of 0 has no length of a quarter: it is written as 120; 1..3 per minute are held
  // at the longest quarter the three bytes take.
  const std::uint32_t micros =
      song.Tempo == 0 ? kDefaultMicrosPerQuarter : std::min<std::uint32_t>(kMicrosPerMinute / song.Tempo, 0xFFFFFF);
  std::uint8_t tempo[4];
  (void)base::put_be32(tempo, 0, micros);
  out.delta(0);
  out.meta(kind::kTempo, std::span(tempo).subspan(1));
  std::uint8_t signature[4];
  (void)base::put_be16(signature, 0, song.TimeSigA);
  (void)base::put_be16(signature, 2, song.TimeSigB);
  out.delta(0);
  out.meta(kind::kTimeSignature, signature);
}

// Writes one event after its delta; false for kinds that have no form in a file.
bool event_bytes(const TMidiEvent& e, std::uint8_t channel, ChunkBuilder& out, std::uint32_t delta) {
  const std::uint8_t k = e.Kind;
  const auto status = static_cast<std::uint8_t>(k | channel);
  switch (k) {
    case kind::kNoteOn:
    case kind::kKeyPressure:
    case kind::kControlChange:
    case kind::kPitchBend:
      out.delta(delta);
      out.channel_message(status, e.Data[0], e.Data[1]);
      return true;
    case kind::kProgramChange:
    case kind::kChannelPressure:
      out.delta(delta);
      out.channel_message(status, e.Data[0], std::nullopt);
      return true;
    case kind::kText:
    case kind::kInstrumentName:
    case kind::kLyric:
    case kind::kMarker:
    case kind::kCuePoint: {
      const char* text = static_cast<const char*>(e.Block);
      out.delta(delta);
      out.text_meta(k, text != nullptr ? std::string_view(text) : std::string_view{});
      return true;
    }
    case kind::kTempo:
      out.delta(delta);
      out.meta(kind::kTempo, std::span(e.Data, 3));
      return true;
    case kind::kSmpteOffset: {
      std::uint8_t smpte[kSmpteBytes] = {};
      if (e.Block != nullptr) std::memcpy(smpte, e.Block, kSmpteBytes);
      out.delta(delta);
      out.meta(kind::kSmpteOffset, smpte);
      return true;
    }
    case kind::kTimeSignature:
      out.delta(delta);
      out.meta(kind::kTimeSignature, std::span(e.Data, 4));
      return true;
    case kind::kKeySignature:
      out.delta(delta);
      out.meta(kind::kKeySignature, std::span(e.Data, 2));
      return true;
    case kind::kSysEx: {
      auto message = data::sysex_bytes(e.Block);
      // The block holds the whole message; a host block without its F0 holds what follows it.
      if (!message.empty() && message[0] == kind::kSysEx) message = message.subspan(1);
      out.delta(delta);
      out.status_breaking(kind::kSysEx);
      out.delta(static_cast<std::uint32_t>(message.size()));
      out.append(message);
      return true;
    }
    case kind::kSongPosition:
      out.delta(delta);
      out.status_breaking(k);
      out.byte(e.Data[0]);
      out.byte(e.Data[1]);
      return true;
    case kind::kSongSelect:
      out.delta(delta);
      out.status_breaking(k);
      out.byte(e.Data[0]);
      return true;
    case 0xF6:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
      out.delta(delta);
      out.status_breaking(k);
      return true;
    default:
      return false;
  }
}

}  // namespace

std::vector<std::uint8_t> encode_track(TMidiSong& song, int slot) {
  TMidiTrack* track = song.Tracks[slot];
  ChunkBuilder out;
  const std::uint8_t channel = track->Channel & 0x0F;
  if (slot == 0) {
    song_header_events(song, out);
  } else {
    const auto name = field_text(track->Name, sizeof track->Name);
    if (!name.empty()) {
      out.delta(0);
      out.text_meta(kind::kTrackName, name);
    }
    out.delta(0);
    out.channel_message(static_cast<std::uint8_t>(kind::kProgramChange | channel), track->Program, std::nullopt);
  }

  auto* bytes = reinterpret_cast<std::byte*>(track->Events);
  std::uint32_t previous = 0;
  for (std::uint32_t offset = 0; bytes != nullptr && offset + kEventSize <= track->Used; offset += kEventSize) {
    TMidiEvent e;
    std::memcpy(&e, bytes + offset, kEventSize);
    if (is_end_marker(e)) break;
    if (e.Kind == kind::kNoteOff) {
      e.Kind = kind::kNoteOn;
      e.Data[1] = 0;
      std::memcpy(bytes + offset, &e, kEventSize);
    }
    // An event earlier than the one before it (a host may append out of order) is written at
    // the same time instead of a delta that wraps around.
    const bool backwards = static_cast<std::int32_t>(e.Time - previous) < 0;
    const std::uint32_t delta = backwards ? 0 : e.Time - previous;
    if (event_bytes(e, channel, out, delta) && !backwards) previous = e.Time;
  }
  return out.finish();
}

bool write_smf(TMidiSong& song, const std::function<bool(std::span<const std::uint8_t>)>& write) {
  int chunks = 0;
  for (int slot = 0; slot < song.TrackCount; ++slot) chunks += song.Tracks[slot] != nullptr;
  // The header counts the chunks that follow, so a song with an empty slot still reads back.
  base::ByteWriter header;
  header.text("MThd");
  header.u32be(6);
  header.u16be(1);
  header.u16be(static_cast<std::uint16_t>(chunks));
  header.u16be(song.Division);
  if (!write(header.view())) return false;
  for (int slot = 0; slot < song.TrackCount; ++slot) {
    if (song.Tracks[slot] == nullptr) continue;
    if (!write(encode_track(song, slot))) return false;
  }
  return true;
}

}  // namespace orv::seqlib
