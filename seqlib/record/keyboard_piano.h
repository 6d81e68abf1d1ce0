// The computer keyboard played as a small piano: which key of the main block plays which note,
// and the keypad's program entry and the cursor keys' transposition.
#pragma once

#include <cstdint>
#include <optional>

namespace orv::seqlib::record {

inline constexpr int kNoNote = -1;

// The note of a key of the main block by its scan code (not extended); kNoNote for none.
int piano_key(std::uint8_t scan_code);

// What Page Up, Page Down, Up and Down make of a transposition: steps of an octave or a semitone
// within -48..48, wrapping to the other end.
enum class TransposeKey { octave_up, octave_down, semitone_up, semitone_down };
int transpose_after(int transpose, TransposeKey key);

// A program typed as three keypad digits.
class DigitEntry {
 public:
  // The program (limited to 127) once the third digit is typed; the next digit starts a new entry.
  std::optional<std::uint8_t> add(int digit);
  void restart() { count_ = 0; }

 private:
  int value_ = 0;
  int count_ = 0;
};

}  // namespace orv::seqlib::record
