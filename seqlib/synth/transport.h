// The song side of the synthesis: where each track stands, the tick clock stepped once per output
// sample, and the dispatch of due events to the voices.
#pragma once

#include <seqlib/seqlib.h>

#include <array>
#include <cstdint>

#include "synth/voices.h"

namespace orv::seqlib {
class TSampleCollection;
}

namespace orv::seqlib::synth {

inline constexpr int kMaxTracks = 128;
inline constexpr std::uint32_t kNothingDue = 0x7FFFFFFF;

class Transport {
 public:
  // Points every track at its first event and takes the tick rate from the song header. Tracks
  // past the first 128 are not played.
  void start(TMidiSong* song, HWND notify, std::uint32_t sample_rate_hz, bool loop, std::uint8_t solo);
  // Back to the start of the song, for a song that repeats.
  void restart();
  // Chases program changes and tempo up to `position` (the voices are silenced) and stands there.
  void seek(std::uint32_t position, Voices& voices);

  // One output sample's worth of song: the due events, then one step of the tick clock.
  void before_sample(Voices& voices, const TSampleCollection* samples) {
    if (static_cast<std::int32_t>(next_time_) <= static_cast<std::int32_t>(position_)) dispatch(voices, samples);
  }
  void after_sample() {
    accumulator_ -= static_cast<std::int32_t>(ticks_per_second_);
    while (accumulator_ < 0) {
      accumulator_ += static_cast<std::int32_t>(clocks_per_second_);
      ++position_;
    }
  }

  // Every track has reached its end marker (or no further event is to be played).
  bool tracks_ended() const;
  // Nothing more is dispatched: the song ends when the voices fall silent.
  void stop_events();

  bool loop() const { return loop_; }
  void set_loop(bool loop) { loop_ = loop; }
  std::uint32_t position() const { return position_; }
  std::uint32_t ticks_per_second() const { return ticks_per_second_; }
  TMidiSong* song() const { return song_; }
  HWND notify_window() const { return notify_; }

 private:
  void dispatch(Voices& voices, const TSampleCollection* samples);
  void handle(const TMidiTrack& track, const TMidiEvent& e, Voices& voices, const TSampleCollection* samples);
  void set_tempo(const TMidiEvent& e);
  void reset_clock();
  int playable_tracks() const;
  bool plays(int slot) const { return solo_ == 0 || slot == solo_; }

  TMidiSong* song_ = nullptr;
  HWND notify_ = nullptr;
  std::array<const TMidiEvent*, kMaxTracks> current_{};
  std::array<bool, kChannels> program_pending_{};
  std::uint32_t position_ = 0;
  std::uint32_t next_time_ = 0;
  std::uint32_t ticks_per_second_ = 0;
  std::uint32_t clocks_per_second_ = 0;
  std::int32_t accumulator_ = 0;
  bool loop_ = false;
  std::uint8_t solo_ = 0;
};

}  // namespace orv::seqlib::synth
