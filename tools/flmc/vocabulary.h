// The words of the film script language that the compiler reads and the decompiler writes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "flm/opcodes.h"

namespace orv::flmc {

namespace flm = orv::animlib::flm;

// Where the new picture of a push or cover comes in from: directions 1..4.
inline constexpr std::array<std::string_view, 4> kDirections = {"right", "left", "below", "above"};

// Wipe modes 0..17.
inline constexpr std::array<std::string_view, 18> kWipeModes = {
    "rows-up-then-down",       "rows-down-then-up",     "rows-up-twice",     "rows-down-twice",
    "columns-left-then-right", "columns-right-then-left", "columns-left-twice", "columns-right-twice",
    "box-open",                "box-close",             "zoom",              "columns-out",
    "columns-in",              "rows-out",              "rows-in",           "blocks",
    "dissolve",                "comb"};

// Ties a script word to the byte that stands for it, so one table can serve both directions: by
// name when reading a script, by code when writing one.
struct EncodingName {
  std::string_view name;
  std::uint8_t code;
};
// The size is spelled out, so one entry too many fails to compile, while one too few leaves an
// entry with an empty name and code 0.
inline constexpr std::array<EncodingName, 4> kEncodings = {{{"raw", flm::kEncodingRaw},
                                                            {"pixels", flm::kEncodingPixelList},
                                                            {"runs", flm::kEncodingRuns},
                                                            {"literals", flm::kEncodingLiterals}}};

// The commands without arguments, by name.
struct PlainCommand {
  std::string_view name;
  std::uint8_t code;
};
// The same size rule holds here: change 13 together with the list. Names must stay distinct, or a
// search by name can't reach the later entry.
inline constexpr std::array<PlainCommand, 13> kPlainCommands = {{{"end", flm::kEnd},
                                                                 {"fade-out", flm::kFadeOut},
                                                                 {"black", flm::kBlackPalette},
                                                                 {"stop-song", flm::kStopSong},
                                                                 {"nothing", flm::kNothing},
                                                                 {"return", flm::kReturn},
                                                                 {"cd-stop", flm::kCdStop},
                                                                 {"cd-stop-2", flm::kCdStop2},
                                                                 {"cd-resume", flm::kCdResume},
                                                                 {"stop-sample", flm::kStopSample},
                                                                 {"forget-key", flm::kForgetKey},
                                                                 {"pause-sample", flm::kPauseSample},
                                                                 {"resume-sample", flm::kResumeSample}}};

// Scans from the front and returns the position, not the value that the file format stores. In
// kWipeModes the two agree: "zoom" gives 10, which is mode 10. In kDirections they differ by one:
// "below" gives 2 but is direction 3, so a caller has to add 1.
template <std::size_t N>
std::optional<std::size_t> index_of(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    // The match is exact, including case and hyphens.
    if (names[i] == name) return i;
  }
  // An unknown word ends here. Position 0 is a valid result, so test the optional itself and not
  // the number in it.
  return std::nullopt;
}

}  // namespace orv::flmc
