// ROL songs: an FM composition format of 9 or 11 voices, each with its own note, instrument,
// volume and pitch lists (little-endian, 32-bit IEEE floats).
#include "model/append.h"
#include "model/kinds.h"
#include <base/byte_reader.h>
#include "readers/readers.h"

#include <bit>
#include <cmath>
#include <string_view>

namespace orv::seqlib {

namespace {

constexpr std::size_t kTicksPerBeatAt = 44;
constexpr std::size_t kBeatsPerMeasureAt = 46;
constexpr std::size_t kModeAt = 53;
constexpr std::size_t kTempoAt = 197;
constexpr std::size_t kTempoEventsAt = 203;
constexpr std::size_t kHeaderBytes = kTempoEventsAt;
constexpr std::size_t kTrackNameBytes = 15;
constexpr std::size_t kTempoEventBytes = 6;
constexpr std::size_t kInstrumentEventBytes = 14;
constexpr std::size_t kInstrumentNameBytes = 9;
constexpr std::size_t kVolumeEventBytes = 6;
constexpr std::size_t kPitchEventBytes = 6;
constexpr std::uint32_t kTickScale = 12;
constexpr BYTE kVelocity = 100;

WORD power_of_two_at_least(unsigned value) {
  for (WORD k = 1; k <= 4; ++k) {
    if ((1u << k) >= value) return k;
  }
  return 4;
}

WORD rounded_tempo(float bpm) {
  // A tempo that is no number or rounds to nothing would stop the clock: such songs play at 120.
  if (!std::isfinite(bpm) || bpm < 0.5f) return 120;
  if (bpm >= 65535.0f) return 0xFFFF;
  return static_cast<WORD>(std::lround(bpm));
}

// Reads one voice; returns false where the image ends inside it.
bool read_voice(base::ByteReader& in, TMidiSong& song, int voice) {
  const auto slot = static_cast<BYTE>(voice);
  const auto channel = static_cast<BYTE>(voice - 1);
  if (!in.skip(kTrackNameBytes)) return false;
  const auto total = in.u16le();
  if (!total) return false;
  std::uint32_t time = 0;
  while (time < *total) {
    const auto note = in.u16le();
    const auto duration = in.u16le();
    if (!note || !duration) return false;
    if (*note != 0) {
      const auto key = static_cast<BYTE>(*note);
      const TMidiEvent on = make_event(time * kTickScale, kind::kNoteOn, key, kVelocity);
      const TMidiEvent off = make_event((time + *duration) * kTickScale, kind::kNoteOn, key, 0);
      append_event(song, slot, channel, on);
      append_event(song, slot, channel, off);
    }
    time += *duration;
  }

  if (!in.skip(kTrackNameBytes)) return false;
  const auto instruments = in.u16le();
  if (!instruments) return false;
  std::uint32_t instrument_time = 0;
  for (unsigned i = 0; i < *instruments; ++i) {
    const auto at = in.u16le();
    const auto name = in.take(kInstrumentNameBytes);
    if (!at || !name || !in.skip(kInstrumentEventBytes - 2 - kInstrumentNameBytes)) return false;
    instrument_time += *at;
    if (instrument_time == 0 && song.Tracks[slot] != nullptr) {
      // The name is NUL-terminated within its 9 bytes; one that is not keeps all 9.
      set_text(song.Tracks[slot]->Name, text_at(*name, 0));
    }
  }

  for (const std::size_t event_bytes : {kVolumeEventBytes, kPitchEventBytes}) {
    if (!in.skip(kTrackNameBytes)) return false;
    const auto count = in.u16le();
    if (!count || !in.skip(std::size_t{*count} * event_bytes)) return false;
  }
  return true;
}

}  // namespace

ReadResult read_rol(std::span<const std::uint8_t> image, TMidiSong& song, const ImageOrigin& origin) {
  if (image.size() < kHeaderBytes) return ReadResult::corrupt;
  if (origin.file_name != nullptr) set_text(song.Title, file_name_part(origin.file_name));

  const std::uint16_t ticks_per_beat = *base::le16_at(image, kTicksPerBeatAt);
  const std::uint16_t beats_per_measure = *base::le16_at(image, kBeatsPerMeasureAt);
  const int voices = image[kModeAt] != 0 ? 9 : 11;
  const float tempo = std::bit_cast<float>(*base::le32_at(image, kTempoAt));
  const std::uint16_t tempo_events = *base::le16_at(image, kTempoEventsAt - 2);

  song.Division = static_cast<WORD>((ticks_per_beat * kTickScale) & 0x3FFF);
  song.Tempo = rounded_tempo(tempo);
  song.TimeSigA = static_cast<WORD>((beats_per_measure << 8) + power_of_two_at_least(ticks_per_beat));
  song.TimeSigB = 0x1808;

  // A song cut short keeps the voices read up to the cut.
  base::ByteReader in(image, kTempoEventsAt);
  if (!in.skip(std::size_t{tempo_events} * kTempoEventBytes)) return ReadResult::ok;
  for (int voice = 1; voice <= voices; ++voice) {
    if (!read_voice(in, song, voice)) break;
  }
  return ReadResult::ok;
}

}  // namespace orv::seqlib
