// The Standard MIDI File event parser: delta times and events of one source track into the song.
// The Standard MIDI File reader runs it once per track chunk, the CMF reader on its music data.
#pragma once

#include <seqlib/seqlib.h>

#include <array>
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
  SmfEventParser(TMidiSong& song, Routing routing, std::uint8_t source_count);

  // Parses events up to the end-of-track meta event. A track whose data ends early (or breaks
  // off in a malformed event) keeps the events read before that point.
  void parse_track(std::span<const std::uint8_t> events, std::uint8_t source);

  // Gives every track its initial program and the name its source track carried, creating a
  // track for a name whose source track had no events.
  void apply_programs_and_names();

 private:
  void route_channel_message(std::uint32_t time, std::uint8_t kind, std::uint8_t d1, std::uint8_t d2,
                             std::uint8_t channel, std::uint8_t source);
  void add_to_source(TMidiEvent event, std::uint8_t source);
  void add_to_slot(TMidiEvent event, std::uint8_t slot);
  // Returns false at the end of the track.
  bool meta_event(std::uint8_t type, std::span<const std::uint8_t> data, std::uint32_t now, std::uint8_t source);

  TMidiSong& song_;
  Routing routing_;
  std::uint8_t source_count_;
  std::uint8_t running_status_ = 0;  // 0: none seen yet
  std::array<std::uint8_t, 256> initial_program_{};
  std::array<std::optional<std::string>, 256> track_name_{};
};

}  // namespace orv::seqlib
