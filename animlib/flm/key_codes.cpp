/*
 * Translates Windows virtual-key numbers into PC key codes without any state: single keys by the
 * switch, then digits, keypad digits, letters and F1 to F10 by range.
 */
#include "flm/opcodes.h"

#include <array>

namespace orv::animlib::flm {

namespace {

// Indexed by virtual key minus 65, in order A to Z; the low byte is the lowercase letter, whatever
// the shift state.
constexpr std::array<std::uint16_t, 26> kLetters = {
    0x1E61, 0x3062, 0x2E63, 0x2064, 0x1265, 0x2166, 0x2267, 0x2368, 0x1769, 0x246A, 0x256B, 0x266C, 0x326D,
    0x316E, 0x186F, 0x1970, 0x1071, 0x1372, 0x1F73, 0x1474, 0x1675, 0x2F76, 0x1177, 0x2D78, 0x1579, 0x2C7A};

// Digit 5 gives 0x0635. Zero is apart because its key follows 9 on the keyboard row, where the
// formula would give 0x0130.
constexpr std::uint16_t digit_code(unsigned digit) {
  return digit == 0 ? 0x0B30 : static_cast<std::uint16_t>(((digit + 1) << 8) | (0x30 + digit));
}

}  // namespace

std::uint16_t key_code(unsigned virtual_key) {
  switch (virtual_key) {
    case 8: return 0x0E08;
    case 9: return 0x0F09;
    case 13: return 0x1C0D;
    case 27: return 0x011B;
    case 32: return 0x0120;
    case 33: return 0x4900;
    case 34: return 0x5100;
    case 35: return 0x4F00;
    case 36: return 0x4700;
    case 37: return 0x4B00;
    case 38: return 0x4800;
    case 39: return 0x4D00;
    case 40: return 0x5000;
    case 45: return 0x5200;
    case 46: return 0x5300;
    case 107: return 0x4E2B;
    case 109: return 0x4A2D;
    default: break;
  }
  if (virtual_key >= 48 && virtual_key <= 57) return digit_code(virtual_key - 48);
  if (virtual_key >= 96 && virtual_key <= 105) return digit_code(virtual_key - 96);
  if (virtual_key >= 65 && virtual_key <= 90) return kLetters[virtual_key - 65];
  // F1 (112) gives 0x3B00 and F10 (121) gives 0x4400.
  if (virtual_key >= 112 && virtual_key <= 121) return static_cast<std::uint16_t>((0x3B + (virtual_key - 112)) << 8);
  return 0;
}

}  // namespace orv::animlib::flm
