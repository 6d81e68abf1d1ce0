#include "synth/voices.h"

#include <algorithm>

#include "wavetable/collection.h"
#include "wavetable/needs.h"

namespace orv::seqlib::synth {

namespace {

// Root frequency * output rate div recording rate, in 16 bits. Zero (a root key above 119, or
// a recording rate far above the output's) would never step the sample: such a sample is unusable.
std::uint16_t divisor_for(std::uint8_t root_key, std::uint32_t output_rate, std::uint32_t recording_rate) {
  if (recording_rate == 0) return 0;
  return static_cast<std::uint16_t>(static_cast<std::uint64_t>(frequency_of(root_key)) * output_rate / recording_rate);
}

// A loop that starts outside the sample would read past its data: it is taken as no loop.
std::uint16_t checked_loop_start(std::uint16_t loop_start, std::uint16_t length) {
  return loop_start != MIDI_NOLOOP && loop_start >= length ? MIDI_NOLOOP : loop_start;
}

}  // namespace

void Voices::configure(std::uint32_t sample_rate_hz, int voice_count) {
  sample_rate_ = sample_rate_hz;
  count_ = std::clamp(voice_count, 1, kMaxVoices);
}

void Voices::clear() {
  silence();
  programs_.fill(0);
}

void Voices::silence() {
  voice_.fill(TSynthVoice{});
  for (auto& keys : key_map_) keys.fill(kNoVoice);
}

int Voices::choose_voice() const {
  for (int i = 0; i < count_; ++i) {
    if (voice_[i].Step == 0) return i;
  }
  // All busy: the oldest note; of equally old ones the later in the list.
  int chosen = 0;
  for (int i = 1; i < count_; ++i) {
    if (voice_[i].StartTime <= voice_[chosen].StartTime) chosen = i;
  }
  return chosen;
}

void Voices::note_on(const TSampleCollection* samples, const NoteOn& note) {
  const int chosen = choose_voice();
  const int instrument = wavetable::instrument_of(note.channel, note.key, programs_[note.channel & 15]);
  const TWaveSample* sample = samples != nullptr ? samples->Sample(instrument) : nullptr;
  if (sample == nullptr || sample->Length == 0 || sample->Data == nullptr) return;
  const std::uint16_t divisor = divisor_for(sample->RootKey, sample_rate_, sample->SampleRate);
  if (divisor == 0) return;

  key_map_[note.channel & 15][note.key & 127] = static_cast<std::uint8_t>(chosen);
  TSynthVoice& v = voice_[chosen];
  v.Divisor = divisor;
  // Drum sounds play at their recorded pitch.
  v.Step = static_cast<std::uint16_t>(note.channel == wavetable::kDrumChannel ? frequency_of(sample->RootKey)
                                                                              : frequency_of(note.key));
  v.Phase = static_cast<std::int16_t>(v.Step - v.Divisor);
  std::uint32_t volume = note.velocity;
  if (note.track_volume != 100) volume = std::min<std::uint32_t>(note.track_volume * volume / 100, 127);
  v.Volume = static_cast<std::int16_t>(volume);
  v.Data = sample->Data;
  v.Length = sample->Length;
  v.LoopStart = checked_loop_start(sample->LoopStart, sample->Length);
  v.LoopEnd = sample->LoopEnd;
  v.Index = 0;
  v.Output = 0;
  v.StartTime = note.position;
}

void Voices::note_off(std::uint8_t channel, std::uint8_t key) {
  std::uint8_t& mapped = key_map_[channel & 15][key & 127];
  const std::uint8_t v = mapped;
  mapped = kNoVoice;
  // A voice without a loop end is not cut off: it plays its sample to the end.
  if (v < kMaxVoices && voice_[v].LoopEnd != MIDI_NOLOOP) voice_[v].Step = 0;
}

void Voices::release_loops() {
  for (auto& v : voice_) {
    if (v.Length != 0) {
      v.LoopStart = MIDI_NOLOOP;
      v.LoopEnd = MIDI_NOLOOP;
    }
  }
}

void Voices::retune(int index, std::uint32_t sample_rate_hz, std::uint8_t root_key, std::uint16_t loop_start,
                    std::uint16_t loop_end) {
  if (index < 0 || index >= kMaxVoices) return;
  TSynthVoice& v = voice_[index];
  if (v.Length == 0) return;
  const std::uint16_t divisor = divisor_for(root_key, sample_rate_, sample_rate_hz);
  if (divisor == 0) return;
  v.Divisor = divisor;
  v.LoopStart = checked_loop_start(loop_start, v.Length);
  v.LoopEnd = loop_end;
}

bool Voices::all_free() const {
  for (int i = 0; i < count_; ++i) {
    if (voice_[i].Step != 0) return false;
  }
  return true;
}

bool Voices::any_looping() const {
  for (int i = 0; i < count_; ++i) {
    if (voice_[i].Step != 0 && voice_[i].LoopStart != MIDI_NOLOOP) return true;
  }
  return false;
}

}  // namespace orv::seqlib::synth
