// The FLM film format as bytes: the header, the command codes and the keyboard codes. Shared by
// the player, the film compiler and the decompiler, so the three agree on one table.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orv::animlib::flm {

inline constexpr char kSignature[] = "Z&QFLM";  // 6 bytes, no terminator in the file
inline constexpr std::size_t kSignatureBytes = 6;
inline constexpr std::size_t kHeaderBytes = 43;  // the first command starts here
inline constexpr int kFrameWidth = 320;
inline constexpr int kFrameHeight = 200;
inline constexpr int kLabels = 64;
inline constexpr std::size_t kPaletteBytes = 768;  // 256 x (red, green, blue), each 0..63

// Every command starts with its code and a 16-bit word W (a body length for some codes).
enum Opcode : std::uint8_t {
  kEnd = 0,
  kSetPalette = 1,
  kSkip = 2,
  kFill = 3,
  kPush = 4,
  kFadeIn = 5,
  kFadeOut = 6,
  kRotateDown = 7,
  kWipe = 8,
  kPictureRaw = 9,
  kSong = 10,
  kSample = 11,
  kPicturePixels = 12,
  kSpeed = 13,
  kBlackPalette = 14,
  kPictureRuns = 15,
  kShake = 16,
  kLabel = 17,
  kLoop = 18,
  kStopSong = 19,
  kWait = 20,
  kNothing = 21,
  kFadeFromColour = 22,
  kFadeToColour = 23,
  kCover = 24,
  kSetEntry = 25,
  kRotateUp = 26,
  kPictureLiterals = 27,
  kWaitKey = 28,
  kJump = 29,
  kBranchKey = 30,
  kReturn = 31,
  kCall = 32,
  kCdPlay = 33,
  kCdStop = 34,
  kCdStop2 = 35,
  kCdResume = 36,
  kSkip2 = 37,
  kRectangle = 38,
  kSkip3 = 39,
  kPictureWithPalette = 40,
  kStopSample = 41,
  kForgetKey = 42,
  kPauseSample = 43,
  kResumeSample = 44,
  kLastOpcode = 44,  // 45..255 end the film as kEnd does
};

// Picture encodings: the encoding byte of a picture header, and the picture commands' own codes.
enum Encoding : std::uint8_t {
  kEncodingRaw = 9,
  kEncodingPixelList = 12,
  kEncodingRuns = 15,
  kEncodingLiterals = 27,
};

// The 16-bit code of a key pressed in the play window, from its virtual-key code: the PC scan
// code in the high byte, the character in the low byte; 0 for keys the table does not hold.
std::uint16_t key_code(unsigned virtual_key);

}  // namespace orv::animlib::flm
