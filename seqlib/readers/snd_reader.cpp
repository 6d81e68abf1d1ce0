// The suite's own SND songs ("Z&QSND", little-endian) and the instrument bank file they name.
#include "model/append.h"
#include "model/kinds.h"
#include <base/byte_reader.h>
#include "readers/readers.h"

#include <algorithm>
#include <array>
#include <string>

namespace orv::seqlib {

namespace {

// Ten fixed bytes and a bank name of at most 76; the events start right behind them.
constexpr std::size_t kHeaderBytes = 86;
constexpr std::uint32_t kBankNamesOffset = 2056;
constexpr std::uint32_t kBankEntryBytes = 13;
constexpr std::uint32_t kBankEntries = 128;
constexpr std::uint32_t kPitClock = 1193180;  // the PC timer's input clock, which D divides
constexpr std::uint32_t kTicksPerUnit = 13;
constexpr std::uint16_t kEndTime = 0xFFFF;

// The top three bits of an event's type byte. The low five are the channel, so 0x72 is a note_on
// for channel 18.
enum class SndType : std::uint8_t { note_off = 0, program = 1, volume = 2, note_on = 3 };

using BankNames = std::array<std::string, kBankEntries>;

// Entry p: a length byte and up to 12 characters.
BankNames parse_bank(std::span<const std::uint8_t> names) {
  BankNames bank;
  for (std::uint32_t p = 0; p < kBankEntries; ++p) {
    const std::size_t at = std::size_t{p} * kBankEntryBytes;
    // When the data is short, the entries past its end stay empty strings.
    if (at >= names.size()) break;
    // Limited to the 12 characters an entry has room for and to the bytes left, so a large length
    // byte cannot read past the data.
    const std::size_t length = std::min<std::size_t>({names[at], kBankEntryBytes - 1, names.size() - at - 1});
    bank[p].assign(reinterpret_cast<const char*>(names.data()) + at + 1, length);
  }
  return bank;
}

// The smallest k of 1..4 with 2^k >= value, 4 when none is.
WORD power_of_two_at_least(unsigned value) {
  // A value of 4 gives 2 and 6 gives 3; 0 and 1 both give 1, the first k tried.
  for (WORD k = 1; k <= 4; ++k) {
    if ((1u << k) >= value) return k;
  }
  return 4;
}

}  // namespace

ReadResult read_snd(std::span<const std::uint8_t> image, TMidiSong& song, const ImageOrigin& origin) {
  // With 86 bytes present, the header fields below can be dereferenced without testing each
  // optional.
  if (image.size() < kHeaderBytes) return ReadResult::corrupt;
  base::ByteReader header(image, 6);
  const std::uint16_t divisor = *header.u16le();
  const std::uint8_t time_signature = *header.u8();
  const std::uint8_t bank_length = std::min<std::uint8_t>(*header.u8(), 76);
  const std::string bank_name(reinterpret_cast<const char*>(image.data()) + 10, bank_length);

  BankNames bank;
  // The bank is looked up in the song's own folder. Without a file name or a bank the names stay
  // empty, and the song is still read.
  if (origin.file_name != nullptr) {
    const std::string_view path = origin.file_name;
    set_text(song.Title, file_name_part(path));
    if (origin.read_part) {
      const std::string bank_path = std::string(folder_part(path)) + bank_name;
      if (auto names = origin.read_part(bank_path, kBankNamesOffset, kBankEntries * kBankEntryBytes)) bank = parse_bank(*names);
    }
  }

  song.Division = 48;
  // A divisor of 0 means 65536 to the PC timer.
  const std::uint32_t tempo = kPitClock / (divisor == 0 ? 65536u : divisor);
  // A divisor of 9943 gives 120 and a divisor of 0 gives 18. Divisors 1 to 18 would overflow the
  // 16-bit field and are capped.
  song.Tempo = static_cast<WORD>(std::min<std::uint32_t>(tempo, 0xFFFF));
  // The numerator goes in the high byte, the denominator's exponent in the low one: 0x34 becomes
  // 0x0302, three quarters.
  song.TimeSigA = static_cast<WORD>(((time_signature >> 4) << 8) | power_of_two_at_least(time_signature & 0x0F));
  song.TimeSigB = 0x1808;

  // The velocity for the next notes of each channel, 100 until a volume event changes it.
  std::array<std::uint8_t, 32> volume;
  volume.fill(100);
  std::array<std::uint8_t, 256> initial_program{};
  // The events end at the terminating time, or where the image ends.
  base::ByteReader in(image, kHeaderBytes);
  while (in.remaining() >= 4) {
    const std::uint16_t time = *in.u16le();
    const std::uint8_t type_channel = *in.u8();
    const std::uint8_t value = *in.u8();
    if (time == kEndTime) break;
    const std::uint8_t channel = type_channel & 0x1F;
    // Channels 16..31 get slots of their own (17..32), though the modulo below folds them onto
    // MIDI channels 0..15.
    const auto slot = static_cast<BYTE>(channel + 1);
    const std::uint32_t ticks = std::uint32_t{time} * kTicksPerUnit;
    TMidiEvent event;
    switch (static_cast<SndType>(type_channel >> 5)) {
      case SndType::note_on:
        event = make_event(ticks, kind::kNoteOn, value, volume[channel]);
        break;
      case SndType::note_off:
        event = make_event(ticks, kind::kNoteOn, value, 0);
        break;
      case SndType::program:
        if (time == 0) {
          // Not an event: it becomes the track's Program after the loop, and the last one at time
          // 0 wins.
          initial_program[slot] = value;
          continue;
        }
        event = make_event(ticks, kind::kProgramChange, value);
        break;
      case SndType::volume:
        // Volumes run 0..63; anything above is held at full velocity.
        volume[channel] = static_cast<std::uint8_t>(std::min(value * 127 / 63, 127));
        continue;
      default:
        continue;  // types 4..7 carry nothing
    }
    append_event(song, slot, static_cast<BYTE>(channel % 16), event);
  }

  for (int slot = 1; slot < 256; ++slot) {
    TMidiTrack* track = song.Tracks[slot];
    if (track == nullptr) continue;
    track->Program = initial_program[slot];
    // Programs 128..255 have no bank entry, so the name is left as it is.
    if (track->Program < kBankEntries) set_text(track->Name, bank[track->Program]);
  }
  return ReadResult::ok;
}

}  // namespace orv::seqlib
