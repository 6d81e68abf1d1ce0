// The Standard MIDI File event parser: delta times and events of one source track into the song.
// The Standard MIDI File reader runs it once per track chunk, the CMF reader on its music data.
#pragma once

#include <seqlib/seqlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace orv::seqlib {

enum class Routing {
  by_channel,  // a channel message goes to slot channel + 1; everything else to slot 0
  by_track,    // a channel message goes to its source track's slot, or to N + channel when
               // that track already plays another channel
};

class SmfEventParser {
 public:
  // The song's Division must be set: above 240 it is halved here, and every time with it.
  SmfEventParser(TMidiSong& song, Routing routing, std::uint8_t source_count);

  // Parses events up to the end-of-track meta event. A track whose data ends early (or breaks
  // off in a malformed event) keeps the events read before that point.
  void parse_track(std::span<const std::uint8_t> events, std::uint8_t source);

  // Gives every track its initial program and the name its source track carried, creating a
  // track for a name whose source track had no events.
  void apply_programs_and_names();

 private:
  [[gnu::always_inline]] void route_channel_message(std::uint32_t time, std::uint8_t kind, std::uint8_t d1, std::uint8_t d2,
                             std::uint8_t channel, std::uint8_t source);
  void add_to_source(TMidiEvent event, std::uint8_t source);
  void add_to_slot(TMidiEvent event, std::uint8_t slot);
  void parse_events(std::span<const std::uint8_t> events, std::uint8_t source);
  // Returns false at the end of the track.
  bool meta_event(std::uint8_t type, std::span<const std::uint8_t> data, std::uint32_t now, std::uint8_t source);

  // Appending a channel message with the track's counters held here rather than in the packed
  // record, which would be reloaded and stored again for every event. The records are brought
  // up to date (flush) before anything else looks at the song.
  struct Cursor {
    std::byte* events = nullptr;
    DWORD used = 0;
    DWORD allocated = 0;
    BYTE channel = 0;
    bool live = false;
  };
  [[gnu::always_inline]] bool append_channel_message(std::uint8_t slot, std::uint8_t channel, std::uint32_t time, std::uint8_t kind,
                              std::uint8_t d1, std::uint8_t d2);
  void flush();

  std::array<Cursor, 256> cursors_{};
  std::array<std::uint8_t, 256> live_slots_{};
  int live_count_ = 0;

  TMidiSong& song_;
  Routing routing_;
  std::uint8_t source_count_;
  std::uint8_t running_status_ = 0;  // 0: none seen yet
  int time_shift_ = 0;
  std::array<std::uint8_t, 256> initial_program_{};
  std::array<std::optional<std::string>, 256> track_name_{};
};

}  // namespace orv::seqlib
