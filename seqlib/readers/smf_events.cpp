#include "readers/smf_events.h"

#include "model/data_block.h"
#include "model/append.h"
#include "model/kinds.h"
#include <base/byte_reader.h>
#include "readers/reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace orv::seqlib {

namespace {

// Meta events this long are skipped whole: their length would not fit the one-byte length the
// writer uses, and no text field can take them.
constexpr std::size_t kMaxMetaLength = 128;

std::string_view as_text(std::span<const std::uint8_t> data) {
  return {reinterpret_cast<const char*>(data.data()), data.size()};
}

std::uint8_t data_bytes_of(std::uint8_t channel_kind) {
  return channel_kind == kind::kProgramChange || channel_kind == kind::kChannelPressure ? 1 : 2;
}

}  // namespace

SmfEventParser::SmfEventParser(TMidiSong& song, Routing routing, std::uint8_t source_count)
    : song_(song), routing_(routing), source_count_(source_count) {
  // Divisions above 240 are halved until they fit; the event times are halved with them here,
  // as they are stored, instead of in a second pass over every event.
  while (song_.Division > 240) {
    song_.Division /= 2;
    ++time_shift_;
  }
}

void SmfEventParser::add_to_slot(TMidiEvent event, std::uint8_t slot) {
  if (!append_event(song_, slot, MIDI_NOCHANNEL, event)) MIDI_DELETEEVENTDATA(&event);
}

void SmfEventParser::add_to_source(TMidiEvent event, std::uint8_t source) {
  add_to_slot(event, routing_ == Routing::by_channel ? 0 : source);
}

inline bool SmfEventParser::append_channel_message(std::uint8_t slot, std::uint8_t channel, std::uint32_t time,
                                            std::uint8_t kind, std::uint8_t d1, std::uint8_t d2) {
  Cursor& c = cursors_[slot];
  if (!c.live) {
    TMidiTrack* track = song_.Tracks[slot];
    if (track == nullptr || track->Events == nullptr) {
      return append_short_event(song_, slot, channel, time, kind, d1, d2);
    }
    c = Cursor{reinterpret_cast<std::byte*>(track->Events), track->Used, track->Allocated, track->Channel, true};
    live_slots_[live_count_++] = slot;
  }
  if (c.channel != MIDI_NOCHANNEL && channel != MIDI_NOCHANNEL && c.channel != channel) return false;
  if (c.used + kEventSize >= c.allocated) {
    // The block must grow: the model's own append does that, from an up-to-date record.
    flush();
    return append_short_event(song_, slot, channel, time, kind, d1, d2);
  }
  store_short_event(c.events + c.used, time, kind, d1, d2);
  c.used += kEventSize;
  if (channel != MIDI_NOCHANNEL) c.channel = channel;
  return true;
}

void SmfEventParser::flush() {
  for (int i = 0; i < live_count_; ++i) {
    Cursor& c = cursors_[live_slots_[i]];
    TMidiTrack* track = song_.Tracks[live_slots_[i]];
    track->Used = c.used;
    track->Channel = c.channel;
    c.live = false;
  }
  live_count_ = 0;
}

inline void SmfEventParser::route_channel_message(std::uint32_t time, std::uint8_t kind, std::uint8_t d1, std::uint8_t d2,
                                           std::uint8_t channel, std::uint8_t source) {
  if (routing_ == Routing::by_channel) {
    append_channel_message(static_cast<std::uint8_t>(channel + 1), channel, time, kind, d1, d2);
    return;
  }
  if (append_channel_message(source, channel, time, kind, d1, d2)) return;
  // The slot numbers wrap: with more than 240 source tracks a spill slot may be taken by another
  // channel, and the message is then lost.
  append_channel_message(static_cast<std::uint8_t>(source_count_ + channel), channel, time, kind, d1, d2);
}

bool SmfEventParser::meta_event(std::uint8_t type, std::span<const std::uint8_t> data, std::uint32_t now,
                                std::uint8_t source) {
  const bool song_header = now == 0 && source == 0;
  const std::uint32_t stamp = now >> time_shift_;
  switch (type) {
    case kind::kSequenceNumber:
      add_to_source(make_event(stamp, kind::kSequenceNumber, data.size() > 1 ? data[1] : 0, data.empty() ? 0 : data[0]),
                    source);
      break;
    case kind::kText:
    case kind::kTrackName:
      if (now != 0) break;
      if (source == 0) {
        set_text(song_.Title, as_text(data));
      } else {
        track_name_[source] = std::string(as_text(data));
      }
      break;
    case kind::kCopyright:
      if (song_header) set_text(song_.Notice, as_text(data));
      break;
    case kind::kInstrumentName:
    case kind::kLyric:
    case kind::kMarker:
    case kind::kCuePoint:
      if (char* text = data::new_text(as_text(data))) add_to_source(make_block_event(stamp, type, text), source);
      break;
    case kind::kWavetableName:
      if (song_header) set_text(song_.WavetableName, as_text(data));
      break;
    case kind::kEndOfTrack:
      return false;
    case kind::kTempo: {
      if (data.size() < 3) break;
      if (song_header) {
        const std::uint32_t us_per_quarter = (data[0] << 16) | (data[1] << 8) | data[2];
        // A zero tempo would divide by zero; faster than 65535 per minute does not fit the field.
        if (us_per_quarter != 0) song_.Tempo = static_cast<WORD>(std::min<std::uint32_t>(60000000 / us_per_quarter, 0xFFFF));
      } else {
        // Slot 0 is not repositioned on a seek, so tempo changes of the first track live elsewhere.
        add_to_slot(make_event(stamp, kind::kTempo, data[0], data[1], data[2]), source > 0 ? source : source_count_);
      }
      break;
    }
    case kind::kSmpteOffset:
      if (data.size() < kSmpteBytes) break;
      if (std::uint8_t* block = data::new_smpte(data)) add_to_source(make_block_event(stamp, kind::kSmpteOffset, block), source);
      break;
    case kind::kTimeSignature:
      if (data.size() < 4) break;
      if (song_header) {
        song_.TimeSigA = *base::be16_at(data, 0);
        song_.TimeSigB = *base::be16_at(data, 2);
      } else {
        add_to_source(make_event(stamp, kind::kTimeSignature, data[0], data[1], data[2], data[3]), source);
      }
      break;
    case kind::kKeySignature:
      if (data.size() < 2) break;
      add_to_source(make_event(stamp, kind::kKeySignature, data[0], data[1]), source);
      break;
    default:
      break;
  }
  return true;
}

void SmfEventParser::parse_track(std::span<const std::uint8_t> events, std::uint8_t source) {
  parse_events(events, source);
  flush();
}

void SmfEventParser::parse_events(std::span<const std::uint8_t> events, std::uint8_t source) {
  // Channel messages are nearly all of a song: they are read straight off the bytes, the rare
  // events through the checked reader.
  const std::uint8_t* const begin = events.data();
  const std::uint8_t* const end = begin + events.size();
  const std::uint8_t* p = begin;
  std::uint32_t now = 0;
  for (;;) {
    std::uint32_t delta = 0;
    if (end - p >= 3 && (p[0] & p[1] & 0x80) == 0) {
      // One or two bytes, the usual deltas, without a branch on which it is.
      const unsigned two = p[0] >> 7;
      delta = two ? ((p[0] & 0x7Fu) << 7) | p[1] : p[0];
      p += 1 + two;
    } else {
      for (int groups = 0;; ++groups) {
        if (p == end || groups == 4) return;  // cut off, or longer than a quantity may be
        const std::uint8_t b = *p++;
        delta = (delta << 7) | (b & 0x7F);
        if ((b & 0x80) == 0) break;
      }
    }
    if (p == end) return;
    // Times are 32-bit and 0xFFFFFFFF marks a track's end: a track whose times would reach it
    // (or wrap past it) is read up to there, like any other damage inside a track.
    if (delta >= 0xFFFFFFFFu - now) return;
    now += delta;
    const std::uint8_t byte = *p++;

    if (byte < 0xF0) {
      const bool running = byte < 0x80;
      // A data byte with no status before it to repeat: the track cannot be read on from here.
      if (running && running_status_ == 0) return;
      if (!running) running_status_ = byte;
      const std::uint8_t channel_kind = running_status_ & 0xF0;
      const std::uint8_t channel = running_status_ & 0x0F;
      std::uint8_t d1 = byte;
      if (!running) {
        if (p == end) return;
        d1 = *p++;
      }
      std::uint8_t d2 = 0;
      if (data_bytes_of(channel_kind) == 2) {
        if (p == end) return;
        d2 = *p++;
      }
      // A program change at the very start is the track's initial program, unless it came with
      // running status: then it stays an ordinary event.
      if (!running && channel_kind == kind::kProgramChange && now == 0) {
        initial_program_[routing_ == Routing::by_channel ? channel + 1 : source] = d1;
        continue;
      }
      route_channel_message(now >> time_shift_, channel_kind, d1, d2, channel, source);
      continue;
    }

    flush();
    base::ByteReader in(events, static_cast<std::size_t>(p - begin));
    switch (byte) {
      case kind::kSysEx: {
        const auto length = in.vlq();
        if (!length) return;
        const auto body = in.take(*length);
        if (!body) return;
        // Stored as the complete message, F0 included, so that it can be sent and written as it is.
        if (std::uint8_t* block = data::new_sysex_after_status(*body)) {
          add_to_source(make_block_event(now >> time_shift_, kind::kSysEx, block), source);
        }
        break;
      }
      case kind::kSysExEscape: {
        const auto length = in.vlq();
        if (!length || !in.skip(*length)) return;
        break;
      }
      case kind::kMeta: {
        const auto type = in.u8();
        const auto length = in.vlq();
        if (!type || !length) return;
        const auto data = in.take(*length);
        if (!data) return;
        if (*length < kMaxMetaLength && !meta_event(*type, *data, now, source)) return;
        break;
      }
      default: {
        // System common and real-time messages.
        TMidiEvent e = make_event(now >> time_shift_, byte);
        const int data_count = byte == kind::kSongPosition ? 2 : byte == kind::kSongSelect ? 1 : 0;
        for (int i = 0; i < data_count; ++i) {
          const auto d = in.u8();
          if (!d) return;
          e.Data[i] = *d;
        }
        add_to_source(e, source);
        break;
      }
    }
    p = begin + in.position();
  }
}

void SmfEventParser::apply_programs_and_names() {
  for (int slot = 1; slot < 256; ++slot) {
    TMidiTrack* track = song_.Tracks[slot];
    const auto& name = track_name_[slot];
    if (track == nullptr) {
      if (!name) continue;
      const TMidiEvent end = end_marker();
      if (!append_event(song_, static_cast<BYTE>(slot), 0, end)) continue;
      track = song_.Tracks[slot];
    }
    track->Program = initial_program_[slot];
    if (name) set_text(track->Name, *name);
  }
}

}  // namespace orv::seqlib
