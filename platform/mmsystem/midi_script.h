// Scripts of timed MIDI input, the same text the log output writes: one message or more per line,
// "<milliseconds> <hex pairs>", for example "1230.000 903c64" or "0 f0431000f7". Blank lines and
// lines starting with '#' are skipped. Bytes after a complete message start the next one; data
// bytes without a status byte reuse the last status (running status). Times are from midiInStart
// and must not go backwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::mm {

struct ScriptMessage {
  std::int64_t time_us = 0;
  std::vector<std::uint8_t> bytes;  // one whole message; F0 .. F7 for system exclusive
};

// False with the 1-based line number and a reason on the first malformed line.
bool parse_midi_script(std::string_view text, std::vector<ScriptMessage>& out, int& error_line, std::string& reason);

}  // namespace orv::mm
