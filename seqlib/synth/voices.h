// The voices of the synthesis: which sample each plays, at what pitch and volume, and the mix
// of all of them into one value per output sample.
//
// Plain integer arithmetic: a voice holds the nearest earlier sample (no interpolation), steps
// through its data by an error term (Phase, Step, Divisor) and recomputes its output only when
// its index moves.
#pragma once

#include <seqlib/seqlib.h>

#include <array>
#include <cstdint>

#include "synth/frequency.h"

namespace orv::seqlib {
class TSampleCollection;
}

namespace orv::seqlib::synth {

inline constexpr int kMaxVoices = 32;
inline constexpr int kChannels = 16;
inline constexpr int kKeys = 128;
inline constexpr std::uint8_t kNoVoice = 255;

struct TSynthVoice {
  std::int16_t Volume = 0;      // note velocity after track scaling, 0..127
  std::uint16_t Step = 0;       // frequency of the note in Hz; 0 = voice free
  std::uint16_t Divisor = 0;    // root frequency of the sample * output rate div the sample's rate
  std::int16_t Phase = 0;       // error term of the sample stepping
  std::uint16_t Length = 0;     // sample bytes
  std::uint16_t Index = 0;      // current sample index
  std::uint16_t LoopStart = MIDI_NOLOOP;
  std::uint16_t LoopEnd = MIDI_NOLOOP;
  std::int16_t Output = 0;      // current output value, -128..127
  const BYTE* Data = nullptr;
  std::uint32_t StartTime = 0;  // song position at which the note started
};

// What a note on needs beyond the event.
struct NoteOn {
  std::uint8_t channel = 0;
  std::uint8_t key = 0;
  std::uint8_t velocity = 0;
  std::uint16_t track_volume = 100;  // percent
  std::uint32_t position = 0;
};

class Voices {
 public:
  // `voice_count` 1..32 (0 is raised to 1: the mix divides by it).
  void configure(std::uint32_t sample_rate_hz, int voice_count);
  int count() const { return count_; }
  std::uint32_t sample_rate() const { return sample_rate_; }

  // Every voice free, every key unmapped, every channel on program 0.
  void clear();
  // Every voice free and every key unmapped; the channels keep their programs.
  void silence();

  void set_program(std::uint8_t channel, std::uint8_t program) { programs_[channel & 15] = program; }
  std::uint8_t program(std::uint8_t channel) const { return programs_[channel & 15]; }

  void note_on(const TSampleCollection* samples, const NoteOn& note);
  void note_off(std::uint8_t channel, std::uint8_t key);

  // Every sounding voice plays its sample to the end and stops.
  void release_loops();
  // MIDI_SETINSTRUMENTDATA on voice `index`: new tuning and loop points when it sounds.
  void retune(int index, std::uint32_t sample_rate_hz, std::uint8_t root_key, std::uint16_t loop_start,
              std::uint16_t loop_end);

  bool all_free() const;
  // True when a voice still plays that no note off can end and no sample end stops: its loop
  // repeats for ever.
  bool any_looping() const;

  // The sum of the outputs of voices 0..count-1, then each voice steps to the next output sample.
  int mix() {
    int sum = 0;
    for (int i = 0; i < count_; ++i) {
      TSynthVoice& v = voice_[i];
      if (v.Step == 0) continue;
      sum += v.Output;
      auto phase = static_cast<std::int16_t>(v.Phase - v.Step);
      if (phase < 0) advance(v, phase);
      v.Phase = phase;
    }
    return sum;
  }

  const TSynthVoice& voice(int index) const { return voice_[index]; }
  std::uint8_t key_map(std::uint8_t channel, std::uint8_t key) const { return key_map_[channel & 15][key & 127]; }

 private:
  static void advance(TSynthVoice& v, std::int16_t& phase) {
    std::uint32_t index = v.Index;  // wide, so that a big step cannot wrap past the sample's end
    do {
      ++index;
      phase = static_cast<std::int16_t>(phase + v.Divisor);
    } while (phase < 0);
    if (index > v.LoopEnd || index >= v.Length) {
      if (v.LoopStart == MIDI_NOLOOP) {
        v.Step = 0;
        return;
      }
      index = v.LoopStart;
    }
    v.Index = static_cast<std::uint16_t>(index);
    v.Output = static_cast<std::int16_t>((v.Volume * (v.Data[index] - 128)) >> 7);
  }

  int choose_voice() const;

  std::array<TSynthVoice, kMaxVoices> voice_{};
  std::array<std::array<std::uint8_t, kKeys>, kChannels> key_map_{};
  std::array<std::uint8_t, kChannels> programs_{};
  std::uint32_t sample_rate_ = 22050;
  int count_ = 1;
};

}  // namespace orv::seqlib::synth
