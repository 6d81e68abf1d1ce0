#include "record/keyboard_piano.h"

#include <algorithm>
#include <array>

namespace orv::seqlib::record {

namespace {

// Scan codes 0x00..0x35: the digit row from 0x02, the letter rows from 0x10, 0x1E and 0x2C. The
// rows are staggered like the black and white keys of two octaves and a half.
constexpr std::array<std::int8_t, 0x36> kNotes = [] {
  std::array<std::int8_t, 0x36> notes{};
  notes.fill(kNoNote);
  constexpr std::int8_t digits[] = {44, 46, -1, 49, 51, -1, 54, 56, 58, -1, 61, 63};
  constexpr std::int8_t upper[] = {45, 47, 48, 50, 52, 53, 55, 57, 59, 60, 62, 64};
  constexpr std::int8_t middle[] = {56, 58, -1, 61, 63, -1, 66, 68, 70, -1, 73, 75};
  constexpr std::int8_t lower[] = {57, 59, 60, 62, 64, 65, 67, 69, 71, 70};
  for (int i = 0; i < 12; ++i) {
    notes[0x02 + i] = digits[i];
    notes[0x10 + i] = upper[i];
    notes[0x1E + i] = middle[i];
  }
  for (int i = 0; i < 10; ++i) notes[0x2C + i] = lower[i];
  return notes;
}();

}  // namespace

int piano_key(std::uint8_t scan_code) { return scan_code < kNotes.size() ? kNotes[scan_code] : kNoNote; }

int transpose_after(int transpose, TransposeKey key) {
  switch (key) {
    case TransposeKey::octave_up:
      if (transpose <= 36) return transpose + 12;
      return transpose < 48 ? 48 : -48;
    case TransposeKey::octave_down:
      if (transpose >= -36) return transpose - 12;
      return transpose > -48 ? -48 : 48;
    case TransposeKey::semitone_up: return transpose <= 47 ? transpose + 1 : -48;
    case TransposeKey::semitone_down: return transpose >= -47 ? transpose - 1 : 48;
  }
  return transpose;
}

std::optional<std::uint8_t> DigitEntry::add(int digit) {
  if (count_ == 0) value_ = 0;
  value_ = value_ * 10 + digit;
  if (++count_ < 3) return std::nullopt;
  count_ = 0;
  return static_cast<std::uint8_t>(std::min(value_, 127));
}

}  // namespace orv::seqlib::record
